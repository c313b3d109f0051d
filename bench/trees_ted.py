"""Speed and memory of calcTreeEditDistance against zss and apted.

Random recursive trees (node k > 0 hangs under a node chosen uniformly among
0 .. k-1), labels drawn from {a, b, c, d}, of 10, 50 and 200 nodes, fixed
seed, 20 / 10 / 3 pairs per size. vak gets S-expression texts, with
sys.stdout sent to os.devnull during the timed calls (every evaluation of its
recursion writes a separator line); zss.simple_distance and apted (default
unit costs) get their own trees, built beforehand. All three must agree on
every pair.

Timings are per pair, best of --repeat rounds; within a round the three
tools run one after the other on the same pairs (interleaved), since the
machine is shared and noisy. N is the number of memo entries of vak's
recursion ((lines - 1) / 4). Peak memory is measured in a fresh process
running vak alone on the 200-node pairs (peak resident size, reset after
the trees are built, over the resident size then).

Run with the package importable, e.g.
    PYTHONPATH=build/dev/pkg python3 bench/trees_ted.py
Needs zss and apted (pip install zss apted).
"""

import argparse
import contextlib
import os
import random
import subprocess
import sys
import time

SIZES = [(10, 20), (50, 10), (200, 3)]
LABELS = "abcd"
SEED = 17


def random_tree(rng, nodes):
    """Parent list and labels of a random recursive tree."""
    parents = [None] + [rng.randrange(k) for k in range(1, nodes)]
    labels = [rng.choice(LABELS) for _ in range(nodes)]
    children = [[] for _ in range(nodes)]
    for k in range(1, nodes):
        children[parents[k]].append(k)
    return labels, children


def to_sexpr(labels, children, k=0):
    if not children[k]:
        return "(" + labels[k] + ")"
    return "(" + labels[k] + " " + " ".join(to_sexpr(labels, children, c) for c in children[k]) + ")"


def to_zss(labels, children, k=0):
    import zss

    node = zss.Node(labels[k])
    for c in children[k]:
        node.addkid(to_zss(labels, children, c))
    return node


def to_apted(labels, children):
    from apted.helpers import Tree

    def braces(k):
        return "{" + labels[k] + "".join(braces(c) for c in children[k]) + "}"

    return Tree.from_text(braces(0))


def make_pairs(nodes, count, seed=SEED):
    rng = random.Random(seed * 1000 + nodes)
    return [(random_tree(rng, nodes), random_tree(rng, nodes)) for _ in range(count)]


class LineCounter:
    def __init__(self):
        self.lines = 0

    def write(self, text):
        self.lines += text.count("\n")
        return len(text)

    def flush(self):
        pass


def status_kb(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError("no %s in /proc/self/status" % field)


def memory_child(nodes, count):
    from vak.data_structs import trees

    pairs = [(to_sexpr(*a), to_sexpr(*b)) for a, b in make_pairs(nodes, count)]
    # The peak resident size starts from here (ru_maxrss would carry the
    # parent's peak over the exec).
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")
    before = status_kb("VmRSS")
    with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
        for a, b in pairs:
            trees.calcTreeEditDistance(a, b)
    print((status_kb("VmHWM") - before) / 1024.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repeat", type=int, default=3, help="rounds per size (best is kept)")
    parser.add_argument("--memory-child", type=int, default=None, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.memory_child is not None:
        memory_child(args.memory_child, dict(SIZES)[args.memory_child])
        return

    import zss
    from apted import APTED
    from vak.data_structs import trees

    print("calcTreeEditDistance vs zss.simple_distance and apted (unit costs); best of %d interleaved rounds"
          % args.repeat)
    print("%6s %6s %12s %12s %12s %9s %9s %10s" % ("nodes", "pairs", "vak ms", "zss ms", "apted ms",
                                                    "zss/vak", "apted/vak", "N"))
    for nodes, count in SIZES:
        pairs = make_pairs(nodes, count)
        texts = [(to_sexpr(*a), to_sexpr(*b)) for a, b in pairs]
        zss_trees = [(to_zss(*a), to_zss(*b)) for a, b in pairs]
        apted_trees = [(to_apted(*a), to_apted(*b)) for a, b in pairs]

        counter = LineCounter()
        with contextlib.redirect_stdout(counter):
            ours = [trees.calcTreeEditDistance(a, b) for a, b in texts]
        memo_entries = (counter.lines - len(texts)) / 4.0 / len(texts)

        best = {"vak": float("inf"), "zss": float("inf"), "apted": float("inf")}
        for _ in range(args.repeat):
            with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
                start = time.perf_counter()
                results = [trees.calcTreeEditDistance(a, b) for a, b in texts]
                best["vak"] = min(best["vak"], time.perf_counter() - start)
            assert results == ours
            start = time.perf_counter()
            zss_results = [zss.simple_distance(a, b) for a, b in zss_trees]
            best["zss"] = min(best["zss"], time.perf_counter() - start)
            start = time.perf_counter()
            apted_results = [APTED(a, b).compute_edit_distance() for a, b in apted_trees]
            best["apted"] = min(best["apted"], time.perf_counter() - start)
            if [int(x) for x in zss_results] != ours or list(apted_results) != ours:
                sys.exit("distances differ: vak %s, zss %s, apted %s" % (ours, zss_results, apted_results))
        per_pair = {tool: 1000.0 * seconds / count for tool, seconds in best.items()}
        print("%6d %6d %12.4f %12.3f %12.3f %8.1fx %8.1fx %10.0f" % (
            nodes, count, per_pair["vak"], per_pair["zss"], per_pair["apted"],
            per_pair["zss"] / per_pair["vak"], per_pair["apted"] / per_pair["vak"], memo_entries))

    peak = subprocess.run([sys.executable, os.path.abspath(__file__), "--memory-child", "200"],
                          capture_output=True, text=True, check=True, env=dict(os.environ))
    print("peak extra memory, vak alone on the 200-node pairs: %.1f MB (target < 64 MB)" % float(peak.stdout))
    print("targets: zss/vak >= 30x and apted/vak >= 10x at every size")


if __name__ == "__main__":
    main()

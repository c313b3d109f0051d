"""Speed and memory of the double-array trie core against datrie.

Builds bench/trie_layer_bench.cpp with the core (src/vak/data_structs/da_trie/
double_array_trie.cpp) into a temporary program and runs it on the key sets of
bench/trie_maps.py (the ~47.7k distinct words and ~1.25M distinct word
n-grams, n = 1..3, of ../shared/data/bible.kjv-rv1909.{en,es}): time per key
of inserting every key, looking every key up and one full ordered walk, and
bytes per key (the core's buffers, and the resident growth of the process
while the first trie was built). datrie is measured in the same run, in a
fresh Python process per round (`t[k] = i`, `t[k]`, a walk of its keys,
resident growth of a streamed build). The two run interleaved, --rounds
times, best of each; the machine is shared, so timings are noisy.

Targets: insert at most 0.05x datrie's time per key, lookup at most 0.5x,
bytes per key at most 0.5x.

    python3 bench/trie_layer.py            (CXX selects the compiler, default c++)
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from trie_maps import DEFAULT_DATA, run_child, write_key_sets  # noqa: E402


def build_program(folder):
    program = os.path.join(folder, "trie_layer_bench")
    command = [
        os.environ.get("CXX", "c++"), "-std=c++17", "-O2", "-DNDEBUG",
        "-I", os.path.join(ROOT, "src"),
        os.path.join(ROOT, "src", "vak", "data_structs", "da_trie", "double_array_trie.cpp"),
        os.path.join(HERE, "trie_layer_bench.cpp"),
        "-o", program,
    ]
    subprocess.run(command, check=True)
    return program


def run_program(program, path, rounds):
    out = subprocess.run([program, path, str(rounds)], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=DEFAULT_DATA)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--sets", default="words,ngrams")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        program = build_program(folder)
        paths = write_key_sets(args.data, folder)
        for name in args.sets.split(","):
            ours, theirs = {}, {}
            for _ in range(args.rounds):
                figures = run_program(program, paths[name], args.repeat)
                for field, value in figures.items():
                    ours[field] = min(ours.get(field, float("inf")), value)
                reference = run_child("datrie", paths[name], args.repeat)
                if "error" in reference:
                    theirs = reference
                    continue
                for field, value in reference.items():
                    theirs[field] = min(theirs.get(field, float("inf")), value)
            print("== %s: %d keys (best of %d interleaved rounds)" % (name, ours["keys"], args.rounds))
            print("core:   insert %.0f ns, lookup %.0f ns, enumerate %.0f ns per key; "
                  "%.1f bytes/key in its buffers, %.1f resident bytes/key"
                  % (ours["insert_ns"], ours["lookup_ns"], ours["enumerate_ns"], ours["bytes_per_key"],
                     ours["rss_bytes_per_key"]))
            if "error" in theirs:
                print("datrie: unavailable (%s)" % theirs["error"])
                continue
            print("datrie: insert %.0f ns, lookup %.0f ns, enumerate %.0f ns per key; %.1f resident bytes/key"
                  % (theirs["insert_ns"], theirs["lookup_ns"], theirs["enumerate_ns"], theirs["bytes_per_key"]))
            ratios = {
                "insert": ours["insert_ns"] / theirs["insert_ns"],
                "lookup": ours["lookup_ns"] / theirs["lookup_ns"],
                "enumerate": ours["enumerate_ns"] / theirs["enumerate_ns"],
                "bytes": ours["rss_bytes_per_key"] / theirs["bytes_per_key"],
            }
            print("ratios vs datrie: insert %.3fx, lookup %.2fx, enumerate %.2fx, resident bytes %.2fx"
                  % (ratios["insert"], ratios["lookup"], ratios["enumerate"], ratios["bytes"]))
            for label, ratio, limit in (("insert", ratios["insert"], 0.05), ("lookup", ratios["lookup"], 0.5),
                                        ("bytes per key", ratios["bytes"], 0.5)):
                print("  target %-14s <= %.2fx datrie: %s" % (label, limit, "met" if ratio <= limit else "NOT met"))
            sys.stdout.flush()


if __name__ == "__main__":
    main()

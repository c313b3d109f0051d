"""Speed of calcEditDistance against rapidfuzz and a plain-Python Levenshtein.

3,000 verse pairs (English against Spanish, the first 3,000 lines) of
../shared/data/bible.kjv-rv1909, as texts and as word lists (split on
spaces). References measured in the same run:
rapidfuzz.distance.Levenshtein.distance on all pairs, and a plain-Python
two-row Levenshtein on every 15th pair (200 pairs; it takes milliseconds per
text pair). Results are checked equal on every pair each reference sees.

Timings are microseconds per pair, best of --repeat rounds; within a round
vak and rapidfuzz run one after the other on the same pairs (interleaved),
since the machine is shared and noisy.

Memory rows: long pairs, each in a fresh process running vak alone. Peak
extra memory is the peak resident size, reset after the inputs are built,
over the resident size then (free heap given back first); the reference is the inputs' own size (the
two str objects, or the two lists and their distinct word objects). Pairs:
300,000 alpha against 300,000 beta (distance 300,000); the first 300,000
characters of the English and of the Spanish side with every letter moved
to the Greek block (two bytes per character, letters beyond Latin-1); the
first 300,000 words of the English side against their reverse. Distances of the last two are
checked against rapidfuzz.

Run with the package importable, e.g.
    PYTHONPATH=build/dev/pkg python3 bench/edit_distance.py
Needs rapidfuzz (pip install rapidfuzz).
"""

import argparse
import ctypes
import itertools
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data"))
CORPUS = "bible.kjv-rv1909"
PAIRS = 3000
PLAIN_EVERY = 15


def plain_levenshtein(seq1, seq2):
    previous = list(range(len(seq2) + 1))
    for i in range(1, len(seq1) + 1):
        current = [i]
        for j in range(1, len(seq2) + 1):
            cost = 0 if seq1[i - 1] == seq2[j - 1] else 1
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost))
        previous = current
    return previous[-1]


def load_pairs(data):
    path = os.path.join(data, CORPUS)
    with open(path + ".en", encoding="utf-8") as en, open(path + ".es", encoding="utf-8") as es:
        return [(e.rstrip("\n"), s.rstrip("\n")) for e, s in itertools.islice(zip(en, es), PAIRS)]


LONG = 300000
# Latin letters to Greek ones (upper and lower case), other characters kept.
TO_GREEK = {c: 0x391 + (c - 0x41) % 25 for c in range(0x41, 0x5B)}
TO_GREEK.update({c: 0x3B1 + (c - 0x61) % 25 for c in range(0x61, 0x7B)})
TO_GREEK.update({c: 0x3B1 + (c - 0xE0) % 25 for c in range(0xE0, 0x100)})
MEMORY_ROWS = ["alpha/beta texts", "Greek-letter texts", "word list/reverse"]


def status_kb(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError("no %s in /proc/self/status" % field)


def long_pair(row, data):
    """The pair of a memory row, its own size in bytes and its known distance (or None)."""
    if row == MEMORY_ROWS[0]:
        a, b = "\u03b1" * LONG, "\u03b2" * LONG
        return a, b, sys.getsizeof(a) + sys.getsizeof(b), LONG
    path = os.path.join(data, CORPUS)
    with open(path + ".en", encoding="utf-8") as en, open(path + ".es", encoding="utf-8") as es:
        english, spanish = en.read(), es.read()
    if row == MEMORY_ROWS[1]:
        a, b = english[:LONG].translate(TO_GREEK), spanish[:LONG].translate(TO_GREEK)
        return a, b, sys.getsizeof(a) + sys.getsizeof(b), None
    a = english.split()[:LONG]
    b = a[::-1]
    words = {id(w): w for w in a}.values()
    return a, b, sys.getsizeof(a) + sys.getsizeof(b) + sum(sys.getsizeof(w) for w in words), None


def memory_child(row, data):
    """Runs one memory row in this fresh process; prints distance, seconds, peak extra and input bytes."""
    from vak.data_structs import trees

    a, b, own_size, _ = long_pair(row, data)
    # Free heap left by building the inputs would hide new allocations.
    ctypes.CDLL(None).malloc_trim(0)
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")
    before = status_kb("VmRSS")
    start = time.perf_counter()
    distance = trees.calcEditDistance(a, b)
    seconds = time.perf_counter() - start
    print(distance, seconds, (status_kb("VmHWM") - before) * 1024, own_size)


def memory_rows(data):
    from rapidfuzz.distance import Levenshtein

    print("\npeak extra memory of one long pair, fresh process each (reference: the inputs' own size)")
    print("%-19s %10s %9s %12s %12s %8s" % ("pair", "distance", "seconds", "inputs MB", "peak MB", "ratio"))
    for row in MEMORY_ROWS:
        child = subprocess.run([sys.executable, os.path.abspath(__file__), "--data", data, "--memory-child", row],
                               capture_output=True, text=True, check=True, env=dict(os.environ))
        distance, seconds, peak, own_size = child.stdout.split()
        distance, peak, own_size = int(distance), int(peak), int(own_size)
        a, b, _, expected = long_pair(row, data)
        if expected is None:
            expected = Levenshtein.distance(a, b)
        if distance != expected:
            raise SystemExit("%s: distance %d, expected %d" % (row, distance, expected))
        print("%-19s %10d %9.2f %12.2f %12.2f %7.2fx" % (row, distance, float(seconds), own_size / 1e6, peak / 1e6,
                                                         peak / own_size))
    print("target: peak <= 4x the inputs' own size")


def timed(function, pairs):
    start = time.perf_counter()
    results = [function(a, b) for a, b in pairs]
    return time.perf_counter() - start, results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default=DEFAULT_DATA, help="folder of %s.en/.es" % CORPUS)
    parser.add_argument("--repeat", type=int, default=7, help="rounds (best is kept)")
    parser.add_argument("--memory-child", default=None, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.memory_child is not None:
        memory_child(args.memory_child, args.data)
        return

    from rapidfuzz.distance import Levenshtein
    from vak.data_structs import trees

    texts = load_pairs(args.data)
    words = [(a.split(" "), b.split(" ")) for a, b in texts]
    print("calcEditDistance on %d verse pairs; best of %d interleaved rounds (us per pair)" % (len(texts), args.repeat))
    print("%-11s %9s %11s %10s %12s %14s %14s" % ("input", "mean len", "vak", "rapidfuzz", "plain Python",
                                                   "vak/rapidfuzz", "plain/vak"))
    for name, pairs in (("texts", texts), ("word lists", words)):
        best_vak = best_rf = float("inf")
        for _ in range(args.repeat):
            seconds, ours = timed(trees.calcEditDistance, pairs)
            best_vak = min(best_vak, seconds)
            seconds, theirs = timed(Levenshtein.distance, pairs)
            best_rf = min(best_rf, seconds)
            if ours != theirs:
                raise SystemExit("%s: results differ from rapidfuzz" % name)
        sample = pairs[::PLAIN_EVERY]
        plain_seconds, plain = timed(plain_levenshtein, sample)
        if plain != ours[::PLAIN_EVERY]:
            raise SystemExit("%s: results differ from the plain Python Levenshtein" % name)
        vak_us = 1e6 * best_vak / len(pairs)
        rf_us = 1e6 * best_rf / len(pairs)
        plain_us = 1e6 * plain_seconds / len(sample)
        mean_length = sum(len(a) + len(b) for a, b in pairs) / 2.0 / len(pairs)
        print("%-11s %9.1f %11.3f %10.3f %12.1f %13.2fx %13.0fx" % (
            name, mean_length, vak_us, rf_us, plain_us, vak_us / rf_us, plain_us / vak_us))
    print("targets: vak/rapidfuzz <= 2x on both; plain/vak >= 1000x on texts")
    memory_rows(args.data)


if __name__ == "__main__":
    main()

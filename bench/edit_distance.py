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

Run with the package importable, e.g.
    PYTHONPATH=build/dev/pkg python3 bench/edit_distance.py
Needs rapidfuzz (pip install rapidfuzz).
"""

import argparse
import itertools
import os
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


def timed(function, pairs):
    start = time.perf_counter()
    results = [function(a, b) for a, b in pairs]
    return time.perf_counter() - start, results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default=DEFAULT_DATA, help="folder of %s.en/.es" % CORPUS)
    parser.add_argument("--repeat", type=int, default=7, help="rounds (best is kept)")
    args = parser.parse_args()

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


if __name__ == "__main__":
    main()

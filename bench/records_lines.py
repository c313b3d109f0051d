"""Reading and writing rule-table lines: records against a plain-Python parser.

For every line of the shared phrase table and tree-to-string rule table (all
lines loaded into a list before timing) it times MosesRecord(line).to_str()
or TravatarRecord(line).to_str(), and a reference written here in plain
Python doing the same work: split on "|||", numbers as getNumber reads them,
the feature dict with e raised, the point set, 32-bit counts through struct,
and the same sorted writing. It first checks that both give the same text
for every line, then prints microseconds per line and the ratio
reference / records per flavour (target: at least 5).

The machine is shared, so timings are noisy: the two are measured
interleaved in the same run, each pass over all lines, best of N passes.

    python3 bench/records_lines.py [--passes N] [--limit LINES]
"""
import argparse
import gzip
import math
import os
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data", "rules"))

from vak.smt.trans_models import records  # noqa: E402

_pack = struct.Struct("f")


def f32(x):
    return _pack.unpack(_pack.pack(x))[0]


def number(text):
    value = float(text)
    n = round(value)
    return n if n == value else value


def ref_moses(line, delim="|||", sep=" ||| "):
    fields = line.strip().split(delim)
    src = sys.intern(fields[0].strip())
    trg = sys.intern(fields[1].strip())
    scores = [number(x) for x in fields[2].split()]
    features = {"fgep": scores[0], "fgel": scores[1], "egfp": scores[2], "egfl": scores[3]}
    aligns = set(fields[3].split())
    numbers = [number(x) for x in fields[4].split()]
    counts = [0.0, 0.0, 0.0]  # src, trg, cooc as 32-bit floats
    for slot, value in ((0, numbers[1]), (1, numbers[0]), (2, numbers[2])):
        if value:
            counts[slot] = f32(value)
    text_features = " ".join(str(features.get(k, 0)) for k in ("fgep", "fgel", "egfp", "egfl"))
    text_aligns = " ".join(sorted(aligns))
    c_src, c_trg, c_cooc = (f32(round(c, 6)) for c in counts)
    text_counts = "%r %r %r" % (c_trg, c_src, c_cooc)
    return sep.join([src, trg, text_features, text_aligns, text_counts])


def ref_travatar(line, delim="|||", sep=" ||| "):
    fields = line.strip().split(delim)
    src = fields[0].strip()
    trg = fields[1].strip()
    features = {}
    for token in fields[2].split():
        key, value = token.split("=")
        value = number(value)
        if len(key) > 3:
            value = math.e ** value
        features[key] = value
    numbers = [number(x) for x in fields[3].split()]
    counts = [0.0, 0.0, 0.0]  # src, trg, cooc as 32-bit floats
    if len(numbers) == 3:
        for slot, value in ((0, numbers[1]), (1, numbers[2]), (2, numbers[0])):
            if value:
                counts[slot] = f32(value)
    aligns = set(fields[4].split())
    tokens = []
    for key, value in features.items():
        if len(key) > 3:
            try:
                value = round(math.log(value), 6)
            except (ValueError, TypeError):
                pass
        tokens.append("%s=%s" % (key, value))
    text_features = " ".join(sorted(tokens))
    c_src, c_trg, c_cooc = (f32(round(c, 6)) for c in counts)
    if c_cooc > 0:
        text_counts = " ".join(repr(round(c, 6)) for c in (c_cooc, c_src, c_trg))
    else:
        text_counts = ""
    text_aligns = " ".join(sorted(aligns))
    return sep.join([src, trg, text_features, text_counts, text_aligns])


def load(name, limit):
    lines = []
    with gzip.open(os.path.join(DATA, name), "rt", encoding="utf-8") as stream:
        for line in stream:
            lines.append(line)
            if limit and len(lines) >= limit:
                break
    return lines


def timed(function, lines):
    start = time.perf_counter()
    for line in lines:
        function(line)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--passes", type=int, default=5)
    parser.add_argument("--limit", type=int, default=0, help="lines per table (0: all)")
    options = parser.parse_args()
    flavours = [
        ("phrase table", "bible.phrase-table.gz", lambda line: records.MosesRecord(line).to_str(), ref_moses),
        ("tree-to-string", "bible.rule-table.gz", lambda line: records.TravatarRecord(line).to_str(), ref_travatar),
    ]
    print("best of %d interleaved passes; shared machine, figures are noisy" % options.passes)
    for label, name, ours, reference in flavours:
        lines = load(name, options.limit)
        for line in lines:
            got, want = ours(line), reference(line)
            if got != want:
                sys.exit("%s: records and reference differ on %r:\n  %r\n  %r" % (label, line, got, want))
        best_ours = best_ref = float("inf")
        for _ in range(options.passes):
            best_ref = min(best_ref, timed(reference, lines))
            best_ours = min(best_ours, timed(ours, lines))
        per_ours = best_ours / len(lines) * 1e6
        per_ref = best_ref / len(lines) * 1e6
        print("%-15s %8d lines  reference %6.2f us/line  records %6.2f us/line  ratio %5.2fx (target 5x)"
              % (label, len(lines), per_ref, per_ours, per_ref / per_ours))


if __name__ == "__main__":
    main()

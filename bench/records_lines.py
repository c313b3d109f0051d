"""Reading and writing rule-table lines: records against a plain-Python parser.

For every line of the shared phrase table and tree-to-string rule table (all
lines loaded into a list before timing) it times MosesRecord(line).to_str()
or TravatarRecord(line).to_str(), and a reference written here in plain
Python doing the same work: a record object with its counts object, split on
"|||", numbers as getNumber reads them, the feature dict with e raised, the
point set, 32-bit counts through struct, and the same sorted writing. It first checks that both give the same text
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


class RefCounts:
    """The three counts, held as 32-bit floats through struct."""

    def __init__(self, src=0, trg=0, cooc=0):
        self.src, self.trg, self.cooc = f32(src), f32(trg), f32(cooc)

    def setCounts(self, src=None, trg=None, cooc=None):
        if src:
            self.src = f32(src)
        if trg:
            self.trg = f32(trg)
        if cooc:
            self.cooc = f32(cooc)


class RefRecord:
    def __init__(self):
        self.src = ""
        self.trg = ""
        self.features = {}
        self.counts = RefCounts()
        self.aligns = set()
        self.data = None


class RefMoses(RefRecord):
    def __init__(self, line="", delim="|||"):
        RefRecord.__init__(self)
        self.delim = delim
        self.loadLine(line, delim)

    def loadLine(self, line, delim="|||"):
        if not line:
            return
        fields = line.strip().split(delim)
        self.src = sys.intern(fields[0].strip())
        self.trg = sys.intern(fields[1].strip())
        scores = [number(x) for x in fields[2].split()]
        self.features = {"fgep": scores[0], "fgel": scores[1], "egfp": scores[2], "egfl": scores[3]}
        self.aligns = set(fields[3].split())
        counts = [number(x) for x in fields[4].split()]
        self.counts.setCounts(src=counts[1], trg=counts[0], cooc=counts[2])

    def to_str(self, s=" ||| "):
        features = self.features
        text_features = " ".join(str(features.get(k, 0)) for k in ("fgep", "fgel", "egfp", "egfl"))
        text_aligns = " ".join(sorted(self.aligns))
        c = self.counts
        src, trg, cooc = (f32(round(x, 6)) for x in (c.src, c.trg, c.cooc))  # copies: the record keeps its counts
        text_counts = "%r %r %r" % (trg, src, cooc)
        return s.join([self.src, self.trg, text_features, text_aligns, text_counts])


class RefTravatar(RefRecord):
    def __init__(self, line="", delim="|||"):
        RefRecord.__init__(self)
        self.delim = delim
        self.loadLine(line, delim)

    def loadLine(self, line, delim="|||"):
        if not line:
            return
        fields = line.strip().split(delim)
        self.src = fields[0].strip()
        self.trg = fields[1].strip()
        features = {}
        for token in fields[2].split():
            key, value = token.split("=")
            value = number(value)
            if len(key) > 3:
                value = math.e ** value
            features[key] = value
        self.features = features
        counts = [number(x) for x in fields[3].split()]
        if len(counts) == 3:
            self.counts.setCounts(src=counts[1], trg=counts[2], cooc=counts[0])
        self.aligns = set(fields[4].split())

    def to_str(self, s=" ||| "):
        tokens = []
        for key, value in self.features.items():
            if len(key) > 3:
                try:
                    value = round(math.log(value), 6)
                except (ValueError, TypeError):
                    pass
            tokens.append("%s=%s" % (key, value))
        text_features = " ".join(sorted(tokens))
        c = self.counts
        src, trg, cooc = (f32(round(x, 6)) for x in (c.src, c.trg, c.cooc))
        text_counts = " ".join(repr(round(x, 6)) for x in (cooc, src, trg)) if cooc > 0 else ""
        text_aligns = " ".join(sorted(self.aligns))
        return s.join([self.src, self.trg, text_features, text_counts, text_aligns])


def ref_moses(line):
    return RefMoses(line).to_str()


def ref_travatar(line):
    return RefTravatar(line).to_str()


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

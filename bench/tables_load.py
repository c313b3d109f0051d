"""Loading whole rule tables into tries: MosesTable and TravatarTable against plain Python.

For ../shared/data/rules/bible.phrase-table.gz (as a MosesTable) and
bible.rule-table.gz (as a TravatarTable), each measurement runs in a fresh
process in quiet mode:

- load: seconds per line of the table's constructor, against reading the same
  gzip file with Python's gzip in text mode, splitting each line on "|||" and
  stripping the fields (target: at most 4x);
- memory: resident bytes gained by the load, against the uncompressed file
  size (target: at most 2x) and against a plain-Python table of interned field
  texts and a set of field tuples built in its own fresh process (target: at
  most 0.6x of it);
- iteration: seconds per record of iterating the whole table, against reading
  the file and calling the record class on each stripped line (target: at
  most 1.5x).

The machine is shared, so timings are noisy: reference and table processes
are run interleaved, best of N runs each.

    python3 bench/tables_load.py [--runs N]
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data", "rules"))

CHILD = r'''
import gc, gzip, itertools, json, os, sys, time
path, kind, flavour, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

from vak.smt.trans_models import records, tables
record_class = records.MosesRecord if flavour == "moses" else records.TravatarRecord
table_class = tables.MosesTable if flavour == "moses" else tables.TravatarTable
gc.collect()
out = {}
if kind == "read":
    n = 0
    t0 = time.perf_counter()
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            fields = [x.strip() for x in line.split("|||")]
            n += 1
    out["seconds"] = time.perf_counter() - t0
    out["lines"] = n
elif kind == "records":
    n = 0
    t0 = time.perf_counter()
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            record_class(line.strip())
            n += 1
    out["seconds"] = time.perf_counter() - t0
    out["lines"] = n
elif kind == "plain":
    before = rss()
    rows = set()
    intern = sys.intern
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            rows.add(tuple([intern(x.strip()) for x in line.split("|||")]))
    gc.collect()
    out["bytes"] = rss() - before
elif kind == "table":
    before = rss()
    t0 = time.perf_counter()
    table = table_class(path)
    out["seconds"] = time.perf_counter() - t0
    gc.collect()
    out["bytes"] = rss() - before
    out["records"] = len(table)
    t0 = time.perf_counter()
    n = 0
    for record in table:
        n += 1
    out["iter_seconds"] = time.perf_counter() - t0
    out["iterated"] = n
print(json.dumps(out))
'''


def child(path, kind, flavour, limit):
    env = dict(os.environ, VAK_QUIET="1")
    r = subprocess.run([sys.executable, "-c", CHILD, path, kind, flavour, str(limit)],
                       env=env, capture_output=True, text=True, check=False)
    if r.returncode != 0:
        sys.exit("child %s failed:\n%s" % (kind, r.stderr))
    return json.loads(r.stdout)


def raw_size(path):
    import gzip
    n = 0
    with gzip.open(path, "rb") as f:
        while True:
            block = f.read(1 << 20)
            if not block:
                return n
            n += len(block)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=2)
    args = parser.parse_args()
    for name, flavour in [("bible.phrase-table.gz", "moses"), ("bible.rule-table.gz", "travatar")]:
        path = os.path.join(DATA, name)
        size = raw_size(path)
        best = {}
        for _ in range(args.runs):
            for kind in ("read", "table", "records", "plain"):
                result = child(path, kind, flavour, 0)
                for key, value in result.items():
                    if key in ("seconds", "iter_seconds", "bytes"):
                        best[(kind, key)] = min(best.get((kind, key), value), value)
                    else:
                        best[(kind, key)] = value
        lines = best[("read", "lines")]
        records_n = best[("table", "records")]
        load = best[("table", "seconds")] / lines
        read = best[("read", "seconds")] / lines
        it = best[("table", "iter_seconds")] / records_n
        rec = best[("records", "seconds")] / best[("records", "lines")]
        mem = best[("table", "bytes")]
        plain = best[("plain", "bytes")]
        print("%s (%s, %d lines, %d records, %.1f MB uncompressed), best of %d interleaved runs:"
              % (name, flavour, lines, records_n, size / 1e6, args.runs))
        print("  load      %.2f us/line   read+split %.2f us/line   ratio %.2fx (target <= 4x)"
              % (load * 1e6, read * 1e6, load / read))
        print("  memory    %.1f MB        file %.1f MB   ratio %.2fx (target <= 2x)"
              % (mem / 1e6, size / 1e6, mem / size))
        print("            plain-Python table %.1f MB (%.2fx of file)   ratio %.2fx (target <= 0.6x)"
              % (plain / 1e6, plain / size, mem / plain))
        print("  iterate   %.2f us/record  read+record class %.2f us/line   ratio %.2fx (target <= 1.5x)"
              % (it * 1e6, rec * 1e6, it / rec))


if __name__ == "__main__":
    main()

"""Rule-table tools against merely reading the gzip file.

Four runs on the shared tables, each timed against `zcat <file> > /dev/null`
on the same input in the same run:

  1. filterMosesTable on bible.phrase-table.gz, rules 'c.c > 1' and
     'c.s >= 2', n-best 20, plain output (a library call; target <= 3x);
  2. vak-filter on bible.rule-table.gz with the same rules (target <= 3x);
  3. vak-rule-convert --reverse on an extracted-rule file made from the
     tree-to-string table (source, target, co-occurrence count, alignment;
     gzip) (target <= 3x);
  4. vak-glue-rulegen on bible.rule-table.gz (target <= 2x).

The commands run as `python -m vak <command>` in a fresh interpreter, so
their times include its start-up. The machine is shared, so timings are
noisy: zcat and the tool are measured interleaved, best of N (default 3)
each. Every run uses one core. Prints MB/s of compressed input and the
ratio tool time / zcat time.

    python3 bench/rule_tools.py [--passes N]
"""
import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data", "rules"))
PHRASES = os.path.join(DATA, "bible.phrase-table.gz")
RULES = os.path.join(DATA, "bible.rule-table.gz")

from vak.smt.trans_models import filter as rule_filter  # noqa: E402

RULE_ARGS = ["c.c > 1", "c.s >= 2"]


def timed(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def zcat(path):
    with open(os.devnull, "wb") as sink:
        subprocess.run(["zcat", path], stdout=sink, check=True)


def command(*args):
    subprocess.run([sys.executable, "-m", "vak", *args], check=True,
                   env=dict(os.environ, VAK_QUIET="1"))


def make_extract(path):
    """Extracted rules from the tree-to-string table: source, target, count, alignment."""
    with gzip.open(RULES, "rt", encoding="utf-8") as table, gzip.open(path, "wt", encoding="utf-8") as out:
        for line in table:
            fields = line.rstrip("\n").split(" ||| ")
            counts = fields[3].split()
            out.write(" ||| ".join([fields[0], fields[1], counts[0] if counts else "1", fields[4]]) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--passes", type=int, default=3)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        extract = os.path.join(tmp, "extract.gz")
        make_extract(extract)
        out = os.path.join(tmp, "out.txt")
        runs = [
            ("filterMosesTable, phrase table, n-best 20", PHRASES, 3.0,
             lambda: rule_filter.filterMosesTable(PHRASES, out, RULE_ARGS, 20)),
            ("vak-filter, tree-to-string table, n-best 20", RULES, 3.0,
             lambda: command("filter", RULES, out, *RULE_ARGS, "-n", "20")),
            ("vak-rule-convert --reverse, extracted rules", extract, 3.0,
             lambda: command("rule-convert", extract, out, "--reverse")),
            ("vak-glue-rulegen, tree-to-string table", RULES, 2.0,
             lambda: command("glue-rulegen", RULES, out)),
        ]
        print("best of %d, interleaved with zcat on the same input; one core each" % options.passes)
        for name, path, target, action in runs:
            best_zcat = best_tool = float("inf")
            for _ in range(options.passes):
                best_zcat = min(best_zcat, timed(lambda: zcat(path)))
                best_tool = min(best_tool, timed(action))
            megabytes = os.path.getsize(path) / 1e6
            ratio = best_tool / best_zcat
            print("%-46s zcat %6.3f s %6.1f MB/s | tool %6.3f s %6.1f MB/s | ratio %5.2fx (target <= %.0fx: %s)"
                  % (name, best_zcat, megabytes / best_zcat, best_tool, megabytes / best_tool, ratio, target,
                     "met" if ratio <= target else "NOT met"))


if __name__ == "__main__":
    main()

"""Speed and memory of the corpus commands (tidy_parallel, shuffle_split).

Corpus: ../shared/data/bible.kjv-rv1909.{en,es} repeated REPEAT times (24 by
default: about 200 MB together, 746,016 pairs), written to a temporary folder.

- Cleaner (`tidyParallel`, --normalize --escape, and without normalisation)
  against a plain-Python loop doing the same cleaning (strip, decode, NFKD,
  escape table, NFC, \\s+, word counts, write). The Python loop is slow, so it
  runs on the first REF_REPEAT copies only; both are compared in MB/s.
- Split into train/dev/test (0.8, 0.1, "*", --ids) against
  `shuf FILE | split -l N` on each input (a speed floor: it cannot keep the
  pairs aligned), compared in seconds.
- Peak memory (max RSS of a fresh interpreter running only our command) on
  the full corpus and on a quarter of it: it should not grow with the corpus.

The machine is shared, so timings are noisy: every figure is the best of
ROUNDS runs, and reference and ours are measured interleaved in one run.
Run: PYTHONPATH=build/dev/pkg python3 bench/corpus_commands.py [--repeat N] [--rounds N]
"""

import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "data"))

REPLACE = {"<": "-LT-", ">": "-GT-", "(": "-LRB-", ")": "-RRB-", "{": "-LCB-", "}": "-RCB-",
           "[": "-LSB-", "]": "-RSB-", "|": "-BAR-", "&": "-AMP-", "\t": " ", "\u200b": " ", "\ufeff": " "}
SPACES = re.compile(r"\s+")


def python_clean(paths, outdir, normalize, escape, min_len=1, max_len=80):
    """The reference: the same cleaning as a plain-Python loop."""
    ins = [open(p, "rb") for p in paths]
    outs = [open(os.path.join(outdir, "ref%d" % k), "w", encoding="utf-8") for k in range(len(paths))]
    for lines in zip(*ins):
        try:
            sides = [line.strip().decode("utf-8") for line in lines]
        except UnicodeDecodeError:
            continue
        if normalize:
            normed = []
            for side in sides:
                side = unicodedata.normalize("NFKD", side)
                if escape:
                    side = "".join(REPLACE.get(c, c) for c in side)
                side = unicodedata.normalize("NFC", side)
                normed.append(SPACES.sub(" ", side))
            sides = normed
        if all(min_len <= len(side.split()) <= max_len for side in sides):
            for out, side in zip(outs, sides):
                out.write(side + "\n")
    for f in ins + outs:
        f.close()


def make_corpus(folder, repeat):
    paths = []
    for lang in ("en", "es"):
        with open(os.path.join(DATA, "bible.kjv-rv1909." + lang), "rb") as f:
            data = f.read()
        path = os.path.join(folder, "corpus%d.%s" % (repeat, lang))
        with open(path, "wb") as out:
            for _ in range(repeat):
                out.write(data)
        paths.append(path)
    return paths


def size_mb(paths):
    return sum(os.path.getsize(p) for p in paths) / 1e6


def best(fn, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def run_child(code, cwd):
    """Runs code in a fresh interpreter; returns (seconds, peak RSS in MB)."""
    wrapper = (
        "import resource, time\n"
        "start = time.perf_counter()\n" + code + "\n"
        "print(time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)\n"
    )
    env = dict(os.environ, VAK_QUIET="1")
    out = subprocess.run([sys.executable, "-c", wrapper], cwd=cwd, env=env, check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[-2]), float(out[-1])


def tidy_code(paths, normalize):
    return ("from vak.commands import tidy_parallel as t\n"
            "t.tidyParallel(srcFilePaths=%r, outTag='clean', min=1, max=80, target_directory='out', "
            "normalize=%r, escape=%r)" % (paths, normalize, normalize))


def split_code(paths):
    return ("from vak.commands import shuffle_split as s\n"
            "assert s.shuffle_split(dict(input=%r, prefixes=['out/', 'out/'], suffixes=['en', 'es'], "
            "tags=['train', 'dev', 'test'], split_sizes=['0.8', '0.1', '*'], random_seed=7, ids='ids', "
            "ignore_empty=False))" % (paths,))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=24)
    parser.add_argument("--ref-repeat", type=int, default=2, help="copies the Python reference cleans")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vak-bench-corpus-")
    try:
        os.makedirs(os.path.join(work, "out"))
        full = make_corpus(work, args.repeat)
        small = make_corpus(work, args.ref_repeat)
        quarter = make_corpus(work, max(1, args.repeat // 4))
        print("corpus: %.1f MB (%d copies); Python reference on %.1f MB (%d copies); best of %d, interleaved"
              % (size_mb(full), args.repeat, size_mb(small), args.ref_repeat, args.rounds))

        for normalize, target in ((True, 15.0), (False, 4.0)):
            ours, ref = [], []
            for _ in range(args.rounds):
                ours.append(run_child(tidy_code(full, normalize), work)[0])
                start = time.perf_counter()
                python_clean(small, os.path.join(work, "out"), normalize, normalize)
                ref.append(time.perf_counter() - start)
            ours_mbs = size_mb(full) / min(ours)
            ref_mbs = size_mb(small) / min(ref)
            label = "--normalize --escape" if normalize else "no normalisation"
            print("cleaner %-21s ours %7.1f MB/s (%.2f s)  python loop %5.1f MB/s  ratio %5.1fx  (target >= %.0fx: %s)"
                  % (label, ours_mbs, min(ours), ref_mbs, ours_mbs / ref_mbs, target,
                     "met" if ours_mbs / ref_mbs >= target else "NOT met"))

        ours, ref = [], []
        for _ in range(args.rounds):
            ours.append(run_child(split_code(full), work)[0])
            start = time.perf_counter()
            for path in full:
                lines = sum(1 for _ in open(path, "rb"))
                subprocess.run("shuf %s | split -l %d - %s/shuf_part_" % (path, int(lines * 0.8) or 1,
                                                                          os.path.join(work, "out")),
                               shell=True, check=True)
            ref.append(time.perf_counter() - start)
        print("split 0.8/0.1/*, --ids   ours %.2f s  shuf|split %.2f s  ratio %.2fx  (target <= 1.5x: %s)"
              % (min(ours), min(ref), min(ours) / min(ref), "met" if min(ours) / min(ref) <= 1.5 else "NOT met"))

        for name, code_of in (("cleaner --normalize", lambda p: tidy_code(p, True)),
                              ("cleaner plain", lambda p: tidy_code(p, False)),
                              ("split", split_code)):
            rss_full = run_child(code_of(full), work)[1]
            rss_quarter = run_child(code_of(quarter), work)[1]
            print("peak memory %-20s %7.1f MB on %.0f MB, %7.1f MB on %.0f MB"
                  % (name, rss_full, size_mb(full), rss_quarter, size_mb(quarter)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

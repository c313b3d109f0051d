"""Per-line cost of the progress reader and per-item cost of progress.view.

Builds a file of at least 200 MB from the corpus in ../shared/data (plain and
gzip) in a temporary directory, then compares, best of several runs:

  * iterating a FileReader over text lines against the bare loop
    `for b in open(p, "rb"): b.decode("utf-8", "backslashreplace")`
    (for the gzip file the bare loop reads through gzip.open), while the
    status line is drawn to a pseudo-terminal;
  * `progress.view(range(10**7))` against a bare loop and against tqdm.

Targets: reader within 1.3x the bare loop; view's overhead per item at most
half of tqdm's. Usage: PYTHONPATH=build/<name>/pkg python3 bench/progress_read.py
"""
import gzip
import os
import pty
import shutil
import sys
import tempfile
import threading
import time

from vak.common import progress

DATA_DIR = os.environ.get(
    "VAK_BENCH_DATA", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data"))
MIN_BYTES = 200 * 1000 * 1000
RUNS = 3
ITEMS = 10 ** 7


def build_corpus(directory):
    sources = [os.path.join(DATA_DIR, name) for name in sorted(os.listdir(DATA_DIR))
               if name.startswith("bible.") and not name.endswith(".keys")]
    plain = os.path.join(directory, "corpus.txt")
    written = 0
    with open(plain, "wb") as out:
        while written < MIN_BYTES:
            for source in sources:
                with open(source, "rb") as data:
                    written += out.write(data.read())
    packed = plain + ".gz"
    with open(plain, "rb") as data, gzip.open(packed, "wb", compresslevel=6) as out:
        shutil.copyfileobj(data, out, 1 << 20)
    return plain, packed, written


def attach_pseudo_terminal():
    """Standard error becomes a pseudo-terminal, drained by a thread."""
    master, slave = pty.openpty()

    def drain():
        try:
            while os.read(master, 65536):
                pass
        except OSError:
            pass

    threading.Thread(target=drain, daemon=True).start()
    terminal = os.fdopen(slave, "w", buffering=1)
    sys.stderr = terminal
    return terminal


def best(function):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def bare_lines(opener, path):
    def run():
        for line in opener(path, "rb"):
            line.decode("utf-8", "backslashreplace")
    return run


def reader_lines(path):
    def run():
        for line in progress.FileReader(path):
            pass
    return run


def main():
    terminal = attach_pseudo_terminal()
    report = sys.__stdout__
    with tempfile.TemporaryDirectory() as directory:
        plain, packed, size = build_corpus(directory)
        print("corpus: %.1f MB plain, %.1f MB gzip" % (size / 1e6, os.path.getsize(packed) / 1e6), file=report)
        for label, opener, path in (("plain", open, plain), ("gzip", gzip.open, packed)):
            bare = best(bare_lines(opener, path))
            reader = best(reader_lines(path))
            print("FileReader lines, %-5s: bare loop %.3f s, reader %.3f s, ratio %.3f (target <= 1.3)"
                  % (label, bare, reader, reader / bare), file=report)

    def bare_items():
        for _ in range(ITEMS):
            pass

    def view_items():
        for _ in progress.view(range(ITEMS)):
            pass

    bare = best(bare_items)
    viewed = best(view_items)
    try:
        from tqdm import tqdm
    except ImportError:
        print("tqdm is not installed (pip install tqdm): no reference for view()", file=report)
        tqdm = None
    view_overhead = (viewed - bare) / ITEMS * 1e9
    print("view(range(10**7)): bare %.3f s, view %.3f s, overhead %.1f ns/item"
          % (bare, viewed, view_overhead), file=report)
    if tqdm is not None:
        def tqdm_items():
            for _ in tqdm(range(ITEMS), file=terminal):
                pass

        tqdm_time = best(tqdm_items)
        tqdm_overhead = (tqdm_time - bare) / ITEMS * 1e9
        print("tqdm(range(10**7)): %.3f s, overhead %.1f ns/item; view/tqdm overhead ratio %.3f (target <= 0.5)"
              % (tqdm_time, tqdm_overhead, view_overhead / tqdm_overhead), file=report)
    sys.stderr = sys.__stderr__
    terminal.close()


if __name__ == "__main__":
    main()

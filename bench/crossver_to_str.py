"""crossver.to_str on bytes against the bare bytes.decode("utf-8", "backslashreplace").

Prints, for a few sizes of byte strings, the time per call of each and the
ratio to_str / decode (below 1 means to_str is faster). Run with the package
importable, e.g. PYTHONPATH=build/<name>/pkg python3 bench/crossver_to_str.py
"""
import os
import sys
import timeit

from vak.common import crossver

DATA_DIR = os.environ.get("VAK_BENCH_DATA", "/work/shared/data")
CORPUS = os.path.join(DATA_DIR, "bible.kjv-rv1909.es")


def samples():
    with open(CORPUS, "rb") as corpus:
        lines = corpus.read().splitlines()
        corpus.seek(0)
        chunk = corpus.read(1 << 20)
    non_ascii_line = next(line for line in lines if any(byte >= 0x80 for byte in line))
    return [
        ("empty", b""),
        ("ascii word", b"principio"),
        ("corpus line (UTF-8)", non_ascii_line),
        ("corpus line, broken byte", non_ascii_line + b"\xff"),
        ("corpus line in Latin-1", non_ascii_line.decode("utf-8").encode("latin-1")),
        ("1 MB corpus chunk", chunk),
        ("1 MB, every 1000th byte invalid",
         bytes(0xFF if i % 1000 == 999 else b for i, b in enumerate(chunk))),
    ]


def best_time_per_call(statement, data):
    timer = timeit.Timer(statement, globals={"data": data, "to_str": crossver.to_str})
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=number)) / number


def main():
    print(f"crossver.to_str vs bytes.decode('utf-8', 'backslashreplace'), Python {sys.version.split()[0]}")
    print(f"{'input':34} {'bytes':>9} {'to_str':>12} {'decode':>12} {'ratio':>7}")
    for label, data in samples():
        assert crossver.to_str(data) == data.decode("utf-8", "backslashreplace")
        ours = best_time_per_call("to_str(data)", data)
        reference = best_time_per_call("data.decode('utf-8', 'backslashreplace')", data)
        print(f"{label:34} {len(data):9d} {ours * 1e9:10.1f}ns {reference * 1e9:10.1f}ns "
              f"{ours / reference:7.2f}")


if __name__ == "__main__":
    main()

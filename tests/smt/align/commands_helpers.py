"""Shared fixtures of the train and score command tests: a small corpus and
ways to run the commands in a fresh interpreter."""

import os
import subprocess
import sys

SWITCH_VARIABLES = ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")

# Repeated words, so EM has something to learn; English source, Spanish target.
SRC_LINES = [
    "the house",
    "the book",
    "a book",
    "the small house",
    "a small book",
    "the house is small",
]
TRG_LINES = [
    "la casa",
    "el libro",
    "un libro",
    "la casa pequeña",
    "un libro pequeño",
    "la casa es pequeña",
]


def write_corpus(directory, src_lines=SRC_LINES, trg_lines=TRG_LINES, name="corpus"):
    src = directory / (name + ".en")
    trg = directory / (name + ".es")
    src.write_text("".join(line + "\n" for line in src_lines), encoding="utf-8")
    trg.write_text("".join(line + "\n" for line in trg_lines), encoding="utf-8")
    return str(src), str(trg)


def clean_env(extra=None):
    env = dict(os.environ)
    for key in SWITCH_VARIABLES:
        env.pop(key, None)
    env["VAK_COLOR"] = "0"
    if extra:
        env.update(extra)
    return env


def run_vak(args, cwd, env=None, timeout=120):
    """`python -m vak ARGS...` in a fresh interpreter."""
    return subprocess.run(
        [sys.executable, "-m", "vak", *[str(a) for a in args]],
        cwd=str(cwd),
        env=clean_env(env),
        capture_output=True,
        text=True,
        timeout=timeout,
    )


def run_code(code, cwd, env=None, timeout=120):
    return subprocess.run(
        [sys.executable, "-c", code],
        cwd=str(cwd),
        env=clean_env(env),
        capture_output=True,
        text=True,
        timeout=timeout,
    )


def read_lines(path):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    assert text == "" or text.endswith("\n"), "every line ends with a line feed"
    return text.split("\n")[:-1] if text else []


def read_trans_table(path):
    """{(src, trg): (p, count)} from a translation table file."""
    out = {}
    for line in read_lines(path):
        src, trg, p, count = line.split("\t")
        out[(src, trg)] = (p, count)
    return out

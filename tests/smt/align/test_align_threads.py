"""The train and score commands split their work over the processors the
process may run on (its CPU affinity). Their outputs must not depend on it:
a run restricted to one processor and a run on all of them write the same
bytes."""

import os
import random

import pytest

from commands_helpers import run_code, write_corpus

OUTPUTS = ("trans.txt", "align.txt", "scores.txt", "links.txt", "score.scores", "score.links")


def run_on(cpus, corpus, workdir, character):
    """Train and then score `corpus` in a fresh interpreter restricted to `cpus`;
    returns the bytes of every output."""
    workdir.mkdir()
    src, trg = corpus
    flags = ["-c"] if character else []
    train = [src, trg, "trans.txt", "align.txt", "-s", "scores.txt", "-d", "links.txt", *flags]
    score = [src, trg, "trans.txt", "align.txt", "-s", "score.scores", "-d", "score.links", *flags]
    code = (
        "import os, sys\n"
        f"os.sched_setaffinity(0, {sorted(cpus)!r})\n"
        "from vak.smt.align.word_models import main_train, main_score\n"
        f"sys.argv = ['vak-train'] + {train!r}\n"
        "main_train()\n"
        f"sys.argv = ['vak-score'] + {score!r}\n"
        "main_score()\n"
    )
    result = run_code(code, workdir, timeout=300)
    assert result.returncode == 0, result.stderr
    return {name: (workdir / name).read_bytes() for name in OUTPUTS}


@pytest.fixture
def bible_head(tmp_path, sample_data):
    """3,000 verse pairs: the 2,000 of the sample corpus, then its first 1,000 again."""
    sides = []
    for ext in ("en", "es"):
        with open(os.path.join(sample_data, "bible.kjv-rv1909." + ext), encoding="utf-8") as f:
            verses = f.read().splitlines()
        sides.append(verses + verses[:1000])
    return write_corpus(tmp_path, *sides, name="head")


@pytest.fixture
def short_lines(tmp_path):
    """A few thousand short lines for character mode, empty ones included
    (pairs with an empty side take no part in training)."""
    rng = random.Random(7)
    words = ["casa", "libro", "la", "el", "un", "es", "pequeño", "house", "book", "the", "a", "small"]
    src, trg = [], []
    for k in range(2500):
        src.append("" if k % 97 == 0 else " ".join(rng.choice(words[7:]) for _ in range(rng.randint(1, 3))))
        trg.append("" if k % 89 == 0 else " ".join(rng.choice(words[:7]) for _ in range(rng.randint(1, 3))))
    return write_corpus(tmp_path, src, trg, name="short")


@pytest.mark.skipif(len(os.sched_getaffinity(0)) < 2, reason="needs a process that may run on two processors")
@pytest.mark.parametrize("corpus_name, character", [("bible_head", False), ("short_lines", True)])
def test_one_thread_and_several_write_the_same_bytes(request, tmp_path, corpus_name, character):
    corpus = request.getfixturevalue(corpus_name)
    cpus = os.sched_getaffinity(0)
    one = run_on({min(cpus)}, corpus, tmp_path / "one", character)
    several = run_on(cpus, corpus, tmp_path / "several", character)
    assert all(one[name] for name in ("trans.txt", "align.txt", "scores.txt", "links.txt"))
    for name in OUTPUTS:
        assert one[name] == several[name], name

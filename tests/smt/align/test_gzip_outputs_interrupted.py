"""A Ctrl-C while the train or score command writes its gzip outputs leaves
every output a whole gzip file of a prefix of whole lines, and the command
ends as it always did on a Ctrl-C at that point: inside the table writers
the interrupt ends the run; inside the score writer or the decoder it is
reported as ignored, the later outputs are still written and the command
exits with status 1."""

import pytest

from gzip_interrupts import earlier, run_cases

CORPUS = r'''
import random
import vak.__main__ as vak_main
rng = random.Random(3)
with open("c.en", "w") as s, open("c.es", "w") as t:
    for _ in range(600):
        n = rng.randint(1, 9)
        s.write(" ".join("s%d" % rng.randrange(400) for _ in range(n)) + "\n")
        t.write(" ".join("t%d" % rng.randrange(400) for _ in range(max(1, n + rng.randint(-1, 2)))) + "\n")
'''

TRAIN = CORPUS + r'''
def run():
    return vak_main.main(["train", "c.en", "c.es", "trans.gz", "align.gz", "-s", "scores.gz", "-d", "links.gz",
                          "-I", "1"])
'''

SCORE = CORPUS + r'''
assert vak_main.main(["train", "c.en", "c.es", "trans.txt", "align.txt", "-I", "1"]) is None
def run():
    return vak_main.main(["score", "c.en", "c.es", "trans.txt", "align.txt", "-s", "scores.gz", "-d", "links.gz"])
'''

STOPPED = ("KeyboardInterrupt", [])           # the interrupt ends the run
REPORTED = ("exit 1", ["KeyboardInterrupt"])  # reported as ignored; the later outputs follow


@pytest.mark.parametrize(
    "setup, outputs, on_hit",
    [
        (TRAIN, ["trans.gz", "align.gz", "scores.gz", "links.gz"],
         {"trans.gz": STOPPED, "align.gz": STOPPED, "scores.gz": REPORTED, "links.gz": REPORTED}),
        (SCORE, ["scores.gz", "links.gz"], {"scores.gz": REPORTED, "links.gz": REPORTED}),
    ],
    ids=["train", "score"],
)
def test_an_interrupted_gzip_output_is_whole(tmp_path, setup, outputs, on_hit):
    calls, cases = run_cases(tmp_path, setup, outputs)
    assert calls >= 3 * len(outputs)
    assert cases[0]["outcome"] == "returned None"
    assert set(cases[0]["outputs"].values()) == {"whole"}
    assert {case["hit"] for case in cases[1:]} == set(outputs)
    for case in cases[1:]:
        hit = case["hit"]
        assert (case["outcome"], case["ignored"]) == on_hit[hit], case
        assert case["outputs"][hit] in ("whole", "prefix"), case
        stopped = on_hit[hit] == STOPPED
        for name in outputs:
            if name in earlier(outputs, hit) or (name != hit and not stopped):
                assert case["outputs"][name] == "whole", case
            elif name != hit:
                assert case["outputs"][name] == "missing", case
        assert case["handler"], case

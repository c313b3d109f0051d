"""A maximisation step is all or nothing: a Ctrl-C that arrives while a
step re-estimates the tables leaves every table either exactly as the
previous step left it or as the complete new step makes it, never rows of
two iterations. A training run stopped inside an expectation step writes
the outputs of the steps it finished. Runs in a fresh interpreter, which
gets the signals."""

import os

import pytest

from commands_helpers import run_code, run_vak

# Interrupts sent at random moments of maximisation steps over tables large
# enough for a step to take a while (a few tens of milliseconds). Before
# each step the table is fetched through its property, so that every step
# rewrites whole rows, the longest kind of step. Prints the number of
# interrupts that landed and the number of steps that left a table mixed.
SCRIPT = r"""
import os, random, signal, sys, threading, time
import numpy as np
import vak.smt.align.word_models
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2Trainer

signal.signal(signal.SIGINT, signal.default_int_handler)
rng = random.Random(5)
V = 3000
with open("c.src", "w") as s, open("c.trg", "w") as t:
    for _ in range(3000):
        s.write(" ".join("s%d" % rng.randrange(V) for _ in range(8)) + "\n")
        t.write(" ".join("t%d" % rng.randrange(V) for _ in range(8)) + "\n")
cls = Model2Trainer if MODEL == 2 else Model1Trainer
trainer = cls({"src_path": "c.src", "trg_path": "c.trg"})
trainer.setup()

def normalised(counts, old, axis):
    sums = counts.sum(axis=axis, keepdims=True)
    return np.where(sums > 0, counts / np.where(sums > 0, sums, 1), old)

def state(table, before, after):
    rows = table.reshape(-1, table.shape[-1])
    if np.array_equal(rows, before.reshape(rows.shape)):
        return "old"
    # Subnormal values divide with rounding of their own: an absolute margin.
    if np.allclose(rows, after.reshape(rows.shape), rtol=1e-12, atol=1e-300, equal_nan=True):
        return "new"
    return "mixed"

def timed_step():
    trainer.expect_step()
    start = time.perf_counter()
    trainer.maximize_step()
    return time.perf_counter() - start

span = max(timed_step() for _ in range(2))
hits = mixed = 0
for attempt in range(25):
    trainer.expect_step()
    tables = []
    before = trainer.model.trans_dist.copy()
    tables.append((trainer.model.trans_dist, before, normalised(trainer.count_cooc_src2trg, before, 1)))
    if MODEL == 2:
        before = trainer.model.align_dist.copy()
        tables.append((trainer.model.align_dist, before, normalised(trainer.count_align_trg2src, before, 3)))
    sender = threading.Timer(rng.uniform(0, span), os.kill, (os.getpid(), signal.SIGINT))
    try:
        # An early interrupt may land while the sender starts (a thread start
        # takes milliseconds under load): the step then never began.
        sender.start()
        trainer.maximize_step()
        sender.join()
        time.sleep(0.05)  # an interrupt held back lands here
    except KeyboardInterrupt:
        hits += 1
    sender.join()
    states = {state(*table) for table in tables}
    if len(states) > 1 or "mixed" in states:
        mixed += 1
print(hits, mixed)
"""


@pytest.mark.parametrize("model", [1, 2])
def test_an_interrupt_never_leaves_a_table_of_two_iterations(tmp_path, model):
    result = run_code("MODEL = %d\n" % model + SCRIPT, tmp_path, timeout=300)
    assert result.returncode == 0, result.stderr
    hits, mixed = map(int, result.stdout.split())
    assert hits == 25
    assert mixed == 0


@pytest.mark.parametrize("bad_counts", [None, "wrong-shape"])
def test_a_model2_step_that_cannot_reestimate_the_alignment_changes_neither_table(write_corpus, bad_counts):
    import numpy as np

    from vak.smt.align.word_model2 import Model2Trainer

    src, trg = write_corpus(["a b", "b c", "a c"], ["x y", "y z", "x z"])
    trainer = Model2Trainer({"src_path": src, "trg_path": trg})
    trainer.setup()
    trainer.expect_step()
    trans, align = trainer.model.trans_dist.copy(), trainer.model.align_dist.copy()
    trainer.count_align_trg2src = None if bad_counts is None else np.zeros((1, 1, 1, 1))
    with pytest.raises((AttributeError, IndexError)):
        trainer.maximize_step()
    assert np.array_equal(trainer.model.trans_dist, trans)
    assert np.array_equal(trainer.model.align_dist, align)


# ---- vak-train stopped by a Ctrl-C inside an expectation step ------------------------------------

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "data", "sample", "bible.kjv-rv1909")
OUTPUTS = ("trans.txt", "align.txt", "scores.txt", "links.txt")
# Every probability above 0 is written, so that the tables as set up (which
# the default threshold hides) are compared too.
THRESHOLD, NBEST = 0.0, 5


@pytest.fixture(scope="module")
def short_pairs(tmp_path_factory):
    """The sample's pairs of at most 40 words a side (some 1,600 pairs, more
    than a million links: an expectation step passes its interrupt checks
    twice), whose alignment table stays small."""
    with open(SAMPLE + ".en", encoding="utf-8") as f:
        src = f.read().split("\n")[:-1]
    with open(SAMPLE + ".es", encoding="utf-8") as f:
        trg = f.read().split("\n")[:-1]
    pairs = [(s, t) for s, t in zip(src, trg) if len(s.split(" ")) <= 40 and len(t.split(" ")) <= 40]
    directory = tmp_path_factory.mktemp("short")
    paths = str(directory / "short.en"), str(directory / "short.es")
    for path, side in zip(paths, zip(*pairs)):
        with open(path, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in side))
    return paths


# The command, with Ctrl-C pressed PRESSES times in its STEP-th EM step
# (Model 1 steps first, then Model 2 steps) at the moment MOMENT:
# "counting": by the step's progress view, once the expectation loop has gone
# through some of its pairs (the interrupt is taken at the loop's next
# check, in the middle of the counts); "estimating": by a log handler, while
# the maximisation logs its line.
INTERRUPTED_TRAIN = r"""
import logging, os, signal, sys
signal.signal(signal.SIGINT, signal.default_int_handler)
from vak.common import progress
from vak.smt.align import word_model1, word_model2, word_models

def press():
    for _ in range(PRESSES):
        os.kill(os.getpid(), signal.SIGINT)

class PressingInTheCounts:
    steps = 0
    def __getattr__(self, name):
        return getattr(progress, name)
    def view(self, source, header, *args, **kwargs):
        if header == "processing":
            PressingInTheCounts.steps += 1
            if PressingInTheCounts.steps == STEP:
                return self.pressing(source)
        return progress.view(source, header, *args, **kwargs)
    @staticmethod
    def pressing(pairs):
        for n, pair in enumerate(pairs):
            if n == 1:
                press()
            yield pair

class PressingInTheEstimate(logging.Handler):
    steps = 0
    def emit(self, record):
        if record.getMessage() == "estimating word translation distribution":
            PressingInTheEstimate.steps += 1
            if PressingInTheEstimate.steps == STEP:
                press()

if MOMENT == "counting":
    word_model1.progress = word_model2.progress = PressingInTheCounts()
else:
    for module in (word_model1, word_model2):
        module.logger.addHandler(PressingInTheEstimate())
sys.argv = ["vak-train", *CORPUS, *ARGS]
sys.exit(word_models.main_train())
"""


def train_args(limit):
    return [*OUTPUTS[:2], "-s", OUTPUTS[2], "-d", OUTPUTS[3], "-I", str(limit), "-t", str(THRESHOLD), "-n", str(NBEST)]


def reference_outputs(directory, corpus, model1_steps, model2_steps):
    """The outputs of a run of exactly these steps, without an interrupt:
    the command where its iteration limit says so, else its library calls."""
    directory.mkdir()
    if model1_steps == model2_steps:
        result = run_vak(["train", *corpus, *train_args(model1_steps)], directory, env={"VAK_QUIET": "1"})
        assert result.returncode == 0, result.stderr
    else:
        from vak.smt.align.word_model1 import Model1Trainer
        from vak.smt.align.word_model2 import Model2Trainer

        trainer = Model2Trainer({"src_path": corpus[0], "trg_path": corpus[1]})
        Model1Trainer.train(trainer, model1_steps)
        Model2Trainer.train(trainer, model2_steps)
        paths = [str(directory / name) for name in OUTPUTS]
        trainer.save_trans_dist(paths[0], THRESHOLD, NBEST)
        trainer.save_align_dist(paths[1], THRESHOLD)
        trainer.model.calc_and_save_scores(paths[2], trainer.sent_pairs, False)
        trainer.model.decode_and_save_align(paths[3], trainer.sent_pairs, False)
    return {name: (directory / name).read_bytes() for name in OUTPUTS}


@pytest.mark.parametrize(
    "moment, step, presses, finished",
    [
        ("counting", 1, 1, (0, 0)),  # the first Model 1 step: the tables as set up, no counts
        ("counting", 2, 1, (1, 0)),  # a Model 1 step stops the Model 2 loop before it starts
        ("counting", 3, 1, (2, 0)),  # the first Model 2 step: Model 1's counts, no alignment counts
        ("counting", 4, 1, (2, 1)),
        ("counting", 4, 2, (2, 1)),
        # The counts of the step are complete: its maximisation is finished first.
        ("estimating", 2, 1, (2, 0)),
        ("estimating", 3, 2, (2, 1)),
    ],
)
def test_ctrl_c_inside_an_em_step_writes_the_outputs_of_the_finished_steps(tmp_path, short_pairs, moment, step,
                                                                          presses, finished):
    run = tmp_path / "interrupted"
    run.mkdir()
    code = "MOMENT, STEP, PRESSES, CORPUS, ARGS = %r, %d, %d, %r, %r\n" % (moment, step, presses, short_pairs,
                                                                          train_args(2))
    result = run_code(code + INTERRUPTED_TRAIN, run, timeout=300)
    assert result.returncode == 0, result.stderr
    log = result.stderr
    assert "interuppted by keyboard" in log
    # The interrupt came inside the step, and nothing of the next one ran.
    assert log.count("* expected co-occurrence") + log.count("computing expected co-occurrence") == step
    assert log.count("estimating word translation distribution") == (step if moment == "estimating" else step - 1)
    written = {name: (run / name).read_bytes() for name in OUTPUTS}
    assert written == reference_outputs(tmp_path / "reference", short_pairs, *finished)

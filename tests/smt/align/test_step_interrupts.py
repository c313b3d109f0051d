"""A maximisation step is all or nothing: a Ctrl-C that arrives while a
step re-estimates the tables leaves every table either exactly as the
previous step left it or as the complete new step makes it, never rows of
two iterations. Runs in a fresh interpreter, which gets the signals."""

import pytest

from commands_helpers import run_code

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
    sender.start()
    try:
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

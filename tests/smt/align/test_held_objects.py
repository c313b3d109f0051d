"""A call keeps what it reads alive for as long as it reads it.

Log handlers, `__index__` and `__gt__` methods and other threads run Python
code in the middle of a call; when that code replaces a field of the
trainer, the model or the vocabulary, the call goes on with the objects it
started with (the replacement serves the next call) and never reads freed
memory. Each case runs in a fresh interpreter: a failure is a signal."""

import os

import pytest

from commands_helpers import SRC_LINES, TRG_LINES

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "data", "sample", "bible.kjv-rv1909")

# A trained Model2Trainer `t` on a small corpus, the tables it writes, and a
# logging handler that runs `on_log(message)` for every record of the
# alignment modules.
PRELUDE = r"""
import logging, os, sys
import numpy as np
import vak.smt.align.word_models as wm
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2Trainer

with open("c.src", "w") as f:
    f.write("".join(line + "\n" for line in SRC_LINES))
with open("c.trg", "w") as f:
    f.write("".join(line + "\n" for line in TRG_LINES))

def trained():
    t = Model2Trainer({"src_path": "c.src", "trg_path": "c.trg"})
    Model1Trainer.train(t, 2)
    Model2Trainer.train(t, 2)
    return t

def text(path):
    with open(path) as f:
        return f.read()

on_log = lambda message: None

# Fills the memory that a replaced object gave back, so that a call still
# reading it would see other values.
def churn():
    global junk
    junk = [bytearray(b"\x7f" * n) for n in range(8, 4096, 8) for _ in range(3)]
    junk += [np.full(n, 7.5) for n in range(1, 600)]

class Hook(logging.Handler):
    def emit(self, record):
        on_log(record.getMessage())

# Quiet: no progress lines; the hook still sees every info record.
for name in ("vak.smt.align.word_models", "vak.smt.align.word_model1", "vak.smt.align.word_model2"):
    logging.getLogger(name).handlers[:] = [Hook()]
    logging.getLogger(name).setLevel(logging.INFO)

t = trained()
t.save_trans_dist("trans.ref", 0.001, 100)
t.save_align_dist("align.ref", 0.001)
"""


def run_case(run_python, body):
    code = f"SRC_LINES = {SRC_LINES!r}\nTRG_LINES = {TRG_LINES!r}\n" + PRELUDE + body + "\nprint('done')\n"
    result = run_python(code, env={"VAK_QUIET": "1"})
    assert result.returncode == 0, result.stderr[-3000:]
    assert result.stdout.endswith("done\n"), result.stdout + result.stderr[-3000:]
    return result


@pytest.mark.parametrize(
    "trigger, field, writer",
    [
        ("storing translation", "count_cooc_src2trg", 't.save_trans_dist("out", 0.001, 100)'),
        ("storing alignment", "count_align_trg2src", 't.save_align_dist("out", 0.001)'),
    ],
)
def test_a_count_table_dropped_while_the_writer_logs(run_python, trigger, field, writer):
    reference = "trans.ref" if "trans" in writer else "align.ref"
    run_case(run_python, f"""
def on_log(message):
    if message.startswith({trigger!r}):
        t.{field} = None
        churn()
{writer}
assert text("out") == text({reference!r}), "the call wrote the counts it started with"
assert t.{field} is None
""")


@pytest.mark.parametrize(
    "trigger, call",
    [
        ("loading files", "t.setup()"),
        ("storing translation", 'wm.Model.save_trans_dist(t.model, "out", 0.001, 100)'),
        ("storing translation", 't.save_trans_dist("out", 0.001, 100)'),
        ("calculating entropy", "Model1Trainer.train(t, 1)"),
        ("computing", "Model2Trainer.expect_step(t)"),
    ],
)
def test_a_vocabulary_replaced_while_the_call_logs(run_python, trigger, call):
    run_case(run_python, f"""
if {call!r} == "t.setup()":
    t = Model2Trainer({{"src_path": "c.src", "trg_path": "c.trg"}})
    old_vocab = t.model.vocab
def on_log(message):
    if message.startswith({trigger!r}):
        t.model.vocab = wm.Vocab()
        churn()
try:
    {call}
except (ValueError, IndexError):
    pass  # a later step met the new, empty vocabulary
if {call!r} == "t.setup()":
    assert len(old_vocab.src) == 7 and t.sent_pairs[0] == ([0, 1, 2], [0, 1])
    assert len(t.model.vocab.src) == 0, "the new vocabulary serves later calls"
elif "save_trans_dist" in {call!r}:
    lines = text("out").splitlines()
    assert len(lines) == len(text("trans.ref").splitlines()) and lines[0].startswith("__NULL__\\t")
""")


@pytest.mark.parametrize(
    "trigger, replace",
    [
        ("calculating entropy", "t.model = wm.Model()"),
        ("computing", "t.model = wm.Model()"),
        ("estimating", "t.model = wm.Model()"),
        ("computing", "t.sent_pairs = []"),
        ("storing translation", "t.model = wm.Model()"),
        ("storing alignment", "t.model = wm.Model()"),
        ("initializing word translation", "t.model = wm.Model()"),
        ("initializing index alignment", "t.model = wm.Model()"),
    ],
)
def test_a_model_or_corpus_replaced_while_training_or_writing_logs(run_python, trigger, replace):
    run_case(run_python, f"""
t = Model2Trainer({{"src_path": "c.src", "trg_path": "c.trg"}})
def on_log(message):
    global on_log
    if message.startswith({trigger!r}):
        on_log = lambda message: None
        {replace}
        churn()
for call in (lambda: Model1Trainer.train(t, 2), lambda: Model2Trainer.train(t, 2),
             lambda: t.save_trans_dist("out", 0.001, 100), lambda: t.save_align_dist("out", 0.001)):
    try:
        call()
    except (AttributeError, TypeError, NotImplementedError, ValueError, IndexError, ZeroDivisionError):
        pass  # a later call met the replacement
""")


def test_an_nbest_whose_index_drops_the_tables(run_python):
    run_case(run_python, """
class Drop:
    def __index__(self):
        t.count_cooc_src2trg = None
        t.model.trans_dist = None
        t.model.vocab = wm.Vocab()
        churn()
        return 100
t.save_trans_dist("out", 0.001, Drop())
assert text("out") == text("trans.ref")
""")


def test_a_threshold_whose_comparison_drops_the_tables(run_python):
    run_case(run_python, """
class Drop(float):
    # `p > threshold` asks the subclass first: Drop.__lt__(threshold, p).
    def __lt__(self, other):
        t.count_align_trg2src = None
        t.count_cooc_src2trg = None
        t.model.align_dist = None
        t.model.vocab.src = wm.Vocab().src
        churn()
        return float(self) < other
t.save_trans_dist("out", Drop(0.001), 100)
assert text("out") == text("trans.ref")
t2 = trained()
t = t2
t.save_align_dist("out", Drop(0.001))
assert text("out") == text("align.ref")
""")


@pytest.mark.parametrize("method", ["calc_entropy", "expect_step", "calc_pair_entropy"])
def test_an_id_whose_index_changes_the_corpus_and_tables(run_python, method):
    run_case(run_python, f"""
class Id:
    def __init__(self, value):
        self.value = value
    def __index__(self):
        pairs[:] = []
        t.model.trans_dist = None
        t.model.align_dist = None
        churn()
        return self.value
pairs = [([0, 1, 2], [0, Id(1)])] + [(list(s), list(d)) for s, d in t.sent_pairs]
t.sent_pairs = pairs
try:
    if {method!r} == "calc_entropy":
        t.model.calc_entropy(pairs)
    elif {method!r} == "expect_step":
        Model2Trainer.expect_step(t)
    else:
        t.model.calc_pair_entropy([0, 1, 2], [0, Id(1)], True)
except RuntimeError as error:
    assert "changed" in str(error)
""")


def test_threads_training_and_writing_one_trainer(run_python):
    # Two threads run EM steps on one trainer while a third writes its
    # tables, on the sample corpus (steps long enough for the threads to
    # meet): the numbers may mix, the process must live.
    run_python_code = f"""
import threading
import vak.smt.align.word_models as wm
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2Trainer
SAMPLE = {SAMPLE!r}
for round_ in range(6):
    t = Model2Trainer({{"src_path": SAMPLE + ".en", "trg_path": SAMPLE + ".es"}})
    Model1Trainer.train(t, 1)
    def steps(cls):
        for _ in range(3):
            cls.expect_step(t)
            cls.maximize_step(t)
    def writers():
        for _ in range(3):
            t.save_trans_dist("trans.txt", 0.001, 100)
            t.save_align_dist("align.txt", 0.001)
    threads = [threading.Thread(target=steps, args=(Model2Trainer,)),
               threading.Thread(target=steps, args=(Model1Trainer,)),
               threading.Thread(target=writers)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
print("done")
"""
    result = run_python(run_python_code, env={"VAK_QUIET": "1"}, timeout=300)
    assert result.returncode == 0 and result.stdout == "done\n", result.stderr[-3000:]

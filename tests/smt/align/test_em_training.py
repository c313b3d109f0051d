"""The EM training loop: stopping rule, which class's operations each call
reaches, pairs with an empty side, writing after no step, interrupts."""

import math

import numpy as np
import pytest

import em_reference as ref
import vak.smt.align.word_models  # noqa: F401
from vak.smt.align.word_model1 import Model1, Model1Trainer
from vak.smt.align.word_model2 import Model2, Model2Trainer

SRC = ["the house the", "the book", "a house", "a book the book", "house"]
TRG = ["das Haus das", "das Buch", "ein Haus", "ein Buch das Buch", "Haus"]


def paths(write_corpus, src=SRC, trg=TRG):
    src_path, trg_path = write_corpus(src, trg)
    return {"src_path": src_path, "trg_path": trg_path}


class ScriptedEntropy(Model1):
    """A model whose corpus entropies follow a script."""

    def __init__(self, values):
        super().__init__()
        self.values = list(values)

    def calc_entropy(self, sent_pairs):
        return self.values.pop(0)


def loop_lines(messages):
    return [m for m in messages if m.startswith(("step:", "entropy:", "initial entropy:"))]


@pytest.mark.parametrize(
    "entropies, limit, lines",
    [
        ([3.0, 2.0, 1.5, 1.0], 3, ["initial entropy: 3.0", "step: 1 / 3", "entropy: 2.0", "step: 2 / 3",
                                   "entropy: 1.5", "step: 3 / 3", "entropy: 1.0"]),
        ([3.0, 2.0, 2.0], 5, ["initial entropy: 3.0", "step: 1 / 5", "entropy: 2.0", "step: 2 / 5", "entropy: 2.0"]),
        ([3.0, 3.5], 5, ["initial entropy: 3.0", "step: 1 / 5", "entropy: 3.5"]),
        ([3.0, math.nan, 4.0, 5.0], 3, ["initial entropy: 3.0", "step: 1 / 3", "entropy: nan", "step: 2 / 3",
                                        "entropy: 4.0", "step: 3 / 3", "entropy: 5.0"]),
        ([math.inf, 1e-05], 1, ["initial entropy: inf", "step: 1 / 1", "entropy: 1e-05"]),
        ([3.0], 0, ["initial entropy: 3.0"]),
        ([3.0], -2, ["initial entropy: 3.0"]),
    ],
)
def test_stopping_rule(write_corpus, align_log, entropies, limit, lines):
    trainer = Model1Trainer(paths(write_corpus))
    trainer.model = ScriptedEntropy(entropies)
    Model1Trainer.train(trainer, limit)
    messages = [m for name, m in align_log("vak.smt.align.word_model1")]
    assert loop_lines(messages) == lines
    assert messages.count("----") == 1 and messages.count("--") == sum(line.startswith("step") for line in lines)


def test_the_stopping_step_is_kept(write_corpus):
    trainer = Model1Trainer(paths(write_corpus))
    trainer.model = ScriptedEntropy([3.0, 2.0, 2.5])
    Model1Trainer.train(trainer, 5)
    trans = np.full_like(trainer.model.trans_dist, 0.25)
    for _ in range(2):
        trans = ref.model1_step(trans, trainer.sent_pairs)[0]
    np.testing.assert_allclose(trainer.model.trans_dist, trans, rtol=0, atol=1e-12)


def test_train_log_frame(write_corpus, align_log):
    conf = paths(write_corpus)
    Model1Trainer(conf).train(1)
    log = align_log()
    wm, w1 = "vak.smt.align.word_models", "vak.smt.align.word_model1"
    assert [(name, m) for name, m in log if not m.startswith(("loading", "source", "target", "max", "word t"))] == [
        (wm, "----"),
        (wm, "setting up to train/score IBM Models"),
        (w1, "initializing word translation probabilities as uniform distribution"),
        (w1, "----"),
        (w1, "start training IBM Model 1"),
        (wm, "calculating entropy"),
        (w1, log[-7][1]),
        (w1, "--"),
        (w1, "step: 1 / 1"),
        (w1, "computing expected co-occurrence counts of source word and target word"),
        (w1, "estimating word translation distribution"),
        (wm, "calculating entropy"),
        (w1, log[-1][1]),
    ]
    assert log[-7][1] == "initial entropy: " + repr(float(np.float32(math.log(4))))
    assert log[-1][1].startswith("entropy: ")


def test_train_command_order_on_one_model2_trainer(write_corpus, align_log):
    trainer = Model2Trainer(paths(write_corpus))
    Model1Trainer.train(trainer, 3)
    assert type(trainer.model) is Model2
    align = trainer.model.align_dist
    start = ref.uniform_align(trainer.model.vocab.max_len_src, trainer.model.vocab.max_len_trg)
    assert np.array_equal(align, start) and trainer.count_align_trg2src is None

    # The Model 1 loop ran Model 1 steps; its entropies were Model 2's, which
    # equal Model 1's under the uniform alignment table.
    trans = np.full_like(trainer.model.trans_dist, 0.25)
    for _ in range(3):
        trans = ref.model1_step(trans, trainer.sent_pairs)[0]
    np.testing.assert_allclose(trainer.model.trans_dist, trans, rtol=0, atol=1e-12)
    m1_entropy = ref.corpus_entropy(lambda s, t: ref.model1_pair_entropy(trans, s, t), trainer.sent_pairs)
    last = align_log("vak.smt.align.word_model1")[-1][1]
    assert last.startswith("entropy: ") and float(last.split(": ")[1]) == pytest.approx(m1_entropy, abs=1e-6)

    before = len(align_log())
    Model2Trainer.train(trainer, 3)
    after = [m for _, m in align_log()[before:]]
    assert after[:3] == ["----", "start training IBM Model 2", "calculating entropy"]
    assert not any(m.startswith(("setting up", "initializing")) for m in after)
    trans, align = trans, start
    for _ in range(3):
        trans, align = ref.model2_step(trans, align, trainer.sent_pairs)[:2]
    np.testing.assert_allclose(trainer.model.trans_dist, trans, rtol=0, atol=1e-12)
    np.testing.assert_allclose(trainer.model.align_dist, align, rtol=0, atol=1e-12)


class Recorder(Model2Trainer):
    """Records which of its operations the loops reach."""

    def __init__(self, conf):
        super().__init__(conf)
        self.calls = []

    def setup(self):
        self.calls.append("setup")
        super().setup()

    def init_align_dist(self):
        self.calls.append("init_align_dist")
        super().init_align_dist()

    def expect_step(self):
        self.calls.append("expect_step")
        super().expect_step()


def test_loops_reach_overrides_of_setup_and_initialisers_only(write_corpus):
    trainer = Recorder(paths(write_corpus))
    Model1Trainer.train(trainer, 2)
    assert trainer.calls == ["setup", "init_align_dist"]
    Model2Trainer.train(trainer, 1)
    Model2Trainer.train_step(trainer)
    assert trainer.calls == ["setup", "init_align_dist", "setup"]
    # The base class's step goes through the object's operations.
    vak.smt.align.word_models.Trainer.train_step(trainer)
    assert trainer.calls[-1] == "expect_step"


class HalfEntropy(Model2):
    def calc_pair_entropy(self, src_sent, trg_sent, normalize):
        return super().calc_pair_entropy(src_sent, trg_sent, normalize) / 2


def test_entropy_reaches_a_pair_entropy_override(write_corpus):
    trainer = Model2Trainer(paths(write_corpus))
    trainer.setup()
    plain = trainer.model.calc_entropy(trainer.sent_pairs)
    halved = HalfEntropy()
    halved.vocab, halved.trans_dist, halved.align_dist = (
        trainer.model.vocab, trainer.model.trans_dist, trainer.model.align_dist)
    assert halved.calc_entropy(trainer.sent_pairs) == pytest.approx(plain / 2, rel=1e-6)


def test_pairs_with_an_empty_side_are_left_out(write_corpus, align_log, tmp_path):
    src = ["ab", "", "cd", "a", "ba"]
    trg = ["xy", "z", "", "x", "yx"]
    trainer = Model2Trainer({**paths(write_corpus, src, trg), "character": True})
    Model1Trainer.train(trainer, 2)
    Model2Trainer.train(trainer, 2)
    warnings = [m for _, m in align_log() if "empty side" in m]
    assert len(warnings) == 1 and "2 of 5" in warnings[0]
    model = trainer.model
    pairs = trainer.sent_pairs
    expected = ref.corpus_entropy(
        lambda s, t: ref.model2_pair_entropy(model.trans_dist, model.align_dist, s, t), pairs)
    assert model.calc_entropy(pairs) == pytest.approx(expected, abs=1e-6)
    out, scores = tmp_path / "al.txt", tmp_path / "scores.txt"
    model.decode_and_save_align(str(out), pairs, True)
    model.calc_and_save_scores(str(scores), pairs, True)
    lines = out.read_text().split("\n")
    assert lines[1] == "" and lines[2] == "" and all(lines[k] for k in (0, 3, 4))
    values = scores.read_text().split()
    assert values[1] == values[2] == "nan" and all(math.isfinite(float(values[k])) for k in (0, 3, 4))


def test_tables_written_after_no_step(write_corpus, tmp_path):
    trainer = Model2Trainer(paths(write_corpus))
    Model1Trainer.train(trainer, 0)
    Model2Trainer.train(trainer, 0)
    trans_out, align_out = tmp_path / "t.txt", tmp_path / "a.txt"
    trainer.save_trans_dist(str(trans_out), 0.001, 2)
    trainer.save_align_dist(str(align_out), 0.001)
    lines = trans_out.read_text().split("\n")[:-1]
    assert len(lines) == 2 * len(trainer.model.vocab.src)
    assert all(line.endswith("\t0.25000000\t0.00") for line in lines)
    assert align_out.read_text() == ""


INTERRUPT_SCRIPT = r"""
import os, random, signal, sys, threading, time
import vak.smt.align.word_models
from vak.smt.align.word_model1 import Model1Trainer
random.seed(1)
with open("c.src", "w") as s, open("c.trg", "w") as t:
    for _ in range(4000):
        s.write(" ".join(f"s{random.randrange(500)}" for _ in range(40)) + "\n")
        t.write(" ".join(f"t{random.randrange(500)}" for _ in range(40)) + "\n")
trainer = Model1Trainer({"src_path": "c.src", "trg_path": "c.trg"})
trainer.setup()
Model1Trainer.expect_step(trainer)
tokens = 4000 * 40
for attempt in range(20):
    threading.Timer(0.02, os.kill, (os.getpid(), signal.SIGINT)).start()
    try:
        for _ in range(100000):
            Model1Trainer.expect_step(trainer)
    except KeyboardInterrupt:
        total = trainer.count_cooc_src2trg.sum()
        if 0 < total < tokens - 0.5:
            print("interrupted inside the step")
            break
"""


def test_ctrl_c_stops_an_expectation_step_with_partial_counts(run_python):
    result = run_python(INTERRUPT_SCRIPT, env={"VAK_QUIET": "1"}, timeout=300)
    assert result.stdout.strip() == "interrupted inside the step", result.stderr[-2000:]

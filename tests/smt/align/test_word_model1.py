"""IBM Model 1: the model's pair entropy and the trainer's set-up and EM steps."""

import math

import numpy as np
import pytest

import em_reference as ref
import vak.smt.align.word_models as wm
from vak.smt.align.word_model1 import Model1, Model1Trainer
from vak.smt.align.word_model2 import Model2Trainer

# Repeated words on both sides, within and across sentences, and a pair with
# the same word twice on each side.
SRC = ["the house the", "the book", "a house", "a book the book", "house", "the the"]
TRG = ["das Haus das", "das Buch", "ein Haus", "ein Buch das Buch", "Haus", "das das"]


@pytest.fixture
def trainer(write_corpus):
    src, trg = write_corpus(SRC, TRG)
    trainer = Model1Trainer({"src_path": src, "trg_path": trg})
    trainer.setup()
    return trainer


def test_setup_makes_a_uniform_table(write_corpus, align_log):
    src, trg = write_corpus(SRC, TRG)
    trainer = Model1Trainer({"src_path": src, "trg_path": trg})
    trainer.setup()
    table = trainer.model.trans_dist
    assert table.shape == (len(trainer.model.vocab.src), len(trainer.model.vocab.trg)) == (5, 4)
    assert table.dtype == np.float64 and np.all(table == 0.25)
    assert type(trainer.model) is Model1
    messages = [m for name, m in align_log("vak.smt.align.word_model1")]
    assert messages == [
        "initializing word translation probabilities as uniform distribution",
        "word translation distribution matrix size: 5 [src words] x 4 [trg words] x 8 [bytes] = 160 [bytes]",
    ]


def test_null_word_is_source_position_zero(trainer):
    assert trainer.model.vocab.src.id2str(0) == "__NULL__"
    assert all(src[0] == 0 for src, _ in trainer.sent_pairs)


def test_em_steps_match_the_formulas(trainer):
    trans = trainer.model.trans_dist.copy()
    table = trainer.model.trans_dist
    for _ in range(4):
        trans, counts = ref.model1_step(trans, trainer.sent_pairs)
        Model1Trainer.expect_step(trainer)
        np.testing.assert_allclose(trainer.count_cooc_src2trg, counts, rtol=0, atol=1e-12)
        Model1Trainer.maximize_step(trainer)
        np.testing.assert_allclose(trainer.model.trans_dist, trans, rtol=0, atol=1e-12)
    assert trainer.model.trans_dist is table  # written in place
    expected = ref.corpus_entropy(lambda s, t: ref.model1_pair_entropy(trans, s, t), trainer.sent_pairs)
    assert trainer.model.calc_entropy(trainer.sent_pairs) == pytest.approx(expected, abs=1e-6)


def test_repeated_source_word_adds_its_positions(trainer):
    Model1Trainer.expect_step(trainer)
    vocab = trainer.model.vocab
    the = [vocab.src.id2str(i) for i in range(len(vocab.src))].index("the")
    das = [vocab.trg.id2str(i) for i in range(len(vocab.trg))].index("das")
    # Expected counts of (the, das): from each pair, positions of "the" times
    # occurrences of "das" times the uniform posterior 1 / (l + 1).
    expected = 2 * 2 / 4 + 1 * 1 / 3 + 1 * 1 / 5 + 2 * 2 / 3
    assert trainer.count_cooc_src2trg[the, das] == pytest.approx(expected, abs=1e-12)


def test_pair_entropy(trainer):
    model = trainer.model
    for src, trg in trainer.sent_pairs:
        assert model.calc_pair_entropy(src, trg, True) == pytest.approx(math.log(4), abs=1e-15)
    Model1Trainer.train_step(trainer)
    for src, trg in trainer.sent_pairs:
        value = model.calc_pair_entropy(src, trg, True)
        assert value == pytest.approx(ref.model1_pair_entropy(model.trans_dist, src, trg), abs=1e-12)
        assert model.calc_pair_entropy(src, trg, False) == pytest.approx(len(trg) * value, abs=1e-12)


def test_entropy_of_four_words_is_ln_four_in_single_precision(write_corpus, align_log):
    src, trg = write_corpus(["a b"], ["w x y z"])
    trainer = Model1Trainer({"src_path": src, "trg_path": trg})
    Model1Trainer.train(trainer, 0)
    assert ("vak.smt.align.word_model1", "initial entropy: 1.3862943649291992") in align_log()


def test_zero_probability_gives_infinite_entropy_and_no_counts(trainer):
    table = trainer.model.trans_dist
    das = 0  # target id of "das"
    table[:, das] = 0.0
    pairs = [([0, 1], [das]), ([0, 1], [1])]
    assert trainer.model.calc_pair_entropy([0, 1], [das], True) == math.inf
    trainer.sent_pairs = pairs
    before = table.copy()
    Model1Trainer.expect_step(trainer)
    assert trainer.count_cooc_src2trg[:, das].sum() == 0.0
    Model1Trainer.maximize_step(trainer)
    untouched = [s for s in range(table.shape[0]) if s not in (0, 1)]
    assert np.array_equal(table[untouched], before[untouched])  # no counts: rows kept


def test_setup_keeps_an_existing_table(write_corpus):
    src, trg = write_corpus(SRC, TRG)
    trainer = Model1Trainer({"src_path": src, "trg_path": trg})
    table = np.full((5, 4), 0.5)
    trainer.model.trans_dist = table
    trainer.setup()
    assert trainer.model.trans_dist is table


def test_counts_are_fresh_each_step(trainer):
    Model1Trainer.expect_step(trainer)
    held = trainer.count_cooc_src2trg
    first = held.copy()
    Model1Trainer.maximize_step(trainer)
    Model1Trainer.expect_step(trainer)
    assert trainer.count_cooc_src2trg is not held  # a table someone holds is not reused
    assert np.array_equal(held, first)
    # Without outside references the table is reused, with the same values a
    # new one would get.
    Model1Trainer.maximize_step(trainer)
    expected = ref.model1_step(trainer.model.trans_dist, trainer.sent_pairs)[1]
    Model1Trainer.expect_step(trainer)
    np.testing.assert_allclose(trainer.count_cooc_src2trg, expected, rtol=0, atol=1e-12)


@pytest.mark.parametrize(
    "pairs, error",
    [
        ([([0, 1], [0]), ([0, 1],)], ValueError),
        ([([0, 1], [0]), ((0, 1), [0])], TypeError),
        ([([0, 1], [0]), ([0, 99], [0])], IndexError),
    ],
)
def test_expect_step_bad_pairs_keep_earlier_counts(trainer, pairs, error):
    trainer.sent_pairs = pairs
    with pytest.raises(error):
        Model1Trainer.expect_step(trainer)
    assert trainer.count_cooc_src2trg.sum() == pytest.approx(1.0)  # the first pair's one target word


def test_model1_trainer_keeps_the_base_alignment_initialiser(trainer):
    with pytest.raises(NotImplementedError):
        trainer.init_align_dist()
    assert trainer.model.align_dist is None
    with pytest.raises(AttributeError):
        trainer.save_align_dist("unused.txt", 0.001)


def test_empty_target_vocabulary_gives_a_table_without_columns(write_corpus):
    src, trg = write_corpus(["a"], [""])
    trainer = Model1Trainer({"src_path": src, "trg_path": trg, "character": True})
    trainer.setup()
    assert trainer.model.trans_dist.shape == (2, 0)

"""IBM Model 2: the alignment table, the Model 2 EM steps and pair entropy."""

import math

import numpy as np
import pytest

import em_reference as ref
import vak.smt.align.word_models  # noqa: F401
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2, Model2Trainer

SRC = ["the house the", "the book", "a house", "a book the book", "house", "the the", "a"]
TRG = ["das Haus das", "das Buch", "ein Haus", "ein Buch das Buch", "Haus", "das das", "ein Buch"]


def new_trainer(write_corpus, src_lines=SRC, trg_lines=TRG, **conf):
    src, trg = write_corpus(src_lines, trg_lines)
    return Model2Trainer({"src_path": src, "trg_path": trg, **conf})


def test_two_pair_example(write_corpus, align_log):
    trainer = new_trainer(write_corpus, ["a b", "a"], ["x", "x"])
    trainer.setup()
    align = trainer.model.align_dist
    assert align.shape == (2, 1, 1, 3)
    assert align[0, 0].tolist() == [[0.5, 0.5, 0.5]]
    assert align[1, 0].tolist() == [[1 / 3, 1 / 3, 1 / 3]]
    assert align_log("vak.smt.align.word_model2") == [
        ("vak.smt.align.word_model2", "initializing index alignment probabilities as uniform distribution"),
        (
            "vak.smt.align.word_model2",
            "word alignment distribution matrix size: 2 [src len] x 1 [trg len] x 1 [trg index] x 3 [src index]"
            " x 8 [bytes] = 48 [bytes]",
        ),
    ]
    Model2Trainer.train_step(trainer)
    assert align[0, 0].tolist() == [[0.5, 0.5, 0.0]]
    assert align[1, 0].tolist() == [[1 / 3, 1 / 3, 1 / 3]]
    assert trainer.model.align_dist is align


def test_size_line_groups_thousands(write_corpus, align_log):
    trainer = new_trainer(write_corpus, [" ".join(["w"] * 50)], [" ".join(["v"] * 50)])
    trainer.setup()
    assert align_log("vak.smt.align.word_model2")[-1][1].endswith("x 8 [bytes] = 51,000,000 [bytes]")


def test_em_steps_match_the_formulas(write_corpus):
    trainer = new_trainer(write_corpus)
    trainer.setup()
    Model1Trainer.train_step(trainer)  # start from a trained, non-uniform translation table
    trans, align = trainer.model.trans_dist.copy(), trainer.model.align_dist.copy()
    for _ in range(4):
        trans, align, counts, align_counts = ref.model2_step(trans, align, trainer.sent_pairs)
        Model2Trainer.expect_step(trainer)
        np.testing.assert_allclose(trainer.count_cooc_src2trg, counts, rtol=0, atol=1e-12)
        np.testing.assert_allclose(trainer.count_align_trg2src, align_counts, rtol=0, atol=1e-12)
        Model2Trainer.maximize_step(trainer)
        np.testing.assert_allclose(trainer.model.trans_dist, trans, rtol=0, atol=1e-12)
        np.testing.assert_allclose(trainer.model.align_dist, align, rtol=0, atol=1e-12)
    expected = ref.corpus_entropy(lambda s, t: ref.model2_pair_entropy(trans, align, s, t), trainer.sent_pairs)
    assert trainer.model.calc_entropy(trainer.sent_pairs) == pytest.approx(expected, abs=1e-6)


def test_untrained_slices_and_rows_keep_their_start(write_corpus):
    trainer = new_trainer(write_corpus)
    trainer.setup()
    for _ in range(3):
        Model2Trainer.train_step(trainer)
    align = trainer.model.align_dist
    seen = {(len(s) - 1, len(t)) for s, t in trainer.sent_pairs}
    for l in range(1, align.shape[0] + 1):
        for m in range(1, align.shape[1] + 1):
            block = align[l - 1, m - 1]
            if (l, m) not in seen:
                assert np.all(block == 1.0 / (l + 1))
            else:
                assert np.all(block[m:] == 1.0 / (l + 1))
                np.testing.assert_allclose(block[:m].sum(axis=1), 1.0, atol=1e-12)
                assert np.all(block[:m, l + 1 :] == 0.0)


def test_repeated_source_word_keeps_positions_apart(write_corpus):
    trainer = new_trainer(write_corpus)
    trainer.setup()
    Model2Trainer.expect_step(trainer)
    # "the house the" / "das Haus das": l = 3, m = 3; under the uniform start
    # every position of every target word gets 1/4.
    assert trainer.count_align_trg2src[2, 2, 0].tolist() == [0.25, 0.25, 0.25, 0.25, 0.0]


def test_pair_entropy(write_corpus):
    trainer = new_trainer(write_corpus)
    trainer.setup()
    model = trainer.model
    for src, trg in trainer.sent_pairs:
        assert model.calc_pair_entropy(src, trg, True) == pytest.approx(math.log(4), abs=1e-15)
    Model2Trainer.train_step(trainer)
    for src, trg in trainer.sent_pairs:
        value = model.calc_pair_entropy(src, trg, True)
        assert value == pytest.approx(ref.model2_pair_entropy(model.trans_dist, model.align_dist, src, trg), abs=1e-12)
        assert model.calc_pair_entropy(src, trg, False) == pytest.approx(len(trg) * value, abs=1e-12)
    with pytest.raises(IndexError):
        model.calc_pair_entropy([0] * 9, [0], True)  # a source length the table has no slice for


def test_setup_creates_only_missing_tables(write_corpus):
    trainer = new_trainer(write_corpus)
    table = np.full((5, 4), 0.25)
    trainer.model.trans_dist = table
    trainer.setup()
    assert trainer.model.trans_dist is table and trainer.model.align_dist is not None
    align = trainer.model.align_dist
    Model2Trainer.setup(trainer)
    assert trainer.model.align_dist is align


def test_model2_trainer_creates_a_model2(write_corpus):
    trainer = new_trainer(write_corpus)
    assert type(trainer.model) is Model2 and isinstance(trainer, Model1Trainer)


def test_empty_corpus_has_no_alignment_table(write_corpus):
    trainer = new_trainer(write_corpus, [], [])
    with pytest.raises(ValueError):
        trainer.setup()
    assert trainer.model.align_dist is None and trainer.model.trans_dist is not None


def test_maximize_with_replaced_count_tables(write_corpus):
    trainer = new_trainer(write_corpus)
    trainer.setup()
    Model2Trainer.expect_step(trainer)
    counts = trainer.count_cooc_src2trg.copy()
    align_counts = trainer.count_align_trg2src.copy()
    counts[0, :] = 1.0  # also cells no pair reaches
    align_counts[0, 0, 0, :] = 2.0
    trainer.count_cooc_src2trg, trainer.count_align_trg2src = counts, align_counts
    Model2Trainer.maximize_step(trainer)
    assert trainer.model.trans_dist[0].tolist() == [0.25] * 4
    assert trainer.model.align_dist[0, 0, 0].tolist() == [1 / trainer.model.align_dist.shape[3]] * 5


# ---- ids given as NumPy integers ------------------------------------------------------------

ID_KINDS = [np.int64, np.int32, np.uint16, np.uint64]


def as_kind(pairs, kind):
    return [([kind(i) for i in src], [kind(j) for j in trg]) for src, trg in pairs]


@pytest.mark.parametrize("kind", ID_KINDS)
def test_numpy_integer_ids_count_as_the_ids(write_corpus, tmp_path, kind):
    trainer = new_trainer(write_corpus)
    Model1Trainer.train(trainer, 1)
    Model2Trainer.train(trainer, 1)
    model, pairs = trainer.model, trainer.sent_pairs
    numpy_pairs = as_kind(pairs, kind)
    src, trg = pairs[3]
    assert model.calc_pair_entropy(*numpy_pairs[3], True) == model.calc_pair_entropy(src, trg, True)
    assert model.calc_entropy(numpy_pairs) == model.calc_entropy(pairs)
    for name, pair_list in (("ints", pairs), ("numpy", numpy_pairs)):
        model.decode_and_save_align(str(tmp_path / name), pair_list, False)
        model.calc_and_save_scores(str(tmp_path / (name + ".scores")), pair_list, False)
    for suffix in ("", ".scores"):
        assert (tmp_path / ("numpy" + suffix)).read_bytes() == (tmp_path / ("ints" + suffix)).read_bytes()

    Model2Trainer.expect_step(trainer)
    counts = trainer.count_cooc_src2trg.copy(), trainer.count_align_trg2src.copy()
    trainer.sent_pairs = numpy_pairs
    Model2Trainer.expect_step(trainer)
    np.testing.assert_array_equal(trainer.count_cooc_src2trg, counts[0])
    np.testing.assert_array_equal(trainer.count_align_trg2src, counts[1])


@pytest.mark.parametrize("bad", [1.0, np.float64(1.0), "1", None])
def test_ids_that_are_no_integers_are_refused(write_corpus, bad):
    trainer = new_trainer(write_corpus)
    trainer.setup()
    with pytest.raises(ValueError, match="Buffer dtype mismatch, expected 'int64_t' but got"):
        trainer.model.calc_pair_entropy([0, bad], [0], True)
    with pytest.raises(ValueError, match="Buffer dtype mismatch"):
        trainer.model.calc_entropy([([0, 1], [0, bad])])

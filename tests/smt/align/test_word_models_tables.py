"""Table files of models and trainers, and best-alignment decoding."""

import numpy as np
import pytest

import vak.smt.align.word_models as wm
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2, Model2Trainer


def make_model(src_words, trg_words, trans=None, align=None, cls=Model2):
    model = cls()
    for word in src_words:
        model.vocab.src.append(word)
    for word in trg_words:
        model.vocab.trg.append(word)
    if trans is not None:
        model.trans_dist = np.array(trans, dtype=np.float64)
    if align is not None:
        model.align_dist = np.array(align, dtype=np.float64)
    return model


def make_trainer(model, cooc=None, align_counts=None):
    trainer = Model2Trainer({})
    trainer.model = model
    if cooc is not None:
        trainer.count_cooc_src2trg = np.array(cooc, dtype=np.float64)
    if align_counts is not None:
        trainer.count_align_trg2src = np.array(align_counts, dtype=np.float64)
    return trainer


def read_lines(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read().split("\n")[:-1]


# ---- translation table -------------------------------------------------------------------


ROW = [[0.25, 0.5, 0.25]]
ROW_COUNTS = [[1.0, 2.0, 3.0]]


@pytest.mark.parametrize(
    "threshold, nbest, expected",
    [
        (0.1, 2, ["s\tw1\t0.50000000\t2.00", "s\tw0\t0.25000000\t1.00"]),
        (0.1, 1, ["s\tw1\t0.50000000\t2.00"]),
        (0.1, None, ["s\tw1\t0.50000000\t2.00", "s\tw0\t0.25000000\t1.00", "s\tw2\t0.25000000\t3.00"]),
        (0.1, 0, []),
        (0.1, -1, ["s\tw1\t0.50000000\t2.00", "s\tw0\t0.25000000\t1.00"]),
        (0.1, -5, []),
        (0.25, None, ["s\tw1\t0.50000000\t2.00"]),
        (0.5, 3, []),
    ],
)
def test_trainer_translation_table_cut_and_threshold(tmp_path, threshold, nbest, expected):
    trainer = make_trainer(make_model(["s"], ["w0", "w1", "w2"], ROW), cooc=ROW_COUNTS)
    out = tmp_path / "t.txt"
    trainer.save_trans_dist(str(out), threshold, nbest)
    assert read_lines(out) == expected


@pytest.mark.parametrize(
    "probability, threshold, line",
    [
        (0.001, 0.001, "s\tw\t0.00100000\t0.50"),
        (1 / 3, 0.001, "s\tw\t0.33333334\t0.50"),
        (2 / 3, 0.001, "s\tw\t0.66666669\t0.50"),
        (0.0, -1.0, "s\tw\t0.00000000\t0.50"),
        (0.0, 0, None),
        (2.0**-150, 0, None),
        (1e-40, 0, "s\tw\t0.00000000\t0.50"),
        (0.25, 0.25, None),
    ],
)
def test_trainer_translation_table_single_precision(tmp_path, probability, threshold, line):
    trainer = make_trainer(make_model(["s"], ["w"], [[probability]]), cooc=[[0.5]])
    out = tmp_path / "t.txt"
    trainer.save_trans_dist(str(out), threshold, 100)
    assert read_lines(out) == ([line] if line else [])


def test_trainer_translation_table_order_and_null_first(tmp_path, align_log):
    trans = [[0.1, 0.2, 0.7], [0.6, 0.2, 0.2]]
    counts = [[1.0, 12.5, -0.001], [float("nan"), float("inf"), 3.0]]
    trainer = make_trainer(make_model(["__NULL__", "a"], ["x", "y", "z"], trans), cooc=counts)
    out = tmp_path / "t.txt"
    trainer.save_trans_dist(str(out), 0.001, 100)
    assert read_lines(out) == [
        "__NULL__\tz\t0.69999999\t-0.00",
        "__NULL__\ty\t0.20000000\t12.50",
        "__NULL__\tx\t0.10000000\t1.00",
        "a\tx\t0.60000002\tnan",
        "a\ty\t0.20000000\tinf",
        "a\tz\t0.20000000\t3.00",
    ]
    assert align_log() == [
        ("vak.smt.align.word_models", f"storing translation probabilities into file (threshold=0.001): {out}")
    ]


def test_trainer_translation_table_without_counts_writes_zero_counts(tmp_path):
    trainer = make_trainer(make_model(["s"], ["w0", "w1", "w2"], ROW))
    out = tmp_path / "t.txt"
    trainer.save_trans_dist(str(out), 0.1, 2)
    assert read_lines(out) == ["s\tw1\t0.50000000\t0.00", "s\tw0\t0.25000000\t0.00"]


def test_trainer_translation_table_empty_vocabulary(tmp_path):
    out = tmp_path / "t.txt"
    make_trainer(make_model([], [])).save_trans_dist(str(out), 0.001, 100)
    assert out.read_text() == ""


@pytest.mark.parametrize(
    "trans, threshold, nbest, error",
    [(None, 0.001, 100, TypeError), (ROW, "high", 100, TypeError), (ROW, 0.1, "two", TypeError)],
)
def test_trainer_translation_table_failures_raise_after_opening(tmp_path, trans, threshold, nbest, error):
    out = tmp_path / "t.txt"
    out.write_text("old\n")
    trainer = make_trainer(make_model(["s"], ["w0", "w1", "w2"], trans), cooc=ROW_COUNTS)
    with pytest.raises(error):
        trainer.save_trans_dist(str(out), threshold, nbest)
    assert out.read_text() == ""


def test_trainer_translation_table_gzip(tmp_path):
    import gzip

    trainer = make_trainer(make_model(["s"], ["w0", "w1", "w2"], ROW), cooc=ROW_COUNTS)
    out = tmp_path / "t.txt.gz"
    trainer.save_trans_dist(str(out), 0.1, 1)
    assert gzip.decompress(out.read_bytes()) == b"s\tw1\t0.50000000\t2.00\n"


@pytest.mark.parametrize(
    "probability, threshold, text",
    [(0.1, 0.001, "0.10000000149011612"), (0.25, 0.001, "0.25"), (0.5, 0.001, "0.5"), (1e-5, 0, "9.999999747378752e-06")],
)
def test_model_translation_table_layout(tmp_path, probability, threshold, text):
    model = make_model(["s"], ["w"], [[probability]])
    out = tmp_path / "t.txt"
    model.save_trans_dist(str(out), threshold, None)
    assert read_lines(out) == [f"s\tw\t{text}"]


def test_model_translation_table_failure_is_ignored(tmp_path, ignored_errors):
    out = tmp_path / "t.txt"
    assert make_model(["s"], ["w"]).save_trans_dist(str(out), 0.001, 100) is None
    assert out.read_text() == ""
    ((name, error),) = ignored_errors
    assert name == "vak.smt.align.word_models.Model.save_trans_dist" and isinstance(error, TypeError)


# ---- alignment table ---------------------------------------------------------------------


def trained_align():
    # (1 source word, 2 target words): rows of 3 source positions (0 is the
    # empty word), the last one beyond the sentence of 1 word.
    align = np.full((2, 2, 2, 3), 1.0 / 3)
    align[0, 1, 0] = [0.25, 0.75, 0.0]
    align[0, 1, 1] = [0.5, 0.5, 0.0]
    return align


def test_trainer_alignment_table_writes_nonuniform_rows(tmp_path, align_log):
    counts = np.zeros((2, 2, 2, 3))
    counts[0, 1, 0] = [1.0, 3.0, 0.0]
    counts[0, 1, 1] = [2.0, 2.0, 0.0]
    trainer = make_trainer(make_model([], [], align=trained_align()), align_counts=counts)
    out = tmp_path / "a.txt"
    trainer.save_align_dist(str(out), 0.001)
    assert read_lines(out) == [
        "1\t2\t1\t0\t0.25000000\t1.00",
        "1\t2\t1\t1\t0.75000000\t3.00",
        "1\t2\t2\t0\t0.50000000\t2.00",
        "1\t2\t2\t1\t0.50000000\t2.00",
    ]
    assert align_log() == [("vak.smt.align.word_models", f"storing alignment probabilities into file: {out}")]
    trainer.save_align_dist(str(out), -1)
    assert len(read_lines(out)) == 6  # the zeros beyond the sentence length too


def test_trainer_alignment_table_edge_rows(tmp_path):
    align = np.full((1, 1, 2, 2), 0.5)  # trained to all-equal: uniform, not written
    align[0, 0, 1] = [float("nan"), 0.75]  # NaN makes a row non-uniform; NaN itself is not written
    out = tmp_path / "a.txt"
    make_trainer(make_model([], [], align=align)).save_align_dist(str(out), 0.001)
    assert read_lines(out) == ["1\t1\t2\t1\t0.75000000\t0.00"]


def test_trainer_alignment_table_uniform_is_empty(tmp_path):
    out = tmp_path / "a.txt"
    make_trainer(make_model([], [], align=np.full((2, 3, 3, 3), 0.5))).save_align_dist(str(out), 0.001)
    assert out.read_text() == ""


def test_trainer_alignment_table_missing_table(tmp_path):
    out = tmp_path / "a.txt"
    with pytest.raises(AttributeError):
        make_trainer(make_model([], [])).save_align_dist(str(out), 0.001)
    assert not out.exists()


def test_model_alignment_table_layout_and_failures(tmp_path, ignored_errors):
    out = tmp_path / "a.txt"
    make_model([], [], align=trained_align()).save_align_dist(str(out), 0.3)
    assert read_lines(out) == ["1\t2\t1\t1\t0.75", "1\t2\t2\t0\t0.5", "1\t2\t2\t1\t0.5"]
    missing = tmp_path / "b.txt"
    make_model([], []).save_align_dist(str(missing), 0.3)
    assert not missing.exists()
    ((name, error),) = ignored_errors
    assert name == "vak.smt.align.word_models.Model.save_align_dist" and isinstance(error, AttributeError)


# ---- decoding ---------------------------------------------------------------------------------


def decoding_model():
    # Source ids: 0 __NULL__, 1 a, 2 b; target ids: 0 x, 1 y, 2 z.
    trans = [[0.1, 0.8, 0.1], [0.7, 0.1, 0.2], [0.2, 0.1, 0.7]]
    return make_model(["__NULL__", "a", "b"], ["x", "y", "z"], trans, np.full((2, 3, 3, 3), 1.0 / 3))


@pytest.mark.parametrize("character", [False, True])
def test_decoding_links_each_target_word(tmp_path, character, align_log):
    out = tmp_path / "al.txt"
    pairs = [([0, 1, 2], [0, 1, 2]), ([0, 2], [2, 1]), ([0, 1], []), ([0], [0]), ([0, 1, 2], [0])]
    decoding_model().decode_and_save_align(str(out), pairs, character)
    assert read_lines(out) == ["1-1 2-0 3-2", "1-1 2-0", "", "", "1-1"]
    assert align_log() == [("vak.smt.align.word_models", f"decoding and storing alignment into file: {out}")]


def test_decoding_uses_the_alignment_table_and_breaks_ties_low(tmp_path):
    model = decoding_model()
    model.align_dist[1, 0, 0] = [0.0, 0.1, 0.9]  # 2 source words, 1 target word
    model.trans_dist[:, 0] = 0.5
    out = tmp_path / "al.txt"
    model.decode_and_save_align(str(out), [([0, 1, 2], [0]), ([0, 1], [0])], False)
    assert read_lines(out) == ["1-2", "1-0"]


@pytest.mark.parametrize(
    "setup, pairs, lines",
    [
        ("no_align", [([0, 1], []), ([0, 1], [0]), ([0, 2], [1])], [""]),
        ("bad_id", [([0, 1], [0]), ([0, 9], [1])], ["1-1"]),
        ("too_long", [([0, 1], [0]), ([0, 1, 2, 1], [1])], ["1-1"]),
        ("bad_pair", [([0, 1], [0]), ([0, 1],)], ["1-1"]),
    ],
)
def test_decoding_failures_keep_earlier_lines(tmp_path, ignored_errors, setup, pairs, lines):
    model = decoding_model()
    if setup == "no_align":
        model.align_dist = None
    out = tmp_path / "al.txt"
    assert model.decode_and_save_align(str(out), pairs, False) is None
    assert read_lines(out) == lines
    ((name, _),) = ignored_errors
    assert name == "vak.smt.align.word_models.Model.decode_and_save_align"


def test_decoding_into_a_missing_directory(tmp_path, ignored_errors, align_log):
    out = tmp_path / "missing" / "al.txt"
    decoding_model().decode_and_save_align(str(out), [([0, 1], [0])], False)
    assert not out.exists() and len(ignored_errors) == 1 and len(align_log()) == 1


def test_decoding_an_empty_corpus(tmp_path):
    out = tmp_path / "al.txt"
    decoding_model().decode_and_save_align(str(out), [], False)
    assert out.read_text() == ""


# ---- the trainer's files after training, against the layout written out in Python ---------------


def expected_trans_lines(trainer, threshold, nbest, model_layout=False):
    vocab, trans, counts = trainer.model.vocab, trainer.model.trans_dist, trainer.count_cooc_src2trg
    lines = []
    for s in range(len(vocab.src)):
        entries = sorted(enumerate(trans[s]), key=lambda entry: -entry[1])[:nbest]
        for t, p in entries:
            p32 = float(np.float32(p))
            if p32 <= threshold:
                continue
            words = f"{vocab.src.id2str(s)}\t{vocab.trg.id2str(t)}"
            lines.append(f"{words}\t{p32!r}" if model_layout else f"{words}\t{p32:.8f}\t{counts[s, t]:.2f}")
    return lines


def expected_align_lines(trainer, threshold):
    align, counts = trainer.model.align_dist, trainer.count_align_trg2src
    lines = []
    rows = align.max(axis=3) != align.min(axis=3)
    for a, b, c, d in zip(*np.nonzero(np.broadcast_to(rows[..., None], align.shape))):
        p32 = float(np.float32(align[a, b, c, d]))
        if p32 > threshold:
            lines.append(f"{a + 1}\t{b + 1}\t{c + 1}\t{d}\t{p32:.8f}\t{counts[a, b, c, d]:.2f}")
    return lines


def trained_on_random_pairs(write_corpus, seed, pairs, longest, model2_steps):
    """A trainer after 3 Model 1 steps and `model2_steps` Model 2 steps on
    `pairs` random sentence pairs of 12 source and 15 target words."""
    rng = np.random.default_rng(seed)
    src_lines = [" ".join(f"s{rng.integers(12)}" for _ in range(rng.integers(1, longest))) for _ in range(pairs)]
    trg_lines = [" ".join(f"t{rng.integers(15)}" for _ in range(rng.integers(1, longest))) for _ in range(pairs)]
    src, trg = write_corpus(src_lines, trg_lines)
    trainer = Model2Trainer({"src_path": src, "trg_path": trg})
    Model1Trainer.train(trainer, 3)
    Model2Trainer.train(trainer, model2_steps)
    return trainer


def test_trained_tables_match_their_layout(write_corpus, tmp_path):
    trainer = trained_on_random_pairs(write_corpus, seed=7, pairs=40, longest=6, model2_steps=3)
    for threshold, nbest in [(0.001, 100), (0.05, 3), (-1.0, None)]:
        out = tmp_path / "t.txt"
        trainer.save_trans_dist(str(out), threshold, nbest)
        assert read_lines(out) == expected_trans_lines(trainer, threshold, nbest)
    for threshold in (0.001, 0.2, -1.0):
        out = tmp_path / "a.txt"
        trainer.save_align_dist(str(out), threshold)
        assert read_lines(out) == expected_align_lines(trainer, threshold)


def smooth(table, counts):
    table += 0.01
    table /= table.sum(1, keepdims=True)


def one_cell_outside_the_corpus(table, counts):
    s, t = np.argwhere(counts == 0)[0]
    table[s, t] = 0.9


def a_view_written_through(table, counts):
    view = table[:, ::2]
    view[...] = 0.3


@pytest.mark.parametrize("edit", [smooth, one_cell_outside_the_corpus, a_view_written_through])
def test_tables_edited_in_place_after_training_are_written_whole(write_corpus, tmp_path, edit):
    # The maximisation leaves 0 in every cell no sentence pair reaches; a
    # table changed in place afterwards has entries there, and the written
    # table holds each that passes, as a plain sort of every row gives.
    trainer = trained_on_random_pairs(write_corpus, seed=11, pairs=30, longest=4, model2_steps=2)
    table = trainer.model.trans_dist
    assert (table == 0).any()
    edit(table, trainer.count_cooc_src2trg)
    assert trainer.model.trans_dist is table
    out = tmp_path / "t.txt"
    for threshold, nbest in [(0.001, 100), (0.05, 3)]:
        trainer.save_trans_dist(str(out), threshold, nbest)
        assert read_lines(out) == expected_trans_lines(trainer, threshold, nbest)
        wm.Model.save_trans_dist(trainer.model, str(out), threshold, nbest)
        assert read_lines(out) == expected_trans_lines(trainer, threshold, nbest, model_layout=True)


def edit_then_drop_the_reference(trainer):
    one_cell_outside_the_corpus(trainer.model.trans_dist, trainer.count_cooc_src2trg)


def edit_through_a_reference_kept_since_before_the_last_step(trainer, kept=[]):
    kept[:] = [trainer.model.trans_dist]
    trainer.expect_step()
    trainer.maximize_step()
    smooth(kept[0], trainer.count_cooc_src2trg)


def edit_through_the_array_the_table_is_a_view_of(trainer, mine=[]):
    # The model's table is a view of the caller's array: the edit goes
    # through the caller's array and leaves the view's references alone.
    mine[:] = [np.array(trainer.model.trans_dist)]
    trainer.model.trans_dist = mine[0][:]
    trainer.expect_step()
    trainer.maximize_step()
    one_cell_outside_the_corpus(mine[0], trainer.count_cooc_src2trg)


@pytest.mark.parametrize("edit", [edit_then_drop_the_reference,
                                  edit_through_a_reference_kept_since_before_the_last_step,
                                  edit_through_the_array_the_table_is_a_view_of])
def test_maximisation_after_an_in_place_edit_sets_every_cell(write_corpus, edit):
    # The maximisation may skip cells it knows to be 0 already; after an edit
    # in place it must not: every row with counts is the counts' row share.
    trainer = trained_on_random_pairs(write_corpus, seed=13, pairs=30, longest=4, model2_steps=2)
    edit(trainer)
    trainer.expect_step()
    trainer.maximize_step()
    counts = trainer.count_cooc_src2trg
    sums = counts.sum(1, keepdims=True)
    rows = sums[:, 0] > 0
    assert rows.any()
    np.testing.assert_allclose(trainer.model.trans_dist[rows], (counts / np.where(sums > 0, sums, 1))[rows],
                               rtol=1e-12, atol=1e-15)


def test_table_edited_through_a_reference_kept_across_the_last_step_is_written_whole(write_corpus, tmp_path):
    # The reference was fetched before the last maximisation, which then
    # zeroed the table's unreachable cells again; the edit comes after.
    trainer = trained_on_random_pairs(write_corpus, seed=17, pairs=30, longest=4, model2_steps=1)
    kept = trainer.model.trans_dist
    trainer.expect_step()
    trainer.maximize_step()
    one_cell_outside_the_corpus(kept, trainer.count_cooc_src2trg)
    out = tmp_path / "t.txt"
    trainer.save_trans_dist(str(out), 0.001, 100)
    assert read_lines(out) == expected_trans_lines(trainer, 0.001, 100)


@pytest.mark.parametrize("layout", ["trainer", "model"])
def test_table_that_is_a_view_of_the_callers_array_is_written_whole(write_corpus, tmp_path, layout):
    trainer = trained_on_random_pairs(write_corpus, seed=19, pairs=30, longest=4, model2_steps=1)
    mine = np.array(trainer.model.trans_dist)
    trainer.model.trans_dist = mine[:]
    trainer.expect_step()
    trainer.maximize_step()
    one_cell_outside_the_corpus(mine, trainer.count_cooc_src2trg)
    out = tmp_path / "t.txt"
    if layout == "trainer":
        trainer.save_trans_dist(str(out), 0.001, 100)
    else:
        wm.Model.save_trans_dist(trainer.model, str(out), 0.001, 100)
    assert read_lines(out) == expected_trans_lines(trainer, 0.001, 100, model_layout=layout == "model")

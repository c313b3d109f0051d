"""Edits through any array handle that a model or trainer gave out, kept or
dropped since, are seen by the table writers and by the next EM step: the
shortcuts that skip what a step knows to be unchanged never skip them."""

import os
import pathlib
import subprocess
import sys

import numpy as np
import pytest

import em_reference as ref
from test_word_models_tables import expected_align_lines, expected_trans_lines, trained_on_random_pairs
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2Trainer

STEPS = {1: Model1Trainer, 2: Model2Trainer}


def unreached_trans_cell(trainer):
    """A cell of a trained row that no sentence pair reaches (0 after a step)."""
    trans = trainer.model.trans_dist
    rows = np.nonzero((trans > 0).any(axis=1))[0]
    for s in rows:
        zeros = np.nonzero(trans[s] == 0)[0]
        if len(zeros):
            return int(s), int(zeros[0])
    raise AssertionError("every cell of the trained rows is reached")


def unreached_align_row(trainer):
    """(l-1, m-1, j) of a row of a trained slice at or past its target length."""
    align = trainer.model.align_dist
    lengths = {(len(src) - 2, len(trg) - 1) for src, trg in trainer.sent_pairs if len(src) > 1 and trg}
    for a, b in sorted(lengths):
        if b + 1 < align.shape[2]:
            return a, b, b + 1
    raise AssertionError("no slice has rows past its target length")


def written(trainer, tmp_path):
    """The trainer's two table files, written without fetching any table."""
    trainer.save_trans_dist(str(tmp_path / "t.txt"), -1.0, None)
    trainer.save_align_dist(str(tmp_path / "a.txt"), -1.0)
    return lines_of(tmp_path / "t.txt"), lines_of(tmp_path / "a.txt")


def expected_files(trainer):
    return expected_trans_lines(trainer, -1.0, None), expected_align_lines(trainer, -1.0)


def lines_of(path):
    return path.read_text(encoding="utf-8").split("\n")[:-1]


def step_by_the_formulas(trainer, model):
    """The tables and counts that one more step gives, by the formulas."""
    trans, align = trainer.model.trans_dist.copy(), trainer.model.align_dist.copy()
    if model == 1:
        trans, counts = ref.model1_step(trans, trainer.sent_pairs)
        return {"trans_dist": trans, "count_cooc_src2trg": counts}
    trans, align, counts, align_counts = ref.model2_step(trans, align, trainer.sent_pairs)
    return {"trans_dist": trans, "align_dist": align, "count_cooc_src2trg": counts,
            "count_align_trg2src": align_counts}


def test_cell_edited_through_a_handle_dropped_after_the_step(write_corpus, tmp_path):
    # T = tr.model.trans_dist; Model1Trainer.train_step(tr); T[s, c] = 0.9; del T
    trainer = trained_on_random_pairs(write_corpus, seed=23, pairs=30, longest=4, model2_steps=0)
    s, c = unreached_trans_cell(trainer)
    handle = trainer.model.trans_dist
    Model1Trainer.train_step(trainer)
    handle[s, c] = 0.9
    del handle
    trainer.save_trans_dist(str(tmp_path / "t.txt"), 0.001, None)
    lines = lines_of(tmp_path / "t.txt")
    cell = f"{trainer.model.vocab.src.id2str(s)}\t{trainer.model.vocab.trg.id2str(c)}\t0.89999998\t0.00"
    assert cell in lines
    Model1Trainer.train_step(trainer)
    assert trainer.model.trans_dist[s, c] == 0.0
    assert trainer.model.trans_dist[s].sum() == pytest.approx(1.0)


def keep_trans_over_the_step(trainer, model):
    # The handle is taken before the step and written to after it.
    s, c = unreached_trans_cell(trainer)
    handle = trainer.model.trans_dist
    STEPS[model].train_step(trainer)
    handle[s, c] = 0.9


def keep_align_over_the_step(trainer, model):
    a, b, j = unreached_align_row(trainer)
    handle = trainer.model.align_dist
    STEPS[model].train_step(trainer)
    handle[a, b, 0, -1] = 0.9
    handle[a, b, j, 0] = 0.9


def view_of_trans_over_two_steps(trainer, model):
    s, c = unreached_trans_cell(trainer)
    view = trainer.model.trans_dist[s:]
    STEPS[model].train_step(trainer)
    STEPS[model].train_step(trainer)
    view[0, c] = 0.9


def cooc_counts_after_the_step(trainer, model):
    # Counts of a cell no pair reaches: the next step's counts are new, and
    # the maximisation reads the edited table whole.
    s, c = unreached_trans_cell(trainer)
    STEPS[model].train_step(trainer)
    trainer.count_cooc_src2trg[s, c] = 5.0


def align_counts_after_the_step(trainer, model):
    a, b, j = unreached_align_row(trainer)
    STEPS[model].train_step(trainer)
    trainer.count_align_trg2src[a, b, j, 0] = 5.0


@pytest.mark.parametrize(
    "model, edit",
    [
        (1, keep_trans_over_the_step),
        (2, keep_trans_over_the_step),
        (2, keep_align_over_the_step),
        (1, view_of_trans_over_two_steps),
        (1, cooc_counts_after_the_step),
        (2, cooc_counts_after_the_step),
        (2, align_counts_after_the_step),
    ],
)
def test_edits_through_dropped_handles_are_written_and_reestimated(write_corpus, tmp_path, model, edit):
    # Fetching a table is itself a handle given out: what the trainer under
    # test does is compared with a twin given the same edit, and the
    # trainer's own tables are fetched only once its files and step are done.
    trainer, twin = (trained_on_random_pairs(write_corpus, seed=29, pairs=30, longest=4, model2_steps=model - 1)
                     for _ in range(2))
    edit(trainer, model)  # every handle is dropped when it returns
    edit(twin, model)
    assert written(trainer, tmp_path) == expected_files(twin)
    expected = step_by_the_formulas(twin, model)
    STEPS[model].train_step(trainer)
    assert written(trainer, tmp_path) == expected_files(trainer)
    for name, table in expected.items():
        owner = trainer if name.startswith("count") else trainer.model
        np.testing.assert_allclose(getattr(owner, name), table, rtol=0, atol=1e-12, err_msg=name)


def normalised(counts, table, axis):
    sums = counts.sum(axis=axis, keepdims=True)
    return np.where(sums > 0, counts / np.where(sums > 0, sums, 1), table)


@pytest.mark.parametrize("model, name", [(1, "count_cooc_src2trg"), (2, "count_cooc_src2trg"),
                                         (2, "count_align_trg2src")])
def test_counts_edited_before_the_maximisation_are_read_whole(write_corpus, model, name):
    trainer = trained_on_random_pairs(write_corpus, seed=31, pairs=30, longest=4, model2_steps=model - 1)
    if name == "count_cooc_src2trg":
        cell = unreached_trans_cell(trainer)
    else:
        cell = (*unreached_align_row(trainer), 0)
    STEPS[model].expect_step(trainer)
    counts = getattr(trainer, name)
    counts[cell] = 5.0
    del counts
    trans, align = trainer.model.trans_dist.copy(), trainer.model.align_dist.copy()
    STEPS[model].maximize_step(trainer)
    np.testing.assert_allclose(trainer.model.trans_dist, normalised(trainer.count_cooc_src2trg, trans, 1),
                               rtol=0, atol=1e-15)
    if model == 2:
        np.testing.assert_allclose(trainer.model.align_dist, normalised(trainer.count_align_trg2src, align, 3),
                                   rtol=0, atol=1e-15)


COUNT_TABLE_MEMORY = """
import resource, sys
from vak.smt.align.word_model1 import Model1Trainer
from vak.smt.align.word_model2 import Model2Trainer
model, sample = int(sys.argv[1]), sys.argv[2]
trainer = Model2Trainer({"src_path": sample + "en", "trg_path": sample + "es"})
step = Model1Trainer.train_step if model == 1 else Model2Trainer.train_step
step(trainer)  # the set-up
step(trainer)
step(trainer)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
for _ in range(2):
    for name in ("count_cooc_src2trg", "count_align_trg2src"):
        handle = getattr(trainer, name)
        del handle
    step(trainer)
grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before
print(grown * 1024 / trainer.count_cooc_src2trg.nbytes)
"""


@pytest.mark.parametrize("model", [1, 2])
def test_a_count_table_handed_out_and_dropped_costs_no_second_table(model):
    # The next step writes new count tables: the old ones, which nobody
    # holds any more, are let go before the new ones take memory.
    sample = pathlib.Path(__file__).resolve().parents[3] / "data" / "sample" / "bible.kjv-rv1909."
    run = subprocess.run([sys.executable, "-c", COUNT_TABLE_MEMORY, str(model), str(sample)],
                         env=dict(os.environ, VAK_QUIET="1"), capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert float(run.stdout) < 0.25, run.stdout  # growth, in count tables

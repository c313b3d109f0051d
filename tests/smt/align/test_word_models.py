"""The alignment model base: module frame, matrix helpers, vocabulary and
corpus loading, the trainer base and the model's corpus entropy and scores."""

import ctypes
import gzip
import math

import numpy as np
import pytest

import vak.smt.align.word_models as wm
from vak.smt.align.word_model1 import Model1, Model1Trainer
from vak.smt.align.word_model2 import Model2, Model2Trainer


# ---- module frame -------------------------------------------------------------


def test_constants():
    assert wm.NULL_SYMBOL == "__NULL__"
    assert (wm.ITERATION_LIMIT, type(wm.ITERATION_LIMIT)) == (5, int)
    assert (wm.THRESHOLD, type(wm.THRESHOLD)) == (0.001, float)
    assert (wm.NBEST, type(wm.NBEST)) == (100, int)


def test_module_globals():
    assert wm.logger.name == "vak.smt.align.word_models"
    assert wm.dprint == wm.logger.debug_print
    assert wm.np is np
    for name in ("crossver", "files", "progress", "logging"):
        assert getattr(wm, name).__name__ == "vak.common." + name


def test_importing_word_models_loads_the_model_modules(run_python):
    result = run_python(
        "import sys\n"
        "import vak.smt.align.word_models as wm\n"
        "print('vak.smt.align.word_model1' in sys.modules, 'vak.smt.align.word_model2' in sys.modules)\n"
        "import vak.smt.align.word_model2 as w2\n"
        "print(w2 is sys.modules['vak.smt.align.word_model2'], w2.logger.name)\n"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.split("\n")[:2] == ["True True", "True vak.smt.align.word_model2"]


def test_c_level_table_names_and_signatures():
    signatures = {name: _capsule_name(capsule) for name, capsule in wm.__capi__.items()}
    assert signatures == {
        "grid_indices": "PyObject *(PyObject *, PyObject *)",
        "sub_matrix": "PyArrayObject *(PyArrayObject *, PyObject *, PyObject *)",
        "normalize": "PyArrayObject *(PyArrayObject *, int, PyArrayObject *)",
    }
    for name in ("grid_indices", "sub_matrix", "normalize"):
        assert not hasattr(wm, name)


# ---- matrix helpers (C level) ------------------------------------------------------


def _capsule_name(capsule):
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype = ctypes.c_char_p
    get_name.argtypes = [ctypes.py_object]
    return get_name(capsule).decode()


def _capi(name, *argtypes):
    capsule = wm.__capi__[name]
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype = ctypes.c_void_p
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    pointer = get_pointer(capsule, _capsule_name(capsule).encode())
    return ctypes.PYFUNCTYPE(ctypes.py_object, *argtypes)(pointer)


grid_indices = _capi("grid_indices", ctypes.py_object, ctypes.py_object)
sub_matrix = _capi("sub_matrix", ctypes.py_object, ctypes.py_object, ctypes.py_object)
normalize = _capi("normalize", ctypes.py_object, ctypes.c_int, ctypes.py_object)


def test_grid_indices_and_sub_matrix():
    rows, cols = grid_indices([2, 0], [1, 1, 3])
    assert rows.shape == (2, 1) and cols.shape == (1, 3)
    assert rows.dtype == np.int64 and cols.dtype == np.int64
    matrix = np.arange(16, dtype=np.float64).reshape(4, 4)
    block = sub_matrix(matrix, [2, 0], [1, 1, 3])
    assert block.tolist() == [[9.0, 9.0, 11.0], [1.0, 1.0, 3.0]]
    block[:] = -1.0
    assert matrix[2, 1] == 9.0


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: grid_indices([], [1]), ValueError),
        (lambda: grid_indices([0.5], [1]), ValueError),
        (lambda: sub_matrix(np.zeros((2, 2), dtype=np.float32), [0], [1]), ValueError),
        (lambda: sub_matrix(np.zeros(4), [0], [1]), ValueError),
        (lambda: sub_matrix(None, [0], [1]), TypeError),
        (lambda: sub_matrix(np.zeros((2, 2)), [5], [1]), IndexError),
        (lambda: normalize(np.ones(3), 0, np.ones(3)), TypeError),
    ],
)
def test_matrix_helper_failures(call, error):
    with pytest.raises(error):
        call()


def test_normalize_keeps_lines_without_a_positive_sum():
    t = np.array([[1.0, 0.0], [3.0, 0.0]])
    assert normalize(t, 0, t) is t
    assert t.tolist() == [[0.25, 0.0], [0.75, 0.0]]

    counts = np.array([[1.0, 3.0], [0.0, 0.0], [2.0, 2.0]])
    table = np.full((3, 2), 7.0)
    normalize(counts, 1, table)
    assert table.tolist() == [[0.25, 0.75], [7.0, 7.0], [0.5, 0.5]]


def test_normalize_last_axis_as_negative_axis():
    tensor = np.random.default_rng(3).random((2, 3, 2, 4))
    by_minus_one = normalize(tensor, -1, np.zeros_like(tensor))
    by_three = normalize(tensor, 3, np.zeros_like(tensor))
    assert np.array_equal(by_minus_one, by_three)
    assert np.allclose(by_three.sum(axis=3), 1.0)


# ---- vocabulary and corpus loading -------------------------------------------------


def _words(vocab, side):
    enumerator = vocab.src if side == "src" else vocab.trg
    return [enumerator.id2str(i) for i in range(len(enumerator))]


@pytest.mark.parametrize(
    "character, src_line, trg_line, src_words, trg_words",
    [
        (False, "a  b", "x", ["__NULL__", "a", "", "b"], ["x"]),
        (False, "", "", ["__NULL__", ""], [""]),
        (False, " a", "x ", ["__NULL__", "", "a"], ["x", ""]),
        # Both sides are read as bytes and only LF ends a line: a CR before
        # it stays in the last word on either side.
        (False, "a\r", "x\r", ["__NULL__", "a\r"], ["x\r"]),
        (False, "a __NULL__", "__NULL__", ["__NULL__", "a", "__NULL__"], ["__NULL__"]),
        (True, "ab c", "xy", ["__NULL__", "a", "b", " ", "c"], ["x", "y"]),
        (True, "", "", ["__NULL__"], []),
        (True, "ä€😀\r", "\t", ["__NULL__", "ä", "€", "😀", "\r"], ["\t"]),
    ],
)
def test_load_sent_pairs_splits_lines(write_corpus, character, src_line, trg_line, src_words, trg_words):
    vocab = wm.Vocab()
    src, trg = write_corpus([src_line], [trg_line])
    (pair,) = vocab.load_sent_pairs(src, trg, character)
    src_ids, trg_ids = pair
    assert type(pair) is tuple and type(src_ids) is list and type(trg_ids) is list
    assert [vocab.src.id2str(i) for i in src_ids] == src_words
    assert [vocab.trg.id2str(i) for i in trg_ids] == trg_words
    assert src_ids[0] == 0  # the empty word comes first into a new vocabulary
    assert (vocab.max_len_src, vocab.max_len_trg) == (len(src_words), len(trg_words))


@pytest.mark.parametrize("character", [False, True])
@pytest.mark.parametrize("side", ["src", "trg"])
def test_a_lone_cr_does_not_end_a_line_on_either_side(tmp_path, side, character):
    # Line k pairs with line k: a CR inside a line of either side would
    # otherwise shift every later pair.
    lines = {"src": ["a", "b\rc", "d"], "trg": ["x", "y", "z"]}
    if side == "trg":
        lines = {"src": ["a", "b", "c"], "trg": ["x", "y\rw", "z"]}
    paths = {}
    for name in ("src", "trg"):
        paths[name] = tmp_path / ("c." + name)
        paths[name].write_bytes("".join(line + "\n" for line in lines[name]).encode())
    vocab = wm.Vocab()
    pairs = vocab.load_sent_pairs(str(paths["src"]), str(paths["trg"]), character)
    texts = [vocab.ids_pair_to_str_pair(s, t, character) for s, t in pairs]
    assert texts == list(zip(lines["src"], lines["trg"]))


def test_load_sent_pairs_lengths_ids_and_reloading(write_corpus):
    vocab = wm.Vocab()
    assert (len(vocab.src), len(vocab.trg), vocab.max_len_src, vocab.max_len_trg) == (0, 0, 0, 0)
    src, trg = write_corpus(["a b", "c d a e", "b"], ["x y z u v w", "x", "y"])
    pairs = vocab.load_sent_pairs(src, trg, False)
    assert pairs == [([0, 1, 2], [0, 1, 2, 3, 4, 5]), ([0, 3, 4, 1, 5], [0]), ([0, 2], [1])]
    assert (vocab.max_len_src, vocab.max_len_trg) == (5, 6)
    sizes = (len(vocab.src), len(vocab.trg))
    assert vocab.load_sent_pairs(src, trg, False) == pairs
    assert (len(vocab.src), len(vocab.trg), vocab.max_len_src, vocab.max_len_trg) == sizes + (5, 6)


@pytest.mark.parametrize("src_lines, trg_lines, pairs", [(3, 2, 2), (2, 3, 2), (3, 0, 0)])
def test_load_sent_pairs_stops_at_the_shorter_file(write_corpus, src_lines, trg_lines, pairs):
    vocab = wm.Vocab()
    src, trg = write_corpus(["s"] * src_lines, ["t"] * trg_lines)
    assert len(vocab.load_sent_pairs(src, trg, False)) == pairs
    if pairs == 0:
        assert _words(vocab, "src") == ["__NULL__"]


def test_load_sent_pairs_reads_gzip_files(tmp_path):
    src, trg = tmp_path / "c.src.gz", tmp_path / "c.trg.gz"
    with gzip.open(src, "wt", encoding="utf-8") as f:
        f.write("año b\n")
    with gzip.open(trg, "wt", encoding="utf-8") as f:
        f.write("x ÿ\n")
    vocab = wm.Vocab()
    assert vocab.load_sent_pairs(str(src), str(trg), False) == [([0, 1, 2], [0, 1])]
    assert _words(vocab, "src") == ["__NULL__", "año", "b"] and _words(vocab, "trg") == ["x", "ÿ"]


def test_load_sent_pairs_reads_null_symbol_at_each_load(write_corpus, monkeypatch):
    monkeypatch.setattr(wm, "NULL_SYMBOL", "<eps>")
    vocab = wm.Vocab()
    src, trg = write_corpus(["a"], ["x"])
    vocab.load_sent_pairs(src, trg, False)
    assert _words(vocab, "src") == ["<eps>", "a"]
    monkeypatch.setattr(wm, "NULL_SYMBOL", 3)
    with pytest.raises(TypeError):
        vocab.load_sent_pairs(src, trg, False)


@pytest.mark.parametrize(
    "src, trg, error",
    [(b"a.src", "a.trg", TypeError), ("a.src", 5, TypeError), ("missing.src", "missing.trg", OSError)],
)
def test_load_sent_pairs_bad_paths(tmp_path, monkeypatch, src, trg, error):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(error):
        wm.Vocab().load_sent_pairs(src, trg, False)


def test_load_sent_pairs_logs_the_paths(write_corpus, align_log):
    src, trg = write_corpus(["a"], ["x"])
    wm.Vocab().load_sent_pairs(src, trg, False)
    assert align_log() == [("vak.smt.align.word_models", f"loading files: {src} {trg}")]


@pytest.mark.parametrize("character, expected", [(False, ("a b", "x y")), (True, ("ab", "xy"))])
def test_ids_pair_to_str_pair(write_corpus, character, expected):
    vocab = wm.Vocab()
    src, trg = write_corpus(["a b"], ["x y"])
    vocab.load_sent_pairs(src, trg, False)
    assert vocab.ids_pair_to_str_pair([0, 1, 2], [0, 1], character) == expected
    with pytest.raises(IndexError):
        vocab.ids_pair_to_str_pair([0, 9], [0], character)


# ---- trainer base ---------------------------------------------------------------------


def test_plain_trainer_cannot_be_constructed():
    with pytest.raises(NotImplementedError):
        wm.Trainer({})


@pytest.mark.parametrize(
    "conf, others, src, trg, character",
    [
        ({"src_path": "a", "trg_path": "b"}, {"character": True}, "a", "b", True),
        ({"src_path": "a"}, {}, None, None, False),
        ({"src_path": "a", "trg_path": "b"}, {"src_path": "c"}, "c", "b", False),
        ({"src_path": None, "trg_path": None}, {}, None, None, False),
        ({"character": 0}, {}, None, None, False),
        ({"character": ""}, {}, None, None, False),
        ({"character": None}, {}, None, None, False),
        ({"character": 1}, {}, None, None, True),
        ({"character": "yes"}, {}, None, None, True),
    ],
)
def test_trainer_reads_its_configuration(conf, others, src, trg, character):
    trainer = Model2Trainer(conf, **others)
    assert (trainer.src_path, trainer.trg_path, trainer.character_based) == (src, trg, character)
    assert type(trainer.model) is Model2 and trainer.sent_pairs is None
    assert trainer.count_cooc_src2trg is None and trainer.count_align_trg2src is None


def test_trainer_configuration_errors():
    with pytest.raises(TypeError):
        Model2Trainer()
    with pytest.raises(TypeError):
        Model2Trainer({}, {})
    with pytest.raises(TypeError):
        Model2Trainer({"src_path": 1, "trg_path": "b"})
    assert Model2Trainer(conf={"src_path": "a", "trg_path": "b"}).src_path == "a"


def test_setup_loads_once_and_logs_sizes(write_corpus, align_log):
    src, trg = write_corpus(["a b", "b c"], ["x y z", "y"])
    trainer = Model1Trainer({"src_path": src, "trg_path": trg})
    trainer.setup()
    pairs = trainer.sent_pairs
    trainer.setup()
    assert trainer.sent_pairs is pairs
    assert [m for name, m in align_log("vak.smt.align.word_models")] == [
        "----",
        "setting up to train/score IBM Models",
        f"loading files: {src} {trg}",
        "source vocabulary size: 4",
        "target vocabulary size: 3",
        "max source length: 3",
        "max target length: 3",
    ]


def test_setup_formats_sizes_with_thousands_separators(write_corpus, align_log):
    src, trg = write_corpus([" ".join(f"w{i}" for i in range(12344))], ["x"])
    Model1Trainer({"src_path": src, "trg_path": trg}).setup()
    assert ("vak.smt.align.word_models", "source vocabulary size: 12,345") in align_log()
    assert ("vak.smt.align.word_models", "max source length: 12,345") in align_log()


def test_setup_without_paths_fails_and_loads_later(write_corpus):
    trainer = Model1Trainer({})
    with pytest.raises(TypeError):
        trainer.setup()
    assert trainer.sent_pairs is None
    trainer.src_path, trainer.trg_path = write_corpus(["a"], ["x"])
    trainer.setup()
    assert trainer.sent_pairs == [([0, 1], [0])]


def test_train_step_without_a_table_only_sets_up(write_corpus):
    trainer = Model1Trainer(dict(zip(("src_path", "trg_path"), write_corpus(["a"], ["x"]))))
    trainer.train_step()
    assert trainer.model.trans_dist is not None and trainer.count_cooc_src2trg is None
    trainer.train_step()
    assert trainer.count_cooc_src2trg is not None


# ---- model base: entropy and scores --------------------------------------------------------


class ScriptedModel(wm.Model):
    """A model whose pair entropy is the first target id (a Python override)."""

    def calc_pair_entropy(self, src_sent, trg_sent, normalize):
        if trg_sent[0] < 0:
            raise RuntimeError("bad pair")
        return float(trg_sent[0])


def test_new_model_has_an_empty_vocabulary_and_no_tables():
    model = wm.Model()
    assert isinstance(model.vocab, wm.Vocab) and len(model.vocab.src) == 0
    assert model.trans_dist is None and model.align_dist is None
    assert isinstance(Model1(), wm.Model) and isinstance(Model2(), Model1)


def test_entropy_mean_is_kept_in_single_precision():
    entropy = ScriptedModel().calc_entropy([([0, 1], [1]), ([0, 1], [2]), ([0, 1], [4])])
    assert entropy == 2.3333332538604736


@pytest.mark.parametrize(
    "model, pairs, error",
    [
        (wm.Model(), [([0, 1], [0])], NotImplementedError),
        (ScriptedModel(), [], ZeroDivisionError),
        (ScriptedModel(), None, TypeError),
        (ScriptedModel(), [([0, 1], [0], [0])], ValueError),
        (ScriptedModel(), [(([0, 1]), (0,))], TypeError),
    ],
)
def test_entropy_failures(model, pairs, error, align_log):
    with pytest.raises(error) as info:
        model.calc_entropy(pairs)
    if error is ZeroDivisionError:
        assert str(info.value) == "float division"
    assert align_log()[0] == ("vak.smt.align.word_models", "calculating entropy")


@pytest.mark.parametrize("character", [False, True])
def test_scores_file_has_one_line_per_pair(tmp_path, character, align_log):
    out = tmp_path / "scores.txt"
    ScriptedModel().calc_and_save_scores(str(out), [([0, 1], [2]), ([0, 1], [0]), ([0, 1], [7])], character)
    assert out.read_text() == "2.0\n0.0\n7.0\n"
    assert align_log() == [
        ("vak.smt.align.word_models", f"calculating and storing alignment scores into file: {out}")
    ]


def test_scores_failure_is_reported_and_ignored(tmp_path, ignored_errors):
    out = tmp_path / "scores.txt"
    assert ScriptedModel().calc_and_save_scores(str(out), [([0, 1], [3]), ([0, 1], [-1])], False) is None
    assert out.read_text() == "3.0\n"
    ((name, error),) = ignored_errors
    assert name == "vak.smt.align.word_models.Model.calc_and_save_scores"
    assert str(error) == "bad pair"


def test_ignored_report_reaches_standard_error(run_python, tmp_path):
    result = run_python(
        "import vak.smt.align.word_models as wm\n"
        f"wm.Model().calc_and_save_scores({str(tmp_path / 's.txt')!r}, [([0, 1], [0])], False)\n"
        "print('returned')\n"
    )
    assert result.stdout == "returned\n"
    assert "Exception ignored in: 'vak.smt.align.word_models.Model.calc_and_save_scores'" in result.stderr
    assert "NotImplementedError" in result.stderr
    assert (tmp_path / "s.txt").read_text() == ""


def test_scores_file_repr_of_kernel_entropies(write_corpus, tmp_path):
    trainer = Model1Trainer(dict(zip(("src_path", "trg_path"), write_corpus(["a b", "b", "c a"], ["x", "y x", "z"]))))
    trainer.setup()
    Model1Trainer.train_step(trainer)
    out = tmp_path / "scores.txt"
    trainer.model.calc_and_save_scores(str(out), trainer.sent_pairs, False)
    expected = [repr(trainer.model.calc_pair_entropy(s, t, True)) for s, t in trainer.sent_pairs]
    assert out.read_text().split("\n") == expected + [""]

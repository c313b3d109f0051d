"""The three alignment modules import in any order, and a load that failed
halfway can be repeated. Each case runs in a fresh interpreter: import
effects last for the whole process."""

import pytest

from commands_helpers import run_code, write_corpus

MODULES = ["vak.smt.align.word_models", "vak.smt.align.word_model1", "vak.smt.align.word_model2"]

TRAIN_AFTER_IMPORTS = r"""
import importlib, sys
for name in ORDER:
    importlib.import_module(name)
assert all(name in sys.modules for name in %r), sorted(sys.modules)
from vak.smt.align import word_models, word_model1, word_model2
assert issubclass(word_model2.Model2Trainer, word_model1.Model1Trainer)
assert issubclass(word_model1.Model1Trainer, word_models.Trainer)
assert word_models.train_word_models(
    {"src_path": "corpus.en", "trg_path": "corpus.es", "save_trans_path": "trans.txt", "iteration_limit": 2}
) is True
print(open("trans.txt", encoding="utf-8").read().count("\n"))
""" % (MODULES,)


@pytest.mark.parametrize(
    "order",
    [
        ["vak.smt.align.word_model1", "vak.smt.align.word_models"],
        ["vak.smt.align.word_model2", "vak.smt.align.word_models"],
        ["vak.smt.align.word_model1", "vak.smt.align.word_model2"],
        ["vak.smt.align.word_models"],
    ],
    ids=["model1-first", "model2-first", "model1-then-model2", "word_models-first"],
)
def test_any_import_order_loads_all_three_and_trains(tmp_path, order):
    write_corpus(tmp_path)
    result = run_code("ORDER = %r\n" % order + TRAIN_AFTER_IMPORTS, tmp_path)
    assert result.returncode == 0, result.stderr
    assert int(result.stdout.split()[-1]) > 0


@pytest.mark.parametrize("first", MODULES)
def test_an_import_that_failed_halfway_can_be_repeated(tmp_path, first):
    # The configuration module is made unimportable, so the load fails after
    # the classes of word_models have been registered.
    code = (
        "import importlib, sys\n"
        "sys.modules['vak.common.config'] = None\n"
        "try:\n"
        "    importlib.import_module(%r)\n"
        "except ImportError:\n"
        "    pass\n"
        "else:\n"
        "    raise SystemExit('the import should have failed')\n"
        "del sys.modules['vak.common.config']\n"
        "from vak.smt.align import word_models, word_model2\n"
        "trainer = word_model2.Model2Trainer({'src_path': None, 'trg_path': None})\n"
        "assert isinstance(trainer.model.vocab, word_models.Vocab)\n"
        "print('ok')\n" % first
    )
    result = run_code(code, tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "ok"

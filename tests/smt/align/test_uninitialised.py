"""Alignment objects made without their initialiser, and allocation failures.

`T.__new__(T)` makes an instance of an alignment class without its C++
object; every method and property of it then raises TypeError, and so does
every use of such an object put into another's field. Running out of memory
in a call is a MemoryError. Each case runs in a fresh interpreter, since a
failure would be a crash."""

import pytest

TYPES = [
    ("vak.smt.align.word_models", "Vocab"),
    ("vak.smt.align.word_models", "Model"),
    ("vak.smt.align.word_models", "Trainer"),
    ("vak.smt.align.word_model1", "Model1"),
    ("vak.smt.align.word_model1", "Model1Trainer"),
    ("vak.smt.align.word_model2", "Model2"),
    ("vak.smt.align.word_model2", "Model2Trainer"),
]

SWEEP = r"""
import importlib, sys
import numpy as np
import vak.smt.align.word_models
cls = getattr(importlib.import_module(sys.argv[1]), sys.argv[2])
ARGUMENTS = [(), (0,), ("a",), (None,), ([],), (np.zeros((2, 2)),), ("out", 0.1), ("out", 0.1, 5),
             ("a", "b", False), ([0, 1], [0], True)]
NOT_INITIALISED = "object is not initialised (its __init__ was not called)"
for name in sorted(n for n in dir(cls) if not n.startswith("__")):
    kind = type(getattr(cls, name)).__name__
    for arguments in ARGUMENTS:
        obj = cls.__new__(cls)
        try:
            if kind == "property":
                if arguments:
                    setattr(obj, name, arguments[0])
                else:
                    getattr(obj, name)
            else:
                getattr(obj, name)(*arguments)
        except TypeError as error:
            # Either the arguments do not fit, or the object is refused.
            if NOT_INITIALISED not in str(error) and "incompatible function arguments" not in str(error):
                raise
        else:
            raise AssertionError("%s.%s%r ran on an object without its C++ value" % (cls.__name__, name, arguments))
print("swept")
"""


@pytest.mark.parametrize("module, name", TYPES, ids=[name for _, name in TYPES])
def test_every_method_and_property_of_a_new_object_raises(run_python, module, name):
    result = run_python(SWEEP.replace("sys.argv[1]", repr(module)).replace("sys.argv[2]", repr(name)))
    assert result.returncode == 0 and result.stdout == "swept\n", result.stderr[-3000:]


@pytest.mark.parametrize(
    "setup, call",
    [
        ("v = wm.Vocab.__new__(wm.Vocab)", "v.init()"),
        ("v = wm.Vocab.__new__(wm.Vocab)", "v.load_sent_pairs('c.src', 'c.trg', False)"),
        ("m = wm.Model(); m.vocab = wm.Vocab.__new__(wm.Vocab)", "m.vocab.src"),
        ("m = wm.Model(); m.vocab = wm.Vocab.__new__(wm.Vocab)", "wm.Model.save_trans_dist(m, 'out', 0.1, 5)"),
        ("t = Model2Trainer({}); t.model = Model2.__new__(Model2)", "t.setup()"),
        ("t = Model2Trainer({}); t.model = Model2.__new__(Model2)", "t.save_trans_dist('out', 0.1, 5)"),
        ("t = Model2Trainer({}); t.model = Model2.__new__(Model2)", "Model1Trainer.train(t, 1)"),
        ("t = Model2Trainer({'src_path': 'c.src', 'trg_path': 'c.trg'}); "
         "t.model.vocab = wm.Vocab.__new__(wm.Vocab)", "t.setup()"),
    ],
)
def test_half_made_objects_in_fields_raise_when_used(run_python, setup, call):
    code = (
        "import vak.smt.align.word_models as wm\n"
        "from vak.smt.align.word_model1 import Model1, Model1Trainer\n"
        "from vak.smt.align.word_model2 import Model2, Model2Trainer\n"
        "open('c.src', 'w').write('a b\\n'); open('c.trg', 'w').write('x\\n')\n"
        f"{setup}\n"
        "try:\n"
        f"    {call}\n"
        "except TypeError as error:\n"
        "    print(error)\n"
    )
    result = run_python(code, env={"VAK_QUIET": "1"})
    assert result.returncode == 0, result.stderr[-3000:]
    assert "object is not initialised (its __init__ was not called)" in result.stdout + result.stderr


@pytest.mark.parametrize("name", ["Vocab", "Model", "Model2Trainer"])
def test_a_subclass_that_skips_or_fails_its_initialiser(run_python, name):
    code = (
        "import vak.smt.align.word_models as wm\n"
        "from vak.smt.align.word_model2 import Model2Trainer\n"
        f"base = getattr(wm, {name!r}, None) or Model2Trainer\n"
        "class Skip(base):\n"
        "    def __init__(self, *args):\n"
        "        pass\n"
        "class Fail(base):\n"
        "    def __init__(self, *args):\n"
        "        raise ValueError('no')\n"
        "for make in (Skip, Fail):\n"
        "    try:\n"
        "        make({})\n"
        "    except (TypeError, ValueError) as error:\n"
        "        print(type(error).__name__)\n"
        "obj = Skip.__new__(Skip)\n"
        "try:\n"
        "    obj.init()\n"
        "except TypeError as error:\n"
        "    print(error)\n"
        "import gc; gc.collect()\n"
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-3000:]
    assert result.stdout.splitlines() == ["TypeError", "ValueError",
                                          "Skip object is not initialised (its __init__ was not called)"]


ALLOCATION = r"""
import resource, sys
import numpy as np
import vak.smt.align.word_models as wm
from vak.smt.align.word_model1 import Model1
sys.unraisablehook = lambda report: print(type(report.exc_value).__name__)
model = Model1()
model.vocab.src.append("a")
model.vocab.trg.append("x")
model.trans_dist = np.full((3, 3), 0.5)
# One pair of 30,000 x 30,000 links: its cell plan alone needs 3.6 GB.
pairs = [([0, 1, 2] * 10000, [0, 1, 2] * 10000)]
limit = 2 << 30
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    CALL
except MemoryError:
    print("MemoryError")
"""


@pytest.mark.parametrize(
    "call",
    [
        "model.calc_entropy(pairs)",
        "model.calc_and_save_scores('out', pairs, False)",
    ],
)
def test_allocation_failures_are_memory_errors(run_python, call):
    # A failure of the score writer is reported as ignored.
    result = run_python(ALLOCATION.replace("CALL", call), env={"VAK_QUIET": "1"})
    assert result.returncode == 0, result.stderr[-3000:]
    assert result.stdout == "MemoryError\n"


def test_c_level_matrix_helper_out_of_memory(run_python):
    # sub_matrix is called through its C-level table entry, as the model
    # modules call it: the failure comes back as MemoryError.
    code = r"""
import ctypes, resource
import numpy as np
import vak.smt.align.word_models as wm
capsule = wm.__capi__["sub_matrix"]
ctypes.pythonapi.PyCapsule_GetName.restype = ctypes.c_char_p
ctypes.pythonapi.PyCapsule_GetName.argtypes = [ctypes.py_object]
ctypes.pythonapi.PyCapsule_GetPointer.restype = ctypes.c_void_p
ctypes.pythonapi.PyCapsule_GetPointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
pointer = ctypes.pythonapi.PyCapsule_GetPointer(capsule, ctypes.pythonapi.PyCapsule_GetName(capsule))
sub_matrix = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.py_object, ctypes.py_object)(pointer)
ids = list(range(2)) * 40000
limit = 2 << 30
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    sub_matrix(np.ones((2, 2)), ids, ids)  # an 80,000 x 80,000 block: 51 GB
except MemoryError:
    print("MemoryError")
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-3000:]
    assert result.stdout == "MemoryError\n"

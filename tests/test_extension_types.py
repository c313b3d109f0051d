"""Every public class of every extension module survives misuse.

An object made by ``T.__new__(T)`` without its initialiser, and every public
method or property of it called with no argument or with one plain argument,
must end in a result or a Python exception: never a signal. The classes are
found by walking the package, so a new type is covered as soon as it exists.
Each class runs in a fresh interpreter, so one crash names its class.
"""
import importlib
import os
import subprocess
import sys

import pytest

import vak


def extension_module_names():
    root = os.path.dirname(vak.__path__[0])
    names = []
    for folder, _, entries in os.walk(vak.__path__[0]):
        for entry in entries:
            if entry.endswith(".so") and not entry.startswith("libvak"):
                relative = os.path.relpath(os.path.join(folder, entry.split(".")[0]), root)
                names.append(relative.replace(os.sep, "."))
    # The model modules bind the types word_models makes, so they load after it.
    return sorted(names, key=lambda name: (name.endswith(("word_model1", "word_model2")), name))


def public_classes():
    found = []
    for name in extension_module_names():
        module = importlib.import_module(name)
        for attr, value in sorted(vars(module).items()):
            if attr.startswith("_") or not isinstance(value, type):
                continue
            # A class bound from another module is swept with that module.
            if getattr(value, "__module__", None) != name:
                continue
            found.append((name, attr))
    return found


SWEEP_SCRIPT = r"""
import importlib, sys
for name in MODULE_ORDER:
    importlib.import_module(name)
module = importlib.import_module(sys.argv[1])
cls = getattr(module, sys.argv[2])

def step(text):
    sys.__stderr__.write("step: %s\n" % text)
    sys.__stderr__.flush()

def attempt(text, function, *args):
    step(text)
    try:
        return function(*args)
    except BaseException:
        return None

PLAIN_ARGUMENTS = (0, 1, -1, "a", "", b"a", None, 0.5, [], ("a",))
OPERATIONS = [
    ("str", str), ("repr", repr), ("len", len), ("bool", bool), ("hash", hash),
    ("iter+next", lambda o: next(iter(o))), ("list", lambda o: list(iter(o))[:3]),
    ("contains", lambda o: "a" in o), ("getitem 0", lambda o: o[0]), ("getitem a", lambda o: o["a"]),
    ("setitem a", lambda o: o.__setitem__("a", 1)), ("delitem a", lambda o: o.__delitem__("a")),
    ("enter", lambda o: o.__enter__()), ("exit", lambda o: o.__exit__(None, None, None)),
    ("eq", lambda o: o == o), ("lt", lambda o: o < o), ("copy", lambda o: __import__("copy").copy(o)),
    ("dir", dir), ("vars", vars), ("call", lambda o: o()),
    ("deepcopy", lambda o: __import__("copy").deepcopy(o)),
] + [("pickle %d" % protocol, lambda o, p=protocol: __import__("pickle").dumps(o, p)) for protocol in range(6)]

def fresh():
    try:
        return cls.__new__(cls)
    except BaseException:
        return None

def sweep_object(obj):
    if obj is None:
        return
    for text, operation in OPERATIONS:
        attempt("%s(obj)" % text, operation, obj)
    names = [n for n in dir(cls) if not n.startswith("_")] + ["__init__"]
    for attr in names:
        target = attempt("getattr %s" % attr, getattr, obj, attr)
        if not callable(target):
            continue
        attempt("%s()" % attr, target)
        for argument in PLAIN_ARGUMENTS:
            # Each call gets an object in its initial state, and the object
            # the earlier calls left behind is used as well.
            again = fresh()
            if again is not None:
                bound = attempt("getattr %s (fresh)" % attr, getattr, again, attr)
                if callable(bound):
                    attempt("fresh.%s(%r)" % (attr, argument), bound, argument)
                del again
            attempt("%s(%r)" % (attr, argument), target, argument)
    for attr in [n for n in dir(cls) if not n.startswith("_")]:
        attempt("setattr %s None" % attr, setattr, obj, attr, None)
        attempt("delattr %s" % attr, delattr, obj, attr)
    sweep_again = [operation for text, operation in OPERATIONS if text in ("str", "repr", "len", "iter+next")]
    for operation in sweep_again:
        attempt("after setattr", operation, obj)

step("new")
sweep_object(fresh())

# A script-level subclass whose initialiser never reaches the base's, and one
# whose initialiser fails, so the half-made object is freed at once.
def subclass(body):
    try:
        return type("Sub" + cls.__name__, (cls,), {"__init__": body})
    except BaseException:
        return None

def skip_init(self, *args, **kwargs):
    pass

def fail_init(self, *args, **kwargs):
    raise ValueError("initialiser failed")

Sub = subclass(skip_init)
if Sub is not None:
    cls = Sub
    sweep_object(attempt("Sub()", Sub))
    sweep_object(attempt("Sub('a')", Sub, "a"))
Failing = subclass(fail_init)
if Failing is not None:
    attempt("Failing()", Failing)
    attempt("Failing('a')", Failing, "a")
step("collect")
import gc
gc.collect()
print("swept")
"""


@pytest.mark.parametrize("module_name, class_name", public_classes(), ids=lambda value: value)
def test_uninitialised_object_never_kills_the_interpreter(tmp_path, module_name, class_name):
    script = tmp_path / "sweep.py"
    script.write_text(SWEEP_SCRIPT.replace("MODULE_ORDER", repr(extension_module_names())))
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    for key in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET"):
        env.pop(key, None)
    result = subprocess.run([sys.executable, str(script), module_name, class_name], cwd=str(tmp_path),
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120, env=env)
    last_step = [line for line in result.stderr.splitlines() if line.startswith("step: ")][-1:]
    assert result.returncode == 0 and result.stdout.endswith("swept\n"), (
        "status %d at %s\n%s" % (result.returncode, last_step, result.stderr[-3000:]))

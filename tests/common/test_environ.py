"""Environment-variable layers: vak.common.environ.

Layers write through to the process environment and the layer stack is
process-wide, so almost everything runs in a fresh interpreter.
"""
import json
import textwrap

import pytest

PRELUDE = """\
import json, logging, os, sys
logging.basicConfig(level=logging.DEBUG, stream=sys.stdout,
                    format="%(levelname)s %(name)s %(message)s")
from vak.common import environ
from vak.common.environ import StackHolder, get_env, push
def out(value):
    print("RESULT " + json.dumps(value))
"""


def run_env(run_python, code, env=None):
    """Run `code` after PRELUDE; return (log lines, results passed to out())."""
    proc = run_python(PRELUDE + textwrap.dedent(code), env=env)
    assert proc.returncode == 0, proc.stderr
    logs, results = [], []
    for line in proc.stdout.splitlines():
        if line.startswith("RESULT "):
            results.append(json.loads(line[len("RESULT "):]))
        else:
            logs.append(line)
    return logs, results


@pytest.mark.parametrize(
    "code, expected",
    [
        # found nowhere: the caller's default, whatever `system` says
        ("out([get_env('VAK_T_ABSENT'), get_env('VAK_T_ABSENT', 'd'),"
         " get_env('VAK_T_ABSENT', 'd', False)])", [None, "d", "d"]),
        # system false ignores the process environment entirely
        ("out([get_env('VAK_T_SYS'), get_env('VAK_T_SYS', 'd', system=False)])", ["sys", "d"]),
        # the newer live layer wins, even when the older one wrote last
        ("a = StackHolder(); b = StackHolder(); b.set('VAK_T_SYS', 'new');"
         " a.set('VAK_T_SYS', 'old'); out(get_env('VAK_T_SYS'))", "new"),
        # a cleared layer is seen through to older layers and the process
        ("a = StackHolder(); a.set('VAK_T_X', 'older'); b = StackHolder();"
         " b.set('VAK_T_X', 'newer'); b.set('VAK_T_SYS', 'layer'); b.clear();"
         " out([get_env('VAK_T_X'), get_env('VAK_T_SYS')])", ["older", "sys"]),
        # a layer that does not write through is still read by get_env,
        # None values included
        ("a = StackHolder(False); a.set('VAK_T_N', None); a.set('VAK_T_SYS', 'layer');"
         " out([get_env('VAK_T_N', 'd'), get_env('VAK_T_SYS'), os.environ['VAK_T_SYS']])",
         [None, "layer", "sys"]),
        # get reads this holder's own layer only
        ("a = StackHolder(); a.set('VAK_T_X', '1'); b = StackHolder();"
         " out([b.get('VAK_T_X'), b.get('VAK_T_SYS', None), a.get('VAK_T_X')])",
         ["", None, "1"]),
    ],
)
def test_get_env_looks_through_layers_newest_first(run_python, code, expected):
    _, results = run_env(run_python, code, env={"VAK_T_SYS": "sys"})
    assert results == [expected]


def test_every_initialised_holder_adds_a_layer_for_good(run_python):
    _, results = run_env(run_python, """
        first = StackHolder()
        first.set("VAK_T_X", "1")
        out([first.level, first.affect_system])
        first.clear()
        del first
        second = StackHolder(affect_system=0)
        out([second.level, second.affect_system, environ.env_stack])
        # a second __init__ on a live holder opens a new layer and drops the
        # old undo records without applying them
        second.__init__(True)
        second.set("VAK_T_Y", "kept")
        second.__init__(True)
        second.clear()
        out([second.level, second.affect_system, environ.env_stack, second.get("VAK_T_Y"),
             os.environ.get("VAK_T_Y")])
    """)
    assert results == [
        [1, True],
        [2, False, [{}, {}]],
        [4, True, [{}, {}, {"VAK_T_Y": "kept"}, {}], "", "kept"],
    ]


def test_layer_without_write_through_leaves_the_process_alone(run_python):
    logs, results = run_env(run_python, """
        h = StackHolder(False)
        h.set("VAK_T_SYS", "layer")
        h.set("VAK_T_NEW", "layer")
        out([os.environ.get("VAK_T_SYS"), os.environ.get("VAK_T_NEW")])
        h.clear()
        out([h.get("VAK_T_SYS", None), os.environ.get("VAK_T_SYS")])
    """, env={"VAK_T_SYS": "sys"})
    assert results == [["sys", None], [None, "sys"]]
    assert not [line for line in logs if "setting" in line or "record back" in line]


@pytest.mark.parametrize(
    "initial, expected_logs",
    [
        (None, ["DEBUG vak.common.environ record back VAK_T_A='1' to env",
                "DEBUG vak.common.environ unset key from env: VAK_T_A"]),
        ("orig", ["DEBUG vak.common.environ record back VAK_T_A='1' to env",
                  "DEBUG vak.common.environ record back VAK_T_A='orig' to env"]),
    ],
)
def test_clear_undoes_writes_newest_first(run_python, initial, expected_logs):
    env = {"VAK_T_A": initial} if initial is not None else None
    logs, results = run_env(run_python, """
        h = StackHolder()
        h.set("VAK_T_A", "1")
        h.set("VAK_T_A", "2")
        out(os.environ["VAK_T_A"])
        print("-- clear")
        h.clear()
        out([os.environ.get("VAK_T_A"), h.get("VAK_T_A", None), environ.env_stack])
    """, env=env)
    assert results[0] == "2"
    assert results[1] == [initial, None, [{}]]
    after_clear = logs[logs.index("-- clear") + 1:]
    assert after_clear[:2] == expected_logs
    assert "DEBUG vak.common.environ setting VAK_T_A='1' in env" in logs


def test_unset_restores_one_variable_and_keeps_the_others(run_python):
    _, results = run_env(run_python, """
        h = StackHolder()
        h.set("VAK_T_A", "a1")
        h.set("VAK_T_B", "b1")
        h.set("VAK_T_A", "a2")
        h.unset("VAK_T_A")
        out([os.environ.get("VAK_T_A"), os.environ.get("VAK_T_B"),
             h.get("VAK_T_A", None), h.get("VAK_T_B")])
        h.unset("VAK_T_NEVER_SET")
        h.clear()
        out([os.environ.get("VAK_T_A"), os.environ.get("VAK_T_B")])
    """, env={"VAK_T_A": "a0"})
    assert results == [["a0", "b1", None, "b1"], ["a0", None]]


def test_failed_removal_is_logged_and_clear_goes_on(run_python):
    logs, results = run_env(run_python, """
        h = StackHolder()
        h.set("VAK_T_GONE", "1")
        h.set("VAK_T_SYS", "2")
        del os.environ["VAK_T_GONE"]   # removed behind the holder's back
        h.clear()
        out([os.environ.get("VAK_T_SYS"), h.get("VAK_T_SYS", None)])
    """, env={"VAK_T_SYS": "sys"})
    assert results == [["sys", None]]
    error_at = logs.index("ERROR vak.common.environ 'VAK_T_GONE'")
    assert logs[error_at + 1].startswith("Traceback")


@pytest.mark.parametrize(
    "make_unavailable",
    ["environ.os = None", "saved = dict(os.environ); os.environ.clear()"],
)
def test_clear_skips_the_process_when_it_is_unavailable(run_python, make_unavailable):
    _, results = run_env(run_python, f"""
        h = StackHolder()
        h.set("VAK_T_A", "1")
        h.set("VAK_T_SYS", "2")
        {make_unavailable}
        h.clear()
        out([dict(h_layer) for h_layer in environ.env_stack])
        import os as real_os
        out([real_os.environ.get("VAK_T_A"), real_os.environ.get("VAK_T_SYS")])
    """, env={"VAK_T_SYS": "sys"})
    assert results[0] == [{}]
    # nothing was written back or removed
    if "clear()" in make_unavailable:
        assert results[1] == [None, None]
    else:
        assert results[1] == ["1", "2"]


def test_push_sets_keywords_as_text(run_python):
    _, results = run_env(run_python, """
        class Sub(StackHolder):
            pass
        a = push(VAK_T_DEBUG=1, VAK_T_NONE=None, VAK_T_TRUE=True)
        out([a.get("VAK_T_DEBUG"), a.get("VAK_T_NONE"), a.get("VAK_T_TRUE"),
             os.environ["VAK_T_DEBUG"], a.level])
        empty = push()
        out([type(empty).__name__, empty.level, environ.env_stack[-1]])
        by_keyword = push(Class=Sub, VAK_T_Z="z")
        out([type(push(Sub)).__name__, type(by_keyword).__name__,
             get_env("VAK_T_Z"), "Class" in environ.env_stack[by_keyword.level - 1]])
        errors = []
        for call in (lambda: push(Sub, Sub), lambda: push(Sub, Class=Sub)):
            try:
                call()
            except TypeError:
                errors.append("TypeError")
        out(errors)
    """)
    assert results == [
        ["1", "None", "True", "1", 1],
        ["StackHolder", 2, {}],
        ["Sub", "Sub", "z", False],
        ["TypeError", "TypeError"],
    ]


def test_with_block_restores_the_environment_and_propagates(run_python):
    logs, results = run_env(run_python, """
        try:
            with StackHolder() as h:
                h.set("VAK_T_SYS", "inside")
                h.set("VAK_T_NEW", "inside")
                out([os.environ["VAK_T_SYS"], get_env("VAK_T_NEW")])
                raise KeyError("boom")
        except KeyError as error:
            out(str(error))
        out([os.environ.get("VAK_T_SYS"), os.environ.get("VAK_T_NEW"), get_env("VAK_T_NEW")])
    """, env={"VAK_T_SYS": "sys"})
    assert results == [["inside", "inside"], "'boom'", ["sys", None, None]]
    assert "DEBUG vak.common.environ entering environ stack" in logs
    assert "DEBUG vak.common.environ exiting from environ stack" in logs


@pytest.mark.parametrize("first_cleared, expected", [("outer", "1"), ("inner", "sys")])
def test_two_holders_writing_one_variable(run_python, first_cleared, expected):
    # Cleared in reverse order of creation (as nested blocks do) the variable
    # comes back exactly; cleared in creation order it keeps what the first
    # holder wrote, since each record holds the value current at its write.
    _, results = run_env(run_python, f"""
        outer = StackHolder(); outer.set("VAK_T_SYS", "1")
        inner = StackHolder(); inner.set("VAK_T_SYS", "2")
        order = [outer, inner] if "{first_cleared}" == "outer" else [inner, outer]
        for holder in order:
            holder.clear()
        out(os.environ.get("VAK_T_SYS"))
    """, env={"VAK_T_SYS": "sys"})
    assert results == [expected]


def test_destruction_clears_through_a_redefined_clear(run_python):
    logs, results = run_env(run_python, """
        class Loud(StackHolder):
            def clear(self):
                print("Loud.clear")
                super().clear()
        h = Loud()
        h.set("VAK_T_NEW", "1")
        del h
        out(os.environ.get("VAK_T_NEW"))
        with Loud() as h2:
            pass
        # explicit clear() on the base class runs the body only
        StackHolder.clear(h2)
        plain = StackHolder()
        plain.set("VAK_T_NEW", "2")
        del plain
        out(os.environ.get("VAK_T_NEW"))
        print("-- end")
    """)
    assert results == [None, None]
    logs = logs[:logs.index("-- end")]
    assert logs.count("Loud.clear") == 2  # destruction of h, exit of h2
    assert logs.count("DEBUG vak.common.environ deallocating environ stack") == 2


def test_destruction_errors_are_reported_not_raised(run_python):
    proc = run_python(PRELUDE + textwrap.dedent("""
        class Broken(StackHolder):
            def clear(self):
                raise RuntimeError("clear failed")
        h = Broken()
        try:
            raise ValueError("pending")
        except ValueError:
            del h
            out(repr(sys.exc_info()[1]))
        out("alive")
    """))
    assert proc.returncode == 0
    assert 'RESULT "ValueError(\'pending\')"' in proc.stdout
    assert "RESULT \"alive\"" in proc.stdout
    assert "Exception ignored" in proc.stderr and "clear failed" in proc.stderr


@pytest.mark.parametrize(
    "call, message",
    [
        ("h.set(1, 'x')", "Argument 'key' has incorrect type (expected str, got int)"),
        ("h.set('VAK_T_A', 1)", "Argument 'value' has incorrect type (expected str, got int)"),
        ("h.set(key=Text('VAK_T_A'), value='x')",
         "Argument 'key' has incorrect type (expected str, got Text)"),
        ("h.get(b'VAK_T_A')", "Argument 'key' has incorrect type (expected str, got bytes)"),
        ("h.get('VAK_T_A', 0)", "Argument 'default' has incorrect type (expected str, got int)"),
        ("h.unset(1.5)", "Argument 'key' has incorrect type (expected str, got float)"),
    ],
)
def test_argument_types_are_checked_before_anything_changes(run_python, call, message):
    _, results = run_env(run_python, f"""
        class Text(str):
            pass
        h = StackHolder()
        try:
            {call}
        except TypeError as error:
            out([str(error), dict(environ.env_stack[-1]), os.environ.get("VAK_T_A")])
    """)
    assert results == [[message, {}, None]]


def test_none_value_with_write_through(run_python):
    # The process environment refuses None after the undo record is taken;
    # clearing then reports that removing the never-written variable failed.
    logs, results = run_env(run_python, """
        h = StackHolder()
        try:
            h.set("VAK_T_A", None)
        except TypeError:
            out("refused")
        out([h.get("VAK_T_A", "absent"), "VAK_T_A" in os.environ])
        h.clear()
        try:
            h.set(None, "x")
        except TypeError:
            out("refused key")
    """)
    assert results == ["refused", ["absent", False], "refused key"]
    assert "ERROR vak.common.environ 'VAK_T_A'" in logs


def test_safe_debug_print_swallows_logger_errors(run_python):
    _, results = run_env(run_python, """
        class Broken:
            def debug(self, msg):
                raise RuntimeError(msg)
        environ.logger = Broken()
        h = StackHolder()          # logs through _safe_debug_print: swallowed
        h.set("VAK_T_A", "1")
        h.clear()
        out([environ._safe_debug_print("x"), os.environ.get("VAK_T_A")])
        try:
            h.__enter__()          # logs directly: the error propagates
        except RuntimeError as error:
            out(str(error))
    """)
    assert results == [[None, None], "entering environ stack"]


def test_docstrings_of_get_and_set():
    from vak.common.environ import StackHolder

    assert StackHolder.get.__doc__.startswith("Get configuration")
    assert ":param default: default variable" in StackHolder.get.__doc__
    assert StackHolder.set.__doc__.startswith("Set new configuration")
    assert "value of variable (must be string)" in StackHolder.set.__doc__


CAPI_PRELUDE = """
import ctypes
capsule = environ.__capi__["StackHolder"]
ctypes.pythonapi.PyCapsule_GetPointer.restype = ctypes.c_void_p
ctypes.pythonapi.PyCapsule_GetPointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
api = ctypes.pythonapi.PyCapsule_GetPointer(capsule, b"struct vak::environ::StackHolderApi")
slots = (ctypes.c_void_p * 5).from_address(api)
obj = ctypes.py_object
clear = ctypes.PYFUNCTYPE(obj, obj, ctypes.c_int)(slots[1])
get = ctypes.PYFUNCTYPE(obj, obj, obj, ctypes.c_int, ctypes.c_void_p)(slots[2])
set_ = ctypes.PYFUNCTYPE(obj, obj, obj, obj, ctypes.c_int)(slots[3])
unset = ctypes.PYFUNCTYPE(obj, obj, obj, ctypes.c_int)(slots[4])
"""


def test_operation_table_honours_redefinitions_unless_told_to_skip(run_python):
    _, results = run_env(run_python, CAPI_PRELUDE + textwrap.dedent("""
        out(slots[0] == id(StackHolder))
        class Sub(StackHolder):
            def get(self, key, default=''):
                return "sub:" + key
            def set(self, key, value):
                StackHolder.set(self, key, value.upper())
        h = Sub()
        set_(h, "VAK_T_A", "low", 0)
        set_(h, "VAK_T_B", "low", 1)
        out([get(h, "VAK_T_A", 0, None), get(h, "VAK_T_A", 1, None),
             get(h, "VAK_T_MISSING", 1, None), os.environ["VAK_T_B"]])
        unset(h, "VAK_T_A", 1)
        out(os.environ.get("VAK_T_A"))
        class BadGet(StackHolder):
            def get(self, key, default=''):
                return 42
        try:
            get(BadGet(), "k", 0, None)
        except TypeError as error:
            out(str(error))
        clear(h, 1)
        out(os.environ.get("VAK_T_B"))
    """))
    assert results == [
        True,
        ["sub:VAK_T_A", "LOW", "", "low"],
        None,
        "Expected str, got int",
        None,
    ]


def test_holder_whose_constructor_never_ran_fails_cleanly(run_python):
    proc = run_python(PRELUDE + textwrap.dedent("""
        errors = []
        bare = StackHolder.__new__(StackHolder)
        for call in (lambda: bare.get("k"), lambda: bare.set("k", "v"), lambda: bare.clear(),
                     lambda: bare.level, lambda: StackHolder(True, True)):
            try:
                call()
            except TypeError:
                errors.append("TypeError")
        del bare
        out(errors)
    """))
    assert proc.returncode == 0, proc.stderr
    assert 'RESULT ["TypeError", "TypeError", "TypeError", "TypeError", "TypeError"]' in proc.stdout
    assert "never initialised" in proc.stderr   # reported at destruction, not raised

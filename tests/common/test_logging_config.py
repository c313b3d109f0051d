"""Scoped logging configuration: LoggingConfig and using_config.

A block writes VAK_DEBUG / VAK_QUIET into the process environment and sets
logger levels, so every case runs in a fresh interpreter.
"""
import json
import textwrap

import pytest

PRELUDE = """\
import json, logging, os, sys
from vak.common import logging as vlog
def out(value):
    print("RESULT " + json.dumps(value))
def level(logger):
    return logging.getLevelName(logger.level)
"""


def run_ok(run_python, code, env=None):
    proc = run_python(PRELUDE + textwrap.dedent(code), env=env)
    assert proc.returncode == 0, proc.stderr
    return proc


def results_of(proc):
    return [json.loads(line[len("RESULT "):]) for line in proc.stdout.splitlines()
            if line.startswith("RESULT ")]


@pytest.mark.parametrize(
    "env, before",
    [({}, [None, "INFO"]), ({"VAK_DEBUG": "keep"}, ["keep", "DEBUG"])],
)
def test_debug_block_sets_and_restores_variable_and_level(run_python, env, before):
    proc = run_ok(run_python, """
        log = vlog.getColorLogger("vak.cmd")
        out([os.environ.get("VAK_DEBUG"), level(log)])
        config = vlog.using_config(log, debug=True)
        out([os.environ.get("VAK_DEBUG"), level(log)])   # applied before the block
        with config as entered:
            out([entered is config, os.environ.get("VAK_DEBUG"), vlog.get_debug_status()])
        out([os.environ.get("VAK_DEBUG"), level(log)])
    """, env=env)
    assert results_of(proc) == [before, ["1", "DEBUG"], [True, "1", True], before]


@pytest.mark.parametrize(
    "env, debug, quiet, inside",
    [
        ({"QUIET": "1"}, True, None, ["ERROR", "1", None]),        # quiet wins
        ({}, None, True, ["ERROR", None, "1"]),
        ({"QUIET": "1"}, None, False, ["INFO", None, "0"]),       # "0" shadows QUIET
        ({"DEBUG": "1"}, False, None, ["INFO", "0", None]),
        ({"DEBUG": "1"}, 0, None, ["INFO", "0", None]),
        ({"DEBUG": "1"}, "", None, ["INFO", "0", None]),
        ({}, "0", None, ["DEBUG", "1", None]),                    # truth value, not parsed
        ({"DEBUG": "1"}, None, None, ["INFO", None, None]),       # nothing applied yet
    ],
)
def test_switch_arguments(run_python, env, debug, quiet, inside):
    proc = run_ok(run_python, f"""
        log = vlog.getLogger("vak.cmd")
        log.setLevel(logging.INFO)
        with vlog.using_config(log, debug={debug!r}, quiet={quiet!r}):
            out([level(log), os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET")])
        out([os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET")])
    """, env=env)
    assert results_of(proc) == [inside, [None, None]]


@pytest.mark.parametrize("loggers", [None, [], ()])
def test_without_loggers_the_package_logger_is_configured(run_python, loggers):
    proc = run_ok(run_python, f"""
        import vak
        out(level(vak.logger))
        with vlog.using_config({loggers!r}, debug=True):
            out(level(vak.logger))
            # a package logger replaced after load is the one configured
            vak.logger = logging.getLogger("vak.replacement")
        out([level(logging.getLogger("vak")), level(vak.logger)])
    """)
    assert results_of(proc) == ["NOTSET", "DEBUG", ["DEBUG", "INFO"]]


def test_package_logger_errors_are_logged_through_it(run_python):
    proc = run_ok(run_python, """
        import vak
        class Refusing:
            def setLevel(self, level):
                raise ValueError("no levels here")
            def exception(self, error):
                print("logged:", repr(error), sys.exc_info()[0].__name__)
        vak.logger = Refusing()
        with vlog.using_config(None, quiet=True):
            pass
    """)
    assert proc.stdout.count("logged: ValueError('no levels here') ValueError") == 2
    assert proc.stderr == ""


def test_logger_arguments(run_python):
    proc = run_ok(run_python, """
        plain = logging.getLogger("vak.plain")
        config = vlog.using_config(["vak.named", plain], debug=True)
        named = logging.getLogger("vak.named")
        out([level(named), level(plain), len(named.handlers), len(plain.handlers)])
        config.clear()
        single = vlog.using_config("vak.single", quiet=True)
        out(level(logging.getLogger("vak.single")))
        # a generator is one member, which then cannot take a level
        vlog.using_config((x for x in [plain]), debug=True).clear()
        try:
            vlog.using_config({plain}, debug=True)
        except TypeError as error:
            out(str(error))
        out(os.environ.get("VAK_DEBUG"))
    """)
    assert results_of(proc) == [
        ["DEBUG", "DEBUG", 1, 0],
        "ERROR",
        "unhashable type: 'set'",
        None,
    ]
    assert "AttributeError: 'generator' object has no attribute 'setLevel'" in proc.stderr


def test_member_failures_are_reported_and_swallowed(run_python):
    proc = run_ok(run_python, """
        class Refusing:
            def setLevel(self, level):
                raise RuntimeError("refused " + logging.getLevelName(level))
        with vlog.using_config([Refusing()]) as config:
            config.set_debug()
            out("set_debug returned")
        out("left")
    """)
    assert results_of(proc) == ["set_debug returned", "left"]
    assert proc.stderr.count(
        "Exception ignored in: 'vak.common.logging.LoggingConfig._reconfigureLogger'") == 2
    assert "RuntimeError: refused DEBUG" in proc.stderr


def test_exception_in_block_propagates_after_restoring(run_python):
    proc = run_ok(run_python, """
        log = vlog.getLogger("vak.cmd")
        try:
            with vlog.using_config(log, debug=True):
                raise KeyError("stop")
        except KeyError:
            out([os.environ.get("VAK_DEBUG"), level(log)])
    """)
    assert results_of(proc) == [[None, "INFO"]]


def test_unset_debug_waits_for_the_next_change(run_python):
    proc = run_ok(run_python, """
        log = vlog.getLogger("vak.cmd")
        with vlog.using_config(log, debug=True) as config:
            out(config.unset_debug())
            out([os.environ.get("VAK_DEBUG"), config.get("VAK_DEBUG", None), level(log)])
            config.set_quiet(False)
            out(level(log))
            config.set_debug(enable=1)
        out([os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET"), level(log)])
    """, env={"DEBUG": "0"})
    assert results_of(proc) == [None, [None, None, "DEBUG"], "INFO", [None, None, "INFO"]]


def test_nested_blocks(run_python):
    proc = run_ok(run_python, """
        log = vlog.getLogger("vak.cmd")
        with vlog.using_config(log, debug=True):
            with vlog.using_config(log, quiet=True):
                out([level(log), os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET")])
            out([level(log), os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET")])
        out([level(log), os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET")])
    """)
    assert results_of(proc) == [["ERROR", "1", "1"], ["DEBUG", "1", None], ["INFO", None, None]]


def test_layer_destroyed_without_leaving_restores_the_environment_only(run_python):
    proc = run_ok(run_python, """
        log = vlog.getLogger("vak.cmd")
        config = vlog.using_config(log, debug=True)
        del config
        out([os.environ.get("VAK_DEBUG"), level(log)])
        try:
            vlog.using_config(log, debug=True, quiet=object.__new__(type("Bad", (), {
                "__bool__": lambda self: 1 / 0})))
        except ZeroDivisionError:
            out([os.environ.get("VAK_DEBUG"), level(log)])
    """)
    assert results_of(proc) == [[None, "DEBUG"], [None, "DEBUG"]]


def test_redefined_set_is_honoured_by_the_switches(run_python):
    proc = run_ok(run_python, """
        from vak.common import environ
        class Shouting(vlog.LoggingConfig):
            def set(self, key, value):
                print("set", key, value)
                environ.StackHolder.set(self, key, value)
        layer = environ.push(Shouting)
        layer.set_loggers("vak.cmd")
        layer.set_debug(True)
        out([layer.level, layer.affect_system, os.environ.get("VAK_DEBUG"),
             level(logging.getLogger("vak.cmd"))])
        layer.__exit__(None, None, None)
        out([os.environ.get("VAK_DEBUG"), level(logging.getLogger("vak.cmd"))])
    """)
    assert "set VAK_DEBUG 1" in proc.stdout
    assert results_of(proc) == [[1, True, "1", "DEBUG"], [None, "INFO"]]


def test_constructor_and_argument_counts(run_python):
    proc = run_ok(run_python, """
        config = vlog.LoggingConfig(loggers="vak.ctor")
        out([isinstance(config, __import__("vak.common.environ").common.environ.StackHolder),
             config.level, config.affect_system, config.get("VAK_DEBUG", None)])
        for call in (lambda: vlog.LoggingConfig(None, None),
                     lambda: config.set_loggers(),
                     lambda: config.set_loggers(loggers=None),
                     lambda: config.set_debug(True, True),
                     lambda: config.unset_debug(1),
                     lambda: config.__exit__(None, None),
                     lambda: vlog.using_config()):
            try:
                call()
                out("accepted")
            except TypeError:
                out("TypeError")
    """)
    assert results_of(proc) == [[True, 1, True, None]] + ["TypeError"] * 7


CAPI_CODE = """
import ctypes
from vak.common import environ
get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
get_pointer.restype = ctypes.c_void_p
get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
holder_api = get_pointer(environ.__capi__["StackHolder"], b"struct vak::environ::StackHolderApi")
config_api = get_pointer(vlog.__capi__["LoggingConfig"],
                         b"struct vak::logging_capi::LoggingConfigApi")
holder_slots = list((ctypes.c_void_p * 5).from_address(holder_api))
config_slots = list((ctypes.c_void_p * 6).from_address(config_api))
out([config_slots[0] == id(vlog.LoggingConfig), config_slots[1:5] == holder_slots[1:5]])

class Opts(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("debug", ctypes.py_object), ("quiet", ctypes.py_object)]
signature = b"PyObject *(PyObject *, int32_t, struct vak_logging_using_config_opts *)"
using_config = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.c_int32,
                                 ctypes.c_void_p)(get_pointer(vlog.__capi__["using_config"],
                                                              signature))
log = vlog.getLogger("vak.capi")
opts = Opts(1, True, None)
layer = using_config(log, 0, ctypes.addressof(opts))
out([type(layer).__name__, os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET"), level(log)])
layer.clear()
layer = using_config(log, 0, None)
out([os.environ.get("VAK_DEBUG"), level(log)])
reconfigure = ctypes.PYFUNCTYPE(None, ctypes.py_object)(config_slots[5])
reconfigure(layer)
out(level(log))
"""


def test_c_level_table_and_using_config(run_python):
    proc = run_ok(run_python, CAPI_CODE)
    assert results_of(proc) == [[True, True], ["LoggingConfig", "1", None, "DEBUG"],
                                [None, "DEBUG"], "INFO"]

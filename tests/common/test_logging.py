"""vak.common.logging: load effects, switches, logger factories and message
functions. The logger registry, handlers and environment variables are
process-wide, so these run in a fresh interpreter.
"""
import json
import logging
import os
import re
import subprocess
import sys
import textwrap

import pytest

PRELUDE = """\
import json, logging, os, sys
from vak.common import logging as vlog
def out(value):
    print("RESULT " + json.dumps(value))
"""


def run_ok(run_python, code, env=None):
    proc = run_python(PRELUDE + textwrap.dedent(code), env=env)
    assert proc.returncode == 0, proc.stderr
    return proc


def results_of(proc):
    return [json.loads(line[len("RESULT "):]) for line in proc.stdout.splitlines()
            if line.startswith("RESULT ")]


# ------------------------------------------------------------------ loading


def test_loading_changes_nothing_outside_the_module(run_python):
    proc = run_ok(run_python, """
        manager = logging.Logger.manager
        out([manager.loggerClass is None or manager.loggerClass is logging.Logger,
             logging.getLogger().handlers, logging.getLogger().level,
             type(vlog.logger) is logging.Logger, vlog.logger.name,
             vlog.logger.handlers, vlog.logger.level,
             [name for name in manager.loggerDict if not name.startswith("vak")]])
        # The registry keeps the first object made under a name.
        colour = vlog.getColorLogger("vak.common.logging")
        out([colour is vlog.logger, type(logging.getLogger("vak.other")).__name__])
    """, env={"VAK_DEBUG": "1", "VAK_COLOR": "1"})
    assert results_of(proc) == [
        [True, [], logging.WARNING, True, "vak.common.logging", [], 0, []],
        [True, "CustomLogger"],
    ]


def test_constants_and_re_exports():
    from vak.common import logging as vlog

    assert vlog.__doc__ == "Customizable logging functions"
    assert vlog.DEFAULT_DATE_FORMAT == "%Y/%m/%d %H:%M:%S"
    assert vlog.DEFAULT_FORMAT == "[%(asctime)s %(name)s] %(message)s"
    assert vlog.DEFAULT_DEBUG_FORMAT == (
        "[%(asctime)s %(name)s %(filename)s:%(funcName)s:%(lineno)s] %(message)s")
    for level in ("INFO", "WARNING", "ERROR", "CRITICAL"):
        assert getattr(vlog, f"DEFAULT_{level}_FORMAT") == vlog.DEFAULT_FORMAT
    colours = [getattr(vlog, f"DEFAULT_{level}_COLOR")
               for level in ("DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL")]
    assert colours == ["yellow", "cyan", "yellow", "yellow", "red"]
    for name in ("NOTSET", "INFO", "DEBUG", "WARNING", "ERROR", "CRITICAL",
                 "Filter", "StreamHandler", "FileHandler"):
        assert getattr(vlog, name) is getattr(logging_module(), name)
    assert isinstance(vlog._cached_lines, dict)
    assert isinstance(vlog._cached_calls, dict)
    assert issubclass(vlog.CustomLogger, logging_module().Logger)
    for cls in (vlog.CustomLogger, vlog.ColorizingFormatter, vlog.FilterCondition,
                vlog.LoggingConfig):
        assert cls.__module__ == "vak.common.logging"


def logging_module():
    import logging

    return logging


def test_reassigning_the_base_format_leaves_the_level_formats(run_python):
    proc = run_ok(run_python, """
        vlog.DEFAULT_FORMAT = "changed"
        out([vlog.DEFAULT_INFO_FORMAT, vlog.DEFAULT_CRITICAL_FORMAT])
    """)
    assert results_of(proc) == [["[%(asctime)s %(name)s] %(message)s"] * 2]


def test_capi_table_lists_the_published_functions():
    from vak.common import logging as vlog

    capi = vlog.__capi__
    for name in ("using_config", "LoggingConfig", "_get_cached_line", "_get_cached_calls",
                 "_get_call_key", "_seek_args", "_parse_args", "_seek_str"):
        assert name in capi
    assert list(capi)[0] == "using_config"


# ------------------------------------------------------------------ switches

SWITCH_CASES = [
    # environment, (debug, quiet, colour); colour "tty" = the terminal test
    ({}, (False, False, "tty")),
    ({"VAK_DEBUG": "0", "DEBUG": "1"}, (False, False, "tty")),
    ({"VAK_DEBUG": "", "DEBUG": "yes"}, (True, False, "tty")),
    ({"DEBUG": "no"}, (True, False, "tty")),
    ({"DEBUG": "none"}, (True, False, "tty")),
    ({"DEBUG": " 0"}, (True, False, "tty")),
    ({"DEBUG": "FALSE"}, (False, False, "tty")),
    ({"DEBUG": "Off"}, (False, False, "tty")),
    ({"QUIET": "on"}, (False, False, "tty")),
    ({"QUIET": "yes"}, (False, False, "tty")),
    ({"QUIET": "TRUE"}, (False, True, "tty")),
    ({"VAK_QUIET": "0", "QUIET": "1"}, (False, False, "tty")),
    ({"VAK_QUIET": "1", "QUIET": "0"}, (False, True, "tty")),
    ({"COLOR": "never"}, (False, False, False)),
    ({"COLOR": "Force"}, (False, False, True)),
    ({"COLOR": "AUTO"}, (False, False, "tty")),
    ({"COLOR": ""}, (False, False, "tty")),
    ({"VAK_COLOR": "off", "COLOR": "on"}, (False, False, False)),
    ({"VAK_COLOR": "ALWAYS"}, (False, False, True)),
    ({"COLOR": " on"}, (False, False, False)),
]

SWITCH_SCRIPT = """
import json, os, sys
from vak.common import logging as vlog
cases = json.loads(sys.argv[1])
names = ["VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR"]
class FakeStderr:
    def __init__(self, answer):
        self.answer = answer
    def isatty(self):
        return self.answer
answers = []
for env in cases:
    for name in names:
        os.environ.pop(name, None)
    os.environ.update(env)
    row = [vlog.get_debug_status(), vlog.get_quiet_status()]
    colours = []
    for tty in ("tty-yes", "tty-no"):
        sys.stderr = FakeStderr(tty)
        colours.append(vlog.get_color_status())
    sys.stderr = sys.__stderr__
    row.append("tty" if colours == ["tty-yes", "tty-no"] else colours[0])
    answers.append(row)
print(json.dumps(answers))
"""


@pytest.fixture(scope="module")
def switch_answers():
    env = {key: value for key, value in os.environ.items()
           if key not in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")}
    proc = subprocess.run(
        [sys.executable, "-c", SWITCH_SCRIPT, json.dumps([case for case, _ in SWITCH_CASES])],
        env=env, capture_output=True, text=True, timeout=60)
    assert proc.returncode == 0, proc.stderr
    return json.loads(proc.stdout)


@pytest.mark.parametrize("index", range(len(SWITCH_CASES)),
                         ids=[json.dumps(case) for case, _ in SWITCH_CASES])
def test_switches_read_from_the_environment(switch_answers, index):
    assert tuple(switch_answers[index]) == SWITCH_CASES[index][1]


def test_a_layer_wins_over_the_process_environment(run_python):
    proc = run_ok(run_python, """
        from vak.common import environ
        layer = environ.push(VAK_QUIET="1")
        out(vlog.get_quiet_status())
        layer.clear()
        out(vlog.get_quiet_status())
    """, env={"QUIET": "0"})
    assert results_of(proc) == [True, False]


@pytest.mark.parametrize(
    "env, mode, expected",
    [
        ({"QUIET": "1", "DEBUG": "1"}, "auto", "ERROR"),
        ({"DEBUG": "1"}, "auto", "DEBUG"),
        ({}, "auto", "INFO"),
        ({"DEBUG": "1"}, "DEBUG", "DEBUG"),
        ({"DEBUG": "1"}, 30, "WARNING"),
        ({"QUIET": "1"}, "WARNING", "WARNING"),
    ],
)
def test_level_policy(run_python, env, mode, expected):
    proc = run_ok(run_python, f"""
        target = logging.getLogger("plain")
        result = vlog.configureLogger(target, {mode!r})
        out([result is target, logging.getLevelName(target.level)])
    """, env=env)
    assert results_of(proc) == [[True, expected]]


def test_level_policy_details(run_python):
    proc = run_ok(run_python, """
        out(vlog.configureLogger(None))
        try:
            vlog.configureLogger(logging.getLogger("x"), "AUTO")   # handed to setLevel
        except ValueError as error:
            out(str(error))
        # the switches are looked up in the module at each call
        vlog.get_quiet_status = lambda: False
        vlog.get_debug_status = lambda: True
        out(logging.getLevelName(vlog.configureLogger(logging.getLogger("y")).level))
        calls = []
        vlog.get_quiet_status = lambda: calls.append("quiet") or True
        vlog.get_debug_status = lambda: calls.append("debug") or True
        vlog.configureLogger(logging.getLogger("z"))
        out(calls)
    """)
    assert results_of(proc) == [None, "Unknown level: 'AUTO'", "DEBUG", ["quiet"]]


# ------------------------------------------------------------------ message functions


def test_message_functions_log_the_object_at_the_callers_line(run_python):
    proc = run_ok(run_python, """
        records = []
        class Keep(logging.Handler):
            def emit(self, record):
                records.append([record.levelname, record.getMessage(), record.funcName,
                                record.lineno, record.name])
        root = logging.getLogger()
        root.addHandler(Keep())
        root.setLevel(logging.DEBUG)
        def caller():
            records.append(sys._getframe().f_lineno)
            vlog.warn(("key", 1))
            vlog.debug(ValueError("no conversion"))
            vlog.log("100% %s done")
        caller()
        out(records)
    """)
    (records,) = results_of(proc)
    first_line = records.pop(0) + 1
    assert records == [
        ["WARNING", "('key', 1)", "caller", first_line, "vak.common.logging"],
        ["DEBUG", "no conversion", "caller", first_line + 1, "vak.common.logging"],
        ["INFO", "100% %s done", "caller", first_line + 2, "vak.common.logging"],
    ]


# ------------------------------------------------------------------ factories

LINE_DATE = r"\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}"


def test_colour_off_line_formats(run_python, tmp_path):
    script = tmp_path / "job.py"
    script.write_text(textwrap.dedent("""\
        from vak.common import logging as vlog
        log = vlog.getColorLogger("vak.job")
        def work():
            log.info("plain 100%")
            log.debug("detail")
        work()
    """))
    proc = run_python(f"exec(open({str(script)!r}).read(), {{'__name__': '__main__'}})",
                      env={"VAK_COLOR": "0", "VAK_DEBUG": "1"})
    assert proc.returncode == 0, proc.stderr
    info, debug = proc.stderr.splitlines()
    assert re.fullmatch(rf"\[{LINE_DATE} vak\.job\] plain 100%", info)
    assert re.fullmatch(rf"\[{LINE_DATE} vak\.job <string>:work:5\] detail", debug)


def test_colour_on_wraps_each_line_in_its_level_colour(run_python):
    proc = run_ok(run_python, """
        log = vlog.getColorLogger("vak.job")
        log.info("i")
        log.critical("c")
    """, env={"VAK_COLOR": "force"})
    info, critical = proc.stderr.splitlines()
    assert info.startswith("\x1b[36m[") and info.endswith("vak.job] i\x1b[0m")
    assert critical.startswith("\x1b[31m[") and critical.endswith("vak.job] c\x1b[0m")


def test_one_handler_per_tree_and_each_record_printed_once(run_python):
    proc = run_ok(run_python, """
        top = vlog.getColorLogger("vak.tree")
        again = vlog.getColorLogger("vak.tree")
        low = vlog.getColorLogger("vak.tree.low")
        handler = top.handlers[0]
        out([again is top, len(top.handlers), type(handler).__name__,
             handler.stream is sys.stderr, type(handler.formatter).__name__,
             low.handlers, low.level, logging.getLevelName(top.level)])
        low.warning("only once")
    """)
    assert results_of(proc) == [
        [True, 1, "StreamHandler", True, "ColorizingFormatter", [], 0, "INFO"]]
    assert proc.stderr.count("only once") == 1


def test_level_of_a_new_tree_follows_the_switches_at_that_moment(run_python):
    proc = run_ok(run_python, """
        from vak.common import environ
        layer = environ.push(VAK_QUIET="1")
        quiet = vlog.getColorLogger("vak.quiet")
        layer.clear()
        later = vlog.getColorLogger("vak.quiet")
        out([logging.getLevelName(quiet.level), len(later.handlers)])
    """)
    assert results_of(proc) == [["ERROR", 1]]


def test_colourised_ancestor_is_found_through_non_propagating_loggers(run_python):
    proc = run_ok(run_python, """
        top = vlog.getColorLogger("vak.np")
        middle = logging.getLogger("vak.np.mid")
        middle.propagate = False
        low = vlog.getColorLogger("vak.np.mid.low")
        out([vlog._checkLoggerColorized(low), low.handlers,
             vlog._checkLoggerColorized(logging.getLogger())])
        low.info("lost")
    """)
    assert results_of(proc) == [[True, [], False]]
    assert proc.stderr == ""


@pytest.mark.parametrize(
    "call, expected",
    [
        # add_handler None: nothing attached, no level; own handlers still colourised
        ("vlog.getColorLogger('vak.a', add_handler=None)", [[], 0]),
        # a level mode is applied at once, and not overridden after attaching
        ("vlog.getColorLogger('vak.a', level_mode='WARNING')", [["ColorizingFormatter"], 30]),
        # the literal "auto" written by a caller is the default itself
        ("vlog.getColorLogger('vak.a', 'auto', None)", [[], 0]),
        # an equal text built at run time is a level mode, not the default:
        # the policy is applied at once, even with nothing attached
        ("vlog.getColorLogger('vak.a', level_mode=''.join(['au', 'to']), add_handler=None)",
         [[], 10]),
        # a handler already on the logger is not attached again; no level set
        ("(lambda lg: vlog.getColorLogger('vak.a', add_handler=lg.handlers[0]))"
         "(vlog.getLogger('vak.a').addHandler(logging.NullHandler()) or vlog.getLogger('vak.a'))",
         [["ColorizingFormatter"], 0]),
    ],
)
def test_get_color_logger_arguments(run_python, call, expected):
    proc = run_ok(run_python, f"""
        logger = {call}
        out([[type(h.formatter).__name__ for h in logger.handlers], logger.level])
    """, env={"DEBUG": "1"})
    assert results_of(proc) == [expected]


def test_handler_attached_to_an_ancestor_too_prints_twice(run_python):
    proc = run_ok(run_python, """
        top = vlog.getColorLogger("vak.dup")
        low = vlog.getColorLogger("vak.dup.low", add_handler=top.handlers[0])
        low.warning("twice")
        out([len(low.handlers), logging.getLevelName(low.level)])
    """)
    assert results_of(proc) == [[1, "INFO"]]
    assert proc.stderr.count("twice") == 2


def test_foreign_handler_gets_a_colourising_formatter_too(run_python):
    proc = run_ok(run_python, """
        plain = logging.getLogger("vak.early")          # before the class switch
        plain.addHandler(logging.StreamHandler(sys.stdout))
        logger = vlog.getColorLogger("vak.early")
        out([logger is plain, type(logger).__name__,
             [type(h.formatter).__name__ for h in logger.handlers],
             [getattr(h.stream, "name", "") for h in logger.handlers]])
    """)
    assert results_of(proc) == [[True, "Logger", ["ColorizingFormatter"] * 2,
                                 ["<stdout>", "<stderr>"]]]


def test_get_logger_switches_the_class_for_everybody(run_python):
    proc = run_ok(run_python, """
        before = logging.getLogger("vak.before")
        mine = vlog.getLogger("vak.progress")
        other = logging.getLogger("someone.else")
        out([type(before).__name__, type(mine).__name__, type(other).__name__,
             mine.handlers, mine.level, hasattr(mine, "debug_print")])
        try:
            vlog.getLogger()
        except TypeError:
            out("TypeError")
    """)
    assert results_of(proc) == [["Logger", "CustomLogger", "CustomLogger", [], 0, True],
                                "TypeError"]


@pytest.mark.parametrize(
    "mode, colours",
    [("ON", True), (True, True), (1, True), ("force", True),
     ("AUTO", False), (None, False), (0, False), ("off", False)],
)
def test_colorize_handler_modes_rebuild_the_formatter(run_python, mode, colours):
    proc = run_ok(run_python, f"""
        handler = logging.StreamHandler()
        first = vlog.colorizeHandler(handler, "off")
        same = vlog.colorizeHandler(handler)             # already colourised: unchanged
        new = vlog.colorizeHandler(handler, {mode!r})
        out([same is handler,
             new is handler.formatter, new is not first,
             sorted(new._colors.items()), len(new._format_rules)])
    """, env={"VAK_COLOR": "1"})
    expected_colours = sorted({"debug": "yellow", "info": "cyan", "warning": "yellow",
                               "error": "yellow", "critical": "red"}.items())
    assert results_of(proc) == [
        [True, True, True, [list(item) for item in expected_colours] if colours else [], 5]]


def test_colorize_handler_reads_the_constants_at_each_call(run_python):
    proc = run_ok(run_python, """
        before = vlog.colorizeHandler(logging.StreamHandler(), "on")
        vlog.DEFAULT_INFO_COLOR = "green"
        vlog.DEFAULT_FORMAT = "%(message)s!"
        after = vlog.colorizeHandler(logging.StreamHandler(), "on")
        out([before._colors["info"], after._colors["info"], before._default_fmt,
             after._default_fmt, after.datefmt])
    """)
    assert results_of(proc) == [["cyan", "green", "[%(asctime)s %(name)s] %(message)s",
                                 "%(message)s!", "%Y/%m/%d %H:%M:%S"]]


def test_colorize_dispatch(run_python):
    proc = run_ok(run_python, """
        named = logging.getLogger("vak.named")
        named.addHandler(logging.NullHandler())
        out(vlog.colorize("vak.named"))
        out(type(named.handlers[0].formatter).__name__)
        out(vlog.colorizeLogger("vak.named") is named)
        out(type(named.handlers[0].formatter).__name__)
        handler = logging.NullHandler()
        out(type(vlog.colorize(handler)).__name__)
        out(vlog.colorize(logging.getLogger()) is logging.getLogger())
        out(vlog.colorize(42))
    """)
    assert results_of(proc) == [None, "NoneType", True, "ColorizingFormatter",
                                "ColorizingFormatter", True, None]

"""Debug printing of vak.common.logging: CustomLogger.debug_print and
makeRecord, and the module-level debug_print.

In-process tests use CustomLogger instances made directly (outside the
registry, so the process's logger class is left alone); what depends on the
logger registry or on a script's own file and line runs in a subprocess."""

import logging
import os
import re
import subprocess
import sys
import textwrap
import traceback

import pytest

from vak.common import logging as vlog


def lineno():
    """Line number of the caller's current line."""
    return sys._getframe(1).f_lineno


class Capture(logging.Handler):
    def __init__(self):
        super().__init__(logging.DEBUG)
        self.records = []

    def emit(self, record):
        self.records.append(record)


@pytest.fixture
def dlog():
    logger = vlog.CustomLogger("vak.tests.debug_print")
    logger.setLevel(logging.DEBUG)
    capture = Capture()
    logger.addHandler(capture)
    logger.records = capture.records
    logger.messages = lambda: [r.getMessage() for r in capture.records]
    return logger


def show(value, logger, **options):
    """Debug-prints on behalf of its caller."""
    logger.debug_print(value, **options)


class Celsius(float):
    pass


class Shout(str):
    def __str__(self):
        return "LOUD"


class TwoLines:
    def __repr__(self):
        return "first\nsecond"


@pytest.mark.parametrize(
    "value, expected",
    [
        (3, "value => int(3)"),
        (-7, "value => int(-7)"),
        (0.25, "value => float(0.25)"),
        (1e100, "value => float(1e+100)"),
        (True, "value => bool(True)"),
        (Celsius(21.5), "value => Celsius(21.5)"),
        ("abc", "value => abc"),
        (Shout("quiet"), "value => quiet"),
        (b"ab", "value => b'ab'"),
        ([1, 2], "value => [1, 2]"),
        (None, "value => None"),
        ({"a": 1}, "value => {'a': 1}"),
        ("100% %s %(x)d", "value => 100% %s %(x)d"),
        ("a\nb", "value => (see following lines)\na\nb"),
        (TwoLines(), "value => (see following lines)\nfirst\nsecond"),
    ],
)
def test_message_shows_argument_text_and_value_text(dlog, value, expected):
    assert dlog.debug_print(value) is None
    assert dlog.messages() == [expected]


def test_record_names_the_call_site(dlog):
    items = ["a", "b", "c"]
    dlog.debug_print(len(items)); line = lineno()
    (record,) = dlog.records
    assert record.getMessage() == "len(items) => int(3)"
    assert record.levelno == logging.DEBUG
    assert (record.filename, record.funcName, record.lineno) == (
        __file__, "test_record_names_the_call_site", line)


@pytest.mark.parametrize(
    "call, expected",
    [
        # the argument list as written, spaces collapsed, continuation lines joined
        (lambda d, first, second: d.debug_print(first  +
                                                second), "first + second => int(3)"),
        (lambda d, first, second: d.debug_print(), "None"),
        (lambda d, first, second: d.debug_print(val=first), "val=first => int(1)"),
        # text before the call that is not ASCII does not shift the argument text
        (lambda d, first, second: (("ñandú 日本 😀",), d.debug_print(first)), "first => int(1)"),
    ],
)
def test_argument_text_comes_from_the_source_line(dlog, call, expected):
    call(dlog, 1, 2)
    assert dlog.messages() == [expected]


def test_text_before_the_call_may_be_non_ascii(dlog):
    label = "ñandú 日本 😀"; dlog.debug_print(len(label))
    assert dlog.messages() == ["len(label) => int(10)"]


@pytest.mark.parametrize(
    "value, expected",
    [(3, "3"), ("abc", "abc"), (Shout("q"), "LOUD"), ("a\nb", "a\nb"), (None, "None")],
)
def test_without_source_the_message_is_the_plain_text(dlog, caplog, value, expected):
    code = compile("logger.debug_print(value)\n", "<no source here>", "exec")
    with caplog.at_level(logging.ERROR, logger="vak.common.logging"):
        exec(code, {"logger": dlog, "value": value})
    assert dlog.messages() == [expected]
    (record,) = dlog.records
    assert (record.filename, record.funcName, record.lineno) == ("<no source here>", "<module>", 1)
    # the failed lookup is reported once through the module's own logger
    failures = [r for r in caplog.records if r.name == "vak.common.logging"]
    assert len(failures) == 1 and failures[0].levelno == logging.ERROR
    assert isinstance(failures[0].exc_info[1], OSError)


def test_offset_reports_an_outer_call_site(dlog):
    total = 5
    show(total, dlog, offset=1); line = lineno()
    (record,) = dlog.records
    assert record.getMessage() == "total => int(5)"
    assert (record.filename, record.funcName, record.lineno) == (
        __file__, "test_offset_reports_an_outer_call_site", line)
    # the platform's own caller attributes stay those of the direct caller
    assert record.pathname == __file__


def test_offset_beyond_the_stack_raises_and_logs_nothing(dlog):
    depth = len(traceback.extract_stack())
    for offset in (depth, depth + 3, 10**6):
        with pytest.raises(ValueError):
            dlog.debug_print(1, offset=offset)
    assert dlog.records == []


def _listing(message):
    return re.findall(r"\n  file:(.*?), line:(\d+), func:(.*?), code:(.*)", message)


@pytest.mark.parametrize("limit", [0, -1, -5])
def test_no_listing_without_a_positive_limit(dlog, limit):
    dlog.debug_print(7, limit=limit)
    assert dlog.messages() == ["7 => int(7)"]


def test_limit_one_lists_the_call_site(dlog):
    dlog.debug_print(7, limit=1)  ; line = lineno()
    message = dlog.messages()[0]
    assert message == (f"7 => int(7)\n  file:{__file__}, line:{line}, "
                       "func:test_limit_one_lists_the_call_site, "
                       "code:dlog.debug_print(7, limit=1)  ; line = lineno()")


def test_large_limit_lists_every_frame_outermost_first(dlog):
    expected = [(f.filename, str(f.lineno), f.name) for f in traceback.extract_stack()]
    dlog.debug_print(7, limit=10**5); line = lineno()
    listed = _listing(dlog.messages()[0])
    assert [entry[:3] for entry in listed[:-1]] == expected[:-1]
    assert listed[-1] == (__file__, str(line), "test_large_limit_lists_every_frame_outermost_first",
                          "dlog.debug_print(7, limit=10**5); line = lineno()")


def test_listing_with_offset_ends_at_the_reported_call_site(dlog):
    show("x", dlog, offset=1, limit=2); line = lineno()
    listed = _listing(dlog.messages()[0])
    assert len(listed) == 2
    assert listed[-1][:3] == (__file__, str(line),
                              "test_listing_with_offset_ends_at_the_reported_call_site")


def test_arguments_by_position_or_keyword(dlog):
    dlog.debug_print(7, 1, 0); dlog.debug_print(offset=0, val=7, limit=1)
    first, second = dlog.messages()
    assert first == second and len(_listing(first)) == 1


@pytest.mark.parametrize(
    "args, kwargs",
    [((1, 2, 3, 4), {}), ((1,), {"val": 2}), ((1, 0), {"limit": 1}), ((), {"bogus": 1})],
)
@pytest.mark.parametrize("level", [logging.DEBUG, logging.INFO])
def test_wrong_arguments_raise_type_error_whatever_the_level(dlog, args, kwargs, level):
    dlog.setLevel(level)
    with pytest.raises(TypeError):
        dlog.debug_print(*args, **kwargs)
    assert dlog.records == []


def test_closed_gate_returns_before_any_stack_work(dlog, monkeypatch):
    def no_stack_work(*args, **kwargs):
        raise AssertionError("stack extracted behind a closed gate")

    monkeypatch.setattr(traceback, "extract_stack", no_stack_work)
    dlog.setLevel(logging.INFO)
    assert dlog.debug_print(1, limit=3) is None
    assert dlog.records == []


@pytest.mark.parametrize("parent_level, logged", [(logging.INFO, False), (logging.DEBUG, True)])
def test_unset_own_level_builds_the_message_and_leaves_the_rest_to_the_platform(
        dlog, monkeypatch, parent_level, logged):
    real_extract_stack = traceback.extract_stack
    extractions = []

    def counting_extract_stack(f=None, limit=None):
        extractions.append(limit)
        return real_extract_stack(sys._getframe(1) if f is None else f, limit)

    monkeypatch.setattr(traceback, "extract_stack", counting_extract_stack)
    parent = logging.Logger("vak.tests.parent", parent_level)
    dlog.parent = parent
    dlog.setLevel(logging.NOTSET)
    dlog.debug_print(1)
    assert extractions == [0, 1]
    assert bool(dlog.records) is logged


# --- makeRecord ----------------------------------------------------------------------

RECORD_ARGS = ("vak.tests.x", logging.INFO, "/src/a.py", 12, "hello %s", ("you",), None)


def test_make_record_without_extra_equals_the_platforms(dlog):
    ours = dlog.makeRecord(*RECORD_ARGS, "fn", None, "stack")
    theirs = logging.Logger.makeRecord(dlog, *RECORD_ARGS, "fn", None, "stack")
    assert type(ours) is logging.LogRecord
    keep = ("name", "levelno", "levelname", "pathname", "filename", "module", "lineno", "msg",
            "args", "exc_info", "funcName", "stack_info")
    assert {k: getattr(ours, k) for k in keep} == {k: getattr(theirs, k) for k in keep}
    assert ours.getMessage() == "hello you"


def test_make_record_extra_may_replace_record_attributes(dlog):
    extra = {"filename": "/elsewhere/b.py", "lineno": 99, "funcName": "f", "custom": [1]}
    record = dlog.makeRecord(*RECORD_ARGS, extra=extra)
    assert (record.filename, record.lineno, record.funcName, record.custom) == (
        "/elsewhere/b.py", 99, "f", [1])
    assert record.pathname == "/src/a.py"
    with pytest.raises(KeyError):
        logging.Logger.makeRecord(dlog, *RECORD_ARGS, extra=extra)
    # the platform's logger calls it for every record, positionally
    dlog.info("through %s", "info", extra={"filename": "set.py"})
    assert (dlog.records[-1].filename, dlog.records[-1].getMessage()) == ("set.py", "through info")


def test_make_record_builds_a_log_record_whatever_factory_is_installed(dlog):
    previous = logging.getLogRecordFactory()
    logging.setLogRecordFactory(lambda *args, **kwargs: "not a record")
    try:
        record = dlog.makeRecord(*RECORD_ARGS)
    finally:
        logging.setLogRecordFactory(previous)
    assert type(record) is logging.LogRecord


# --- through the logger registry, in a script of its own ---------------------------

SCRIPT = '''\
import sys
from vak.common import logging as vlog
from vak.common.logging import debug_print

dprint = vlog.getColorLogger("__main__").debug_print


def main():
    items = ["a", "b", "c"]
    # the debug line names this file,
    # main and line 12
    dprint(len(items))


def helper():
    debug_print({"k": 1})


main()
helper()
'''


def run_script(tmp_path, text, **env):
    script = tmp_path / "run.py"
    script.write_text(text)
    full_env = {k: v for k, v in os.environ.items()
                if k not in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")}
    full_env.update(env)
    done = subprocess.run([sys.executable, str(script)], env=full_env, cwd=tmp_path,
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return str(script), done.stderr.splitlines()


def test_script_debug_lines_name_the_scripts_path_function_and_line(tmp_path):
    path, lines = run_script(tmp_path, SCRIPT, VAK_DEBUG="1", VAK_COLOR="0")
    stamp = r"\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d __main__ "
    assert len(lines) == 2, lines
    assert re.fullmatch(stamp + re.escape(f"{path}:main:12] len(items) => int(3)"), lines[0])
    # the module-level function logs through "__main__" and reports its own caller
    assert re.fullmatch(stamp + re.escape(f"{path}:helper:16] {{\"k\": 1}} => {{'k': 1}}"),
                        lines[1])


def test_script_without_debug_switch_prints_nothing(tmp_path):
    _, lines = run_script(tmp_path, SCRIPT, VAK_COLOR="0")
    assert lines == []


def test_code_without_a_source_file_logs_the_plain_value(run_python):
    done = run_python(textwrap.dedent('''\
        from vak.common import logging as vlog
        log = vlog.getColorLogger("__main__")
        log.debug_print(3)
    '''), env={"VAK_DEBUG": "1", "VAK_COLOR": "0"})
    assert done.returncode == 0, done.stderr
    debug_lines = [l for l in done.stderr.splitlines() if " __main__ " in l]
    assert len(debug_lines) == 1
    assert debug_lines[0].endswith(" <string>:<module>:3] 3")
    # and the failed source lookup is reported
    assert "could not get source code" in done.stderr

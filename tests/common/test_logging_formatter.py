"""Level filter, level text and the colourising formatter of vak.common.logging.

These objects hold no process-wide state, so they are tested in-process.
"""
import logging
import sys

import pytest

from vak.common import logging as vlog
from vak.common.colors import put_color

ERROR_PREFIX = "Invalid type of argument "


def make_record(level=logging.INFO, msg="hello", levelname=None, exc_info=None, sinfo=None):
    record = logging.LogRecord("vak.t", level, "/src/mod.py", 7, msg, (), exc_info, "fn", sinfo)
    if levelname is not None:
        record.levelname = levelname
    return record


# ------------------------------------------------------------------ FilterCondition


@pytest.mark.parametrize(
    "rules, levelno, levelname, passes",
    [
        ({}, 10, "DEBUG", True),
        ({"other": 1}, 10, "DEBUG", True),
        ({"level": 10}, 10, "anything", True),
        ({"level": 10}, 20, "INFO", False),
        ({"level": "DEBUG"}, 99, "DEBUG", True),
        ({"level": "DEBUG"}, 10, "debug", False),
        ({"level": "debug"}, 10, "DEBUG", False),
    ],
)
def test_filter_condition_matches_level_number_or_exact_name(rules, levelno, levelname, passes):
    condition = vlog.FilterCondition(**rules)
    assert condition.rules == rules
    assert isinstance(condition, logging.Filter)
    assert bool(condition.filter(make_record(levelno, levelname=levelname))) is passes


def test_filter_condition_reads_levelno_only_when_the_name_differs():
    class Record:
        levelname = "DEBUG"

        @property
        def levelno(self):
            raise AssertionError("levelno read")

    assert vlog.FilterCondition(level="DEBUG").filter(Record())


# ------------------------------------------------------------------ getLevelString


@pytest.mark.parametrize(
    "level, expected",
    [(logging.DEBUG, "DEBUG"), (logging.CRITICAL, "CRITICAL"), (33, "Level 33"),
     ("weird Name", "weird Name"), (True, logging.getLevelName(True))],
)
def test_get_level_string(level, expected):
    assert vlog.getLevelString(level) == expected


@pytest.mark.parametrize("level, type_name", [(1.5, "float"), (None, "NoneType"), (b"INFO", "bytes")])
def test_get_level_string_refuses_other_types(level, type_name):
    with pytest.raises(TypeError) as info:
        vlog.getLevelString(level)
    assert str(info.value) == (
        ERROR_PREFIX + f"`level` is given: expected int or str, but given {type_name}")


# ------------------------------------------------------------------ format rules


def test_formatter_without_rules_uses_its_default_format():
    assert vlog.ColorizingFormatter("<%(message)s>").format(make_record()) == "<hello>"
    bare = vlog.ColorizingFormatter()
    assert bare.format(make_record(logging.ERROR)) == "hello"
    assert bare._default_fmt == "%(message)s"
    assert isinstance(bare, logging.Formatter)


def test_newest_rule_wins_and_a_rule_without_format_means_default():
    formatter = vlog.ColorizingFormatter("D:%(message)s")
    formatter.setLevelFormat(logging.INFO, "A:%(message)s")
    formatter.setLevelFormat(logging.INFO, "B:%(message)s")
    assert formatter.format(make_record(logging.INFO)) == "B:hello"
    assert formatter.format(make_record(logging.WARNING)) == "D:hello"
    formatter.setLevelFormat("INFO", None)
    assert formatter.format(make_record(logging.INFO)) == "D:hello"
    formatter.addFormatRule(vlog.FilterCondition(level=logging.INFO), "C:%(message)s")
    assert formatter.format(make_record(logging.INFO)) == "C:hello"
    formatter.addFormatRule(vlog.FilterCondition())
    assert formatter.format(make_record(logging.INFO)) == "D:hello"
    assert len(formatter._format_rules) == 5


def test_level_format_by_name_is_case_sensitive():
    formatter = vlog.ColorizingFormatter("D:%(message)s")
    formatter.setLevelFormat("info", "lower:%(message)s")
    assert formatter.format(make_record(logging.INFO)) == "D:hello"
    formatter.setLevelFormat("INFO", "upper:%(message)s")
    assert formatter.format(make_record(logging.INFO)) == "upper:hello"


def test_current_format_follows_the_last_record():
    formatter = vlog.ColorizingFormatter("[%(asctime)s] %(message)s", "%Y")
    formatter.setLevelFormat(logging.DEBUG, "%(levelname)s %(message)s")
    assert formatter.format(make_record(logging.DEBUG)) == "DEBUG hello"
    assert formatter._fmt == formatter._style._fmt == "%(levelname)s %(message)s"
    line = formatter.format(make_record(logging.INFO))
    assert line.startswith("[") and line.endswith("] hello")
    assert formatter._style._fmt == "[%(asctime)s] %(message)s"


def test_bad_level_adds_no_rule():
    formatter = vlog.ColorizingFormatter()
    with pytest.raises(TypeError, match="`level`"):
        formatter.setLevelFormat(2.0, "x")
    assert formatter._format_rules == []


def test_operations_reach_each_other_through_the_instance():
    class Bracketing(vlog.ColorizingFormatter):
        def _colorizeText(self, record, text):
            return "<" + text + ">"

        def setColor(self, keyword, color_name):
            self.seen = (keyword, color_name)

    formatter = Bracketing("%(message)s")
    assert formatter.format(make_record()) == "<hello>"
    formatter.setLevelColor(logging.WARNING, "Red")
    assert formatter.seen == ("WARNING", "Red")


# ------------------------------------------------------------------ colours


@pytest.mark.parametrize(
    "keyword, color_name, expected",
    [
        ("INFO", "Red", {"info": "red", "debug": "blue"}),
        ("Color_Info", "RED", {"info": "red", "debug": "blue"}),
        ("xcolor_ycolor_", "Green", {"xy": "green", "debug": "blue"}),
        (b"COLOR_Debug", "Cyan", {"debug": "cyan"}),
        ("DEBUG", None, {}),
        ("never-set", None, {"debug": "blue"}),
    ],
)
def test_set_color_normalises_keys_and_names(keyword, color_name, expected):
    formatter = vlog.ColorizingFormatter()
    formatter.setColor("debug", "blue")
    formatter.setColor(keyword, color_name)
    assert formatter._colors == expected


@pytest.mark.parametrize(
    "keyword, color_name, message",
    [
        (5, "red", "`keyword` is given: expected str or bytes, but given int"),
        ("info", 5, "`color_name` is given: expected str, but given int"),
        (None, 5, "`keyword` is given: expected str or bytes, but given NoneType"),
    ],
)
def test_set_color_refuses_bad_arguments_and_keeps_the_table(keyword, color_name, message):
    formatter = vlog.ColorizingFormatter()
    formatter.setColor("debug", "blue")
    with pytest.raises(TypeError) as info:
        formatter.setColor(keyword, color_name)
    assert str(info.value) == ERROR_PREFIX + message
    assert formatter._colors == {"debug": "blue"}


def test_set_colors_applies_in_order_and_stops_at_the_first_failure():
    formatter = vlog.ColorizingFormatter()
    formatter.setColor("debug", "blue")
    formatter.setColors(info="Cyan", debug=None)
    assert formatter._colors == {"info": "cyan"}
    with pytest.raises(TypeError):
        formatter.setColors(error="red", warning=3, critical="red")
    assert formatter._colors == {"info": "cyan", "error": "red"}


def test_level_colour_by_number_or_name():
    formatter = vlog.ColorizingFormatter()
    formatter.setLevelColor(logging.INFO, "CYAN")
    formatter.setLevelColor("Warning", "Yellow")
    assert formatter._colors == {"info": "cyan", "warning": "yellow"}
    with pytest.raises(TypeError, match="`level`"):
        formatter.setLevelColor([], "red")


@pytest.mark.parametrize(
    "colors, levelname, expected_color",
    [
        ({"info": "cyan"}, "INFO", "cyan"),
        ({"info": "", "default": "red"}, "INFO", "red"),
        ({"default": "red"}, "NOTICE", "red"),
        ({"notice": "green", "default": "red"}, "NOTICE", "green"),
        ({"debug": "blue"}, "INFO", None),
    ],
)
def test_whole_record_takes_its_level_colour_else_the_default(colors, levelname, expected_color):
    formatter = vlog.ColorizingFormatter()
    formatter.setColors(**colors)
    result = formatter.format(make_record(levelname=levelname))
    assert result == (put_color("hello", expected_color) if expected_color else "hello")


STACK = "line one\nline two\n"


@pytest.mark.parametrize(
    "colors, expected_color",
    [({"stack": "red", "debug": "blue"}, "red"), ({"debug": "blue"}, "blue"), ({}, None)],
)
def test_stack_text_is_indented_and_coloured(colors, expected_color):
    formatter = vlog.ColorizingFormatter()
    formatter.setColors(**colors)
    indented = "  line one\n  line two"
    result = formatter.formatStack(STACK)
    assert result == (put_color(indented, expected_color) if expected_color else indented)


def raise_and_capture():
    try:
        raise ValueError("bad\nvalue")
    except ValueError:
        return sys.exc_info()


@pytest.mark.parametrize(
    "colors, expected_color",
    [({"exception": "red", "error": "yellow"}, "red"), ({"error": "yellow"}, "yellow"), ({}, None)],
)
def test_exception_text_is_indented_on_every_line(colors, expected_color):
    formatter = vlog.ColorizingFormatter()
    formatter.setColors(**colors)
    result = formatter.formatException(raise_and_capture())
    plain = result[len("\x1b[33m"):-len("\x1b[0m")] if expected_color else result
    if expected_color:
        assert result == put_color(plain, expected_color)
    lines = plain.split("\n")
    assert lines[0] == "  Traceback (most recent call last):"
    assert lines[-2:] == ["  ValueError: bad", "  value"]
    assert all(line.startswith("  ") for line in lines)


@pytest.mark.parametrize("exc_info, error", [((1, 2), ValueError), (5, TypeError)])
def test_exception_info_must_be_a_triple(exc_info, error):
    with pytest.raises(error):
        vlog.ColorizingFormatter().formatException(exc_info)


def test_error_record_with_exception_is_coloured_twice():
    formatter = vlog.ColorizingFormatter("%(message)s")
    formatter.setLevelFormat(logging.ERROR, "E %(message)s")
    formatter.setLevelColor(logging.ERROR, "yellow")
    record = make_record(logging.ERROR, "failed", exc_info=raise_and_capture())
    exception_text = formatter.formatException(record.exc_info)
    expected = put_color("E failed\n" + exception_text, "yellow")
    assert formatter.format(record) == expected
    # a second formatting (another handler) reuses the text kept on the record
    plain = vlog.ColorizingFormatter("%(message)s")
    assert plain.format(record) == "failed\n" + exception_text


def test_colour_off_keeps_the_indentation_and_adds_no_codes():
    formatter = vlog.ColorizingFormatter("%(message)s")
    record = make_record(logging.ERROR, "failed", exc_info=raise_and_capture(), sinfo=STACK)
    text = formatter.format(record)
    assert "\x1b" not in text
    assert text.startswith("failed\n  Traceback (most recent call last):")
    assert text.endswith("\n  line one\n  line two")


def test_errors_inside_format_propagate():
    formatter = vlog.ColorizingFormatter()
    formatter._format_rules.append(["not a rule", "x"])
    with pytest.raises(AttributeError):
        formatter.format(make_record())
    formatter._format_rules[:] = [[vlog.FilterCondition()]]
    with pytest.raises(ValueError, match="not enough values to unpack"):
        formatter.format(make_record())

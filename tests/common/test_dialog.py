import io
import os
import sys

import pytest

from vak.common import dialog


class Console:
    """Stands in for sys.stdin and sys.stderr, recording writes and flushes in order."""

    def __init__(self, typed):
        self.stdin = io.StringIO(typed)
        self.events = []

    def write(self, text):
        self.events.append(("write", text))
        return len(text)

    def flush(self):
        self.events.append(("flush",))

    @property
    def shown(self):
        return "".join(event[1] for event in self.events if event[0] == "write")


@pytest.fixture
def console(monkeypatch):
    def make(typed):
        fake = Console(typed)
        monkeypatch.setattr(sys, "stdin", fake.stdin)
        monkeypatch.setattr(sys, "stderr", fake)
        return fake

    return make


def question(hint):
    return f"Do you want to continue? {hint}: "


@pytest.mark.parametrize(
    "default, hint",
    [
        ("yes", "[Y/n]"),
        ("no", "[y/N]"),
        (None, "[y/n]"),
        # Only the exact texts mark a default in the hint.
        ("Yes", "[y/n]"),
        ("y", "[y/n]"),
        ("n", "[y/n]"),
        ("yes ", "[y/n]"),
        (1, "[y/n]"),
    ],
)
def test_get_yes_no_string(default, hint):
    assert dialog.get_yes_no_string(default) == hint
    assert dialog.get_yes_no_string(default=default) == hint


def test_get_yes_no_string_without_default():
    assert dialog.get_yes_no_string() == "[y/n]"


@pytest.mark.parametrize(
    "typed, default, answer",
    [
        ("y\n", None, True),
        ("  Y  \n", None, True),
        ("YES", None, True),
        ("No\n", None, False),
        ("n\n", "yes", False),
        ("yes please\n", None, None),
        ("maybe\n", "yes", None),
        ("\n", None, None),
        # An empty line takes the default exactly as given.
        ("\n", "y", True),
        (" \t\n", "yes", True),
        ("\n", "no", False),
        ("\n", "Yes", None),
        ("\n", " no", None),
        # End of input reads as an empty line.
        ("", "n", False),
        ("", None, None),
    ],
)
def test_get_answer(console, typed, default, answer):
    fake = console(typed)
    assert dialog.get_answer(default) is answer
    assert fake.events == []


def test_get_answer_reads_one_line(console):
    fake = console("y\nn\n")
    assert dialog.get_answer() is True
    assert fake.stdin.read() == "n\n"


@pytest.mark.parametrize(
    "typed, default, questions",
    [
        ("yes\n", None, 1),
        ("maybe\n\n Y\n", None, 3),
        ("\n", "y", 1),
        ("\n", "yes", 1),
        ("", "yes", 1),
        # A capitalised default does not answer an empty line, so it is asked again.
        ("\ny\n", "Yes", 2),
        ("yes please\nyes\n", "no", 2),
    ],
)
def test_ask_continue_after_yes(console, typed, default, questions):
    fake = console(typed)
    assert dialog.ask_continue(default) is None
    hint = dialog.get_yes_no_string(default)
    assert fake.events == [("write", question(hint)), ("flush",)] * questions


@pytest.mark.parametrize(
    "typed, default, questions",
    [
        ("n\n", None, 1),
        ("NO\n", "yes", 1),
        ("\n", "no", 1),
        ("", "n", 1),
        ("what\nn\n", None, 2),
        # Input ends with no default that settles it: counts as "no" rather
        # than asking for ever.
        ("", None, 1),
        ("", "Yes", 1),
        ("maybe\n", None, 2),
        ("\n\n", None, 3),
    ],
)
def test_ask_continue_after_no_exits_with_status_1(console, typed, default, questions):
    fake = console(typed)
    with pytest.raises(SystemExit) as raised:
        dialog.ask_continue(default)
    assert raised.value.code == 1
    assert fake.shown == question(dialog.get_yes_no_string(default)) * questions


def test_ask_continue_lets_stream_errors_through(console):
    fake = console("")
    fake.stdin.close()
    with pytest.raises(ValueError):
        dialog.ask_continue("yes")


def test_ask_continue_if_exist_with_missing_path(console, tmp_path):
    fake = console("n\n")
    assert dialog.ask_continue_if_exist(str(tmp_path / "missing")) is None
    assert dialog.ask_continue_if_exist(tmp_path / "missing", default="no") is None
    assert fake.events == []
    assert fake.stdin.tell() == 0


@pytest.mark.parametrize("kind", ["file", "directory"])
def test_ask_continue_if_exist_asks_on_one_line(console, tmp_path, kind):
    path = tmp_path / "out.txt"
    if kind == "file":
        path.write_text("x")
    else:
        path.mkdir()
    fake = console("y\n")
    assert dialog.ask_continue_if_exist(path, "yes") is None
    # The notice is not flushed by itself: the question's flush sends both.
    assert fake.events == [
        ("write", f'"{path}" is found. '),
        ("write", question("[Y/n]")),
        ("flush",),
    ]


def test_ask_continue_if_exist_after_no(console, tmp_path):
    fake = console("\n")
    with pytest.raises(SystemExit) as raised:
        dialog.ask_continue_if_exist(filepath=str(tmp_path), default="no")
    assert raised.value.code == 1
    assert fake.shown == f'"{tmp_path}" is found. ' + question("[y/N]")


@pytest.mark.parametrize(
    "typed, status, after",
    [("n\n", 1, ""), ("", 1, ""), ("y\n", 0, "went on\n")],
)
def test_answer_decides_the_process_exit_status(run_python, typed, status, after):
    result = run_python(
        "from vak.common import dialog\n"
        "dialog.ask_continue()\n"
        "print('went on')\n",
        input=typed,
    )
    assert result.returncode == status, result.stderr
    assert result.stdout == after
    assert result.stderr == question("[y/n]")


def test_module_surface():
    assert dialog.__doc__ == "User-dialog functions"
    assert dialog.os is os
    assert dialog.sys is sys

"""poll_files: waiting for paths from the shell, its log lines and status."""

import subprocess
import sys
import time

import pytest

from file_commands_helpers import clean_env, log_messages, run_code, run_vak, vak_command

from vak.commands import poll_files
from vak.common import files

FILES = "vak.common.files"
COMMAND = "vak.commands.poll_files"


@pytest.fixture
def here(tmp_path):
    """Two files that exist, as paths relative to tmp_path."""
    for name in ("a.txt", "b.txt"):
        (tmp_path / name).write_text("")
    return ["a.txt", "b.txt"]


def test_module_names():
    assert poll_files.poll_files is files.poll_files
    assert poll_files.logger.name == COMMAND


@pytest.mark.parametrize(
    "options, expected",
    [
        ([], [(FILES, "file exists: a.txt"), (FILES, "file exists: b.txt")]),
        (["-q"], []),
        (["-D", "-q"], []),
    ],
)
def test_existing_paths_return_at_once(tmp_path, here, options, expected):
    # With a 5 s interval, a single pause would show in the time taken.
    started = time.monotonic()
    done = run_vak(["poll-files", "-i", "5", *options, *here], tmp_path)
    assert time.monotonic() - started < 4
    assert (done.returncode, done.stdout) == (0, "")
    assert log_messages(done.stderr) == expected


def test_path_made_later_is_waited_for(tmp_path):
    proc = subprocess.Popen(vak_command(["poll-files", "-i", "0.2", "-t", "30", "later"]), cwd=str(tmp_path),
                            env=clean_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        time.sleep(1)
        (tmp_path / "later").write_text("")
        out, err = proc.communicate(timeout=30)
    finally:
        proc.kill()
    assert (proc.returncode, out) == (0, "")
    assert log_messages(err) == [(FILES, "waiting for file: later"), (FILES, "file exists: later")]


def test_delay_is_paid_once_per_path(tmp_path, here):
    started = time.monotonic()
    done = run_vak(["poll-files", "-d", "0.7", *here], tmp_path)
    assert time.monotonic() - started >= 1.4
    assert done.returncode == 0


def test_time_out_goes_on_with_the_next_path_and_fails(tmp_path, here):
    started = time.monotonic()
    done = run_vak(["poll-files", "-t", "1", "-i", "0.2", "missing", here[0]], tmp_path)
    assert time.monotonic() - started >= 1
    assert (done.returncode, done.stdout) == (1, "")
    assert log_messages(done.stderr) == [
        (FILES, "waiting for file: missing"),
        (FILES, "waiting file (missing) was timed out (1.0 seconds)"),
        (FILES, "file exists: a.txt"),
    ]


@pytest.mark.parametrize("options", [["-q"], ["-D", "-q"]])
def test_quiet_time_out_still_fails(tmp_path, options):
    done = run_vak(["poll-files", *options, "-t", "0.3", "-i", "0.1", "missing"], tmp_path)
    assert (done.returncode, done.stdout, done.stderr) == (1, "", "")


NAMESPACE = "Namespace(filepaths=['a.txt'], quiet={}, debug={}, delay={}, interval={}, timeout={})"


@pytest.mark.parametrize(
    "options, env, logged",
    [
        (["-D"], {}, NAMESPACE.format(False, True, 0, 1, 0)),
        # -D overrides the environment for the module logger.
        (["-D"], {"VAK_QUIET": "1"}, NAMESPACE.format(False, True, 0, 1, 0)),
        ([], {"VAK_DEBUG": "1"}, NAMESPACE.format(False, False, 0, 1, 0)),
        # Only given values become floats, negative ones included.
        (["-D", "-d", "-1", "-i", "-5", "-t", "-1"], {}, NAMESPACE.format(False, True, -1.0, -5.0, -1.0)),
        (["-D", "--delay=0", "--interval", "2", "--timeout", "1e3"], {},
         NAMESPACE.format(False, True, 0.0, 2.0, 1000.0)),
        (["-q"], {"VAK_DEBUG": "1"}, None),
        ([], {}, None),
    ],
)
def test_parsed_options_at_debug_level(tmp_path, here, options, env, logged):
    done = run_vak(["poll-files", *options, here[0]], tmp_path, env=env)
    assert done.returncode == 0
    lines = [m for m in log_messages(done.stderr) if m[0] == COMMAND]
    assert lines == ([(COMMAND, logged)] if logged else [])


@pytest.mark.parametrize(
    "env, expected",
    [
        # The waiting lines follow the level policy: quiet keeps only the error.
        ({"VAK_QUIET": "1"}, [(FILES, "waiting file (missing) was timed out (0.3 seconds)")]),
        ({"VAK_DEBUG": "1"}, [(FILES, "waiting for file: missing"),
                              (FILES, "waiting file (missing) was timed out (0.3 seconds)")]),
    ],
)
def test_waiting_lines_follow_the_environment(tmp_path, env, expected):
    done = run_vak(["poll-files", "-t", "0.3", "-i", "0.1", "missing"], tmp_path, env=env)
    assert done.returncode == 1
    assert [m for m in log_messages(done.stderr) if m[0] == FILES] == expected


@pytest.mark.parametrize(
    "args",
    [[], ["-t", "soon", "a"], ["-i"], ["--bogus", "a"],
     # no sleep takes these: refused before any wait
     ["-i", "nan", "a"], ["-i", "inf", "a"], ["-d", "1e400", "a"], ["-d", "nan", "a"], ["-i=-inf", "a"],
     ["-t", "nan", "a"]],
)
def test_usage_errors(tmp_path, args):
    started = time.monotonic()
    done = run_vak(["poll-files", *args], tmp_path)
    assert done.returncode == 2 and done.stdout == ""
    assert "usage:" in done.stderr and "Traceback" not in done.stderr
    assert done.stderr.splitlines()[-1].startswith("python -m vak poll-files: error: ")
    assert time.monotonic() - started < 10


@pytest.mark.parametrize("args", [["-t", "inf"], ["-t", "1e400"], ["-d=-1e300"]])
def test_an_endless_limit_or_no_delay_is_accepted(tmp_path, here, args):
    done = run_vak(["poll-files", *args, *here], tmp_path)
    assert (done.returncode, done.stderr.count("file exists")) == (0, 2), done.stderr


def test_help(tmp_path):
    done = run_vak(["poll-files", "-h"], tmp_path)
    assert done.returncode == 0
    help_text = " ".join(done.stdout.split())
    for text in ["wait until file will be found", "file path for waiting", "--quiet, -q quiet mode",
                 "--debug, -D debug mode",
                 "duration to waiting time before the first check (default: 0)",
                 "interval for next trial (default: 1 seconds)", "time limit in waiting file"]:
        assert text in help_text


# Runs in a fresh interpreter: what one run of cmd_poll_files leaves behind in
# the process (loggers, handlers, environment), also when the wait is cut short.
AFTERMATH = r"""
import logging, os, sys, types
from vak.commands import poll_files
from vak.common import files

def interrupting_sleep(seconds):
    raise KeyboardInterrupt

def state():
    return (len(files.logger.handlers), files.logger.level, poll_files.logger.level,
            os.environ.get("VAK_DEBUG"), os.environ.get("VAK_QUIET"))

before = state()
outcomes = []
for args in (["-D", "present"], ["-q", "-t", "0.01", "-i", "0", "missing"], ["-D", "missing"]):
    if args[-1] == "missing" and args[0] == "-D":
        files.time = types.SimpleNamespace(sleep=interrupting_sleep)
    try:
        outcomes.append(poll_files.cmd_poll_files(args))
    except BaseException as error:
        outcomes.append(type(error).__name__ + repr(getattr(error, "code", "")))
    assert state() == before, (args, before, state())
print(outcomes, before)
"""


def test_a_run_leaves_the_process_as_it_was(tmp_path):
    (tmp_path / "present").write_text("")
    done = run_code(AFTERMATH, tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "[None, 'SystemExit1', \"KeyboardInterrupt''\"] (0, 0, 20, None, None)\n"


def test_a_program_with_its_own_handlers_keeps_them(tmp_path):
    # No second handler is added for the wait: each waiting line comes out once,
    # in the program's own format.
    (tmp_path / "present").write_text("")
    code = (
        "import logging\n"
        "logging.basicConfig(level=logging.INFO, format='%(name)s|%(message)s')\n"
        "from vak.commands import poll_files\n"
        "poll_files.cmd_poll_files(['present'])\n"
    )
    done = run_code(code, tmp_path)
    assert (done.returncode, done.stderr) == (0, "vak.common.files|file exists: present\n")

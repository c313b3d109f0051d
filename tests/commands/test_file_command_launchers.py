"""The launchers of the file commands: `python -m vak NAME` and the console
scripts `vak-NAME` call the same entry function."""

import os
import shutil
import signal
import subprocess
import sys

import pytest

from file_commands_helpers import clean_env

import vak.__main__ as launcher

try:
    import tomllib
except ImportError:  # before 3.11
    tomllib = None

ENTRIES = {
    "poll-files": "vak.commands.poll_files:main",
    "detect-langcode": "vak.commands.detect_langcode:main",
    "fullpath": "vak.commands.fullpath:main",
}
PYPROJECT = os.path.join(os.path.dirname(__file__), "..", "..", "pyproject.toml")


@pytest.mark.parametrize("name, entry", ENTRIES.items())
def test_launcher_table_and_scripts(name, entry):
    assert launcher.COMMANDS[name] == entry
    if tomllib is None:
        pytest.skip("no TOML reader")
    with open(PYPROJECT, "rb") as f:
        scripts = tomllib.load(f)["project"]["scripts"]
    assert scripts["vak-" + name] == entry


def test_installed_script_runs(tmp_path):
    script = shutil.which("vak-detect-langcode")
    if script is None:
        pytest.skip("console scripts not installed")
    done = subprocess.run([script, "a.en", "b.JA"], cwd=str(tmp_path), env=clean_env(),
                          capture_output=True, text=True, timeout=60)
    assert (done.returncode, done.stdout) == (0, "en ja\n")


@pytest.mark.parametrize("stream", ["None", "io.StringIO()"])
@pytest.mark.parametrize("module, call", [
    ("detect_langcode", "printLangCodeList(['a.en'])"),
    ("fullpath", "printFullPathList(['a'])"),
])
def test_import_and_print_under_replaced_streams(run_python, stream, module, call):
    code = (
        "import io, sys\n"
        "sys.stdin = sys.stdout = sys.stderr = %s\n"
        "from vak.commands import %s as m\n"
        "m.%s\n"
        "sys.__stdout__.write('ok')\n" % (stream, module, call)
    )
    done = run_python(code)
    assert (done.returncode, done.stdout) == (0, "ok"), done.stderr


# Standard output that cannot take the results ends a command as it ends the
# coreutils: a closed pipe quietly (status 141, as a shell shows a command
# ended by SIGPIPE, but by exiting: the process is not killed), a full device or no
# standard output at all with one error line and status 1; never a traceback.
SCRIPT_FULLPATH = ("import sys; sys.argv = ['/usr/bin/vak-fullpath', 'x']\n"
                   "from vak.commands import fullpath; fullpath.main()\n")


def open_output(kind):
    """(descriptor for the child's standard output, whether the child closes it)."""
    if kind == "closed pipe":
        read_end, write_end = os.pipe()
        os.close(read_end)
        return write_end, False
    if kind == "/dev/full":
        return os.open("/dev/full", os.O_WRONLY), False
    return os.open(os.devnull, os.O_WRONLY), True


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="needs /dev/full")
@pytest.mark.parametrize("kind", ["closed pipe", "/dev/full", "no output"])
@pytest.mark.parametrize(
    "command, program, help_only",
    [
        (["-m", "vak", "fullpath", "a", "b"], "python -m vak fullpath", False),
        (["-m", "vak", "detect-langcode", "a.en"], "python -m vak detect-langcode", False),
        (["-m", "vak", "--help"], "python -m vak", False),
        (["-m", "vak", "fullpath", "-h"], "python -m vak fullpath", True),
        (["-m", "vak", "detect-langcode", "--help"], "python -m vak detect-langcode", True),
        (["-m", "vak", "poll-files", "-h"], "python -m vak poll-files", True),
        (["-c", SCRIPT_FULLPATH], "vak-fullpath", False),
    ],
    ids=["fullpath", "detect-langcode", "vak-help", "fullpath-help", "detect-langcode-help", "poll-files-help",
         "console-script"],
)
def test_a_failed_write_of_standard_output(tmp_path, kind, command, program, help_only):
    out, close_it = open_output(kind)
    try:
        done = subprocess.run([sys.executable, *command], stdout=out, stderr=subprocess.PIPE, text=True,
                              cwd=str(tmp_path), env=clean_env(), timeout=60,
                              preexec_fn=(lambda: os.close(1)) if close_it else None)
    finally:
        os.close(out)
    assert "Traceback" not in done.stderr
    if kind == "closed pipe":
        assert (done.returncode, done.stderr) == (128 + signal.SIGPIPE, "")
    elif kind == "/dev/full":
        assert (done.returncode, done.stderr) == (1, program + ": write error: No space left on device\n")
    elif help_only:
        # argparse shows the help on standard error then, and ends with 0.
        assert done.returncode == 0 and "usage:" in done.stderr
    else:
        assert (done.returncode, done.stderr) == (1, program + ": write error: Bad file descriptor\n")

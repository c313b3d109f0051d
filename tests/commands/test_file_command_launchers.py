"""The launchers of the file commands: `python -m vak NAME` and the console
scripts `vak-NAME` call the same entry function."""

import os
import shutil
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

"""fullpath: absolute forms of paths, from the text alone."""

import os

import pytest

from file_commands_helpers import run_vak

from vak.commands import fullpath


@pytest.fixture
def run_dir(tmp_path, monkeypatch):
    """<tmp>/data/run as the working directory, with <tmp>/data/corpus beside it."""
    run = tmp_path / "data" / "run"
    run.mkdir(parents=True)
    (tmp_path / "data" / "corpus").mkdir()
    monkeypatch.chdir(run)
    return run


@pytest.mark.parametrize(
    "path, expected",
    [
        ("../corpus/./train.en", "{data}/corpus/train.en"),
        ("", "{data}/run"),
        (".", "{data}/run"),
        ("sub//dir/../x/", "{data}/run/sub/x"),
        ("never/made.txt", "{data}/run/never/made.txt"),
        ("/abs//path/./to/../file/", "/abs/path/file"),   # the working directory plays no part
        ("//host/share", "//host/share"),                   # two leading slashes kept
        ("///a", "/a"),
        ("/..", "/"),
        ("with blank", "{data}/run/with blank"),
    ],
)
def test_absolute_form(run_dir, capsys, path, expected):
    fullpath.printFullPathList([path])
    assert capsys.readouterr() == (expected.format(data=run_dir.parent) + "\n", "")


def test_link_keeps_its_own_name(run_dir, capsys):
    target = run_dir.parent / "corpus" / "real.en"
    target.write_text("x\n")
    os.symlink(target, run_dir / "link.en")
    fullpath.printFullPathList(["link.en"])
    assert capsys.readouterr().out == "%s/link.en\n" % run_dir


@pytest.mark.parametrize(
    "paths, line",
    [
        (["a", "/b", "c d"], "{run}/a /b {run}/c d\n"),
        ([], "\n"),
        (iter(["x"]), "{run}/x\n"),
    ],
)
def test_several_paths_on_one_line(run_dir, capsys, paths, line):
    assert fullpath.printFullPathList(paths) is None
    assert capsys.readouterr().out == line.format(run=run_dir)


def test_follows_the_working_directory_of_the_call(run_dir, capsys, monkeypatch):
    fullpath.printFullPathList(["f"])
    monkeypatch.chdir(run_dir.parent)
    fullpath.printFullPathList(["f"])
    assert capsys.readouterr().out == "%s/f\n%s/f\n" % (run_dir, run_dir.parent)


def test_command_prints_absolute_paths(run_dir):
    done = run_vak(["fullpath", "../corpus/./train.en", "", "x"], run_dir)
    data = os.path.realpath(run_dir.parent)
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout == "%s/corpus/train.en %s/run %s/run/x\n" % (data, data, data)


@pytest.mark.parametrize("args", [[], ["--bogus", "a"]])
def test_command_usage_errors(tmp_path, args):
    done = run_vak(["fullpath", *args], tmp_path)
    assert done.returncode == 2 and done.stdout == ""
    assert "usage:" in done.stderr


def test_command_help(tmp_path):
    done = run_vak(["fullpath", "-h"], tmp_path)
    assert done.returncode == 0
    assert "Get absolute paths of given files or directories" in done.stdout
    assert "path of file to get the absolute paths" in done.stdout

"""Runs in a working directory that an earlier run left: a finished job, a
failed one, a mistyped input. None of them ends with status 0 without the
right output."""
import os
import shutil

import pytest

from run_parallel_helpers import run_command

LINES = b"".join(b"line %d\n" % i for i in range(100))


def logged(result):
    """The messages of the run's log lines, without their time and name."""
    return [line.split("] ", 1)[1] for line in result.stderr.decode("utf-8", "replace").splitlines() if "] " in line]


def files_in(folder):
    return {name: (folder / name).read_bytes() for name in os.listdir(folder) if (folder / name).is_file()}


def change_input(path, how):
    if how == "appended":
        with open(path, "ab") as f:
            f.write(b"one more\n")
    else:
        # Same size, other bytes: only the time of the change tells.
        info = os.stat(path)
        path.write_bytes(LINES.upper())
        os.utime(path, ns=(info.st_atime_ns, info.st_mtime_ns + 10**9))


RERUNS = [
    # (output option, what happens between the runs, the reason the rerun names)
    (["-O", "out.txt"], "output removed", "was finished by an earlier run, but its output '{cwd}/out.txt' is gone"),
    (["-O", "out.txt"], "output emptied",
     "was finished by an earlier run, but its output '{cwd}/out.txt' was changed since"),
    (["-O", "out.txt"], "output rewritten",
     "was finished by an earlier run, but its output '{cwd}/out.txt' was changed since"),
    (["-O", "out.txt"], "output record removed",
     "keeps no record of the version of the output '{cwd}/out.txt' it wrote"),
    (["-O", "out.txt"], "input appended", "was split from another version of the input '{cwd}/in.txt'"),
    (["-O", "out.txt"], "input rewritten", "was split from another version of the input '{cwd}/in.txt'"),
    ([], "nothing", "was finished by an earlier run, which wrote its output to '/dev/stdout'"),
    ([], "input appended", "was split from another version of the input '{cwd}/in.txt'"),
]


@pytest.mark.parametrize("output, change, reason", RERUNS)
def test_rerun_of_a_finished_job_never_succeeds_without_its_output(tmp_path, output, change, reason):
    source = tmp_path / "in.txt"
    source.write_bytes(LINES)
    args = ["-I", "in.txt", *output, "-c", "3", "-i", "0.01", "tr a-z A-Z"]
    first = run_command(*args, cwd=tmp_path)
    assert first.returncode == 0, first.stderr
    work = tmp_path / ("tmp-out.txt" if output else "tmp-stdout")
    if change == "output removed":
        os.remove(tmp_path / "out.txt")
    elif change == "output emptied":
        (tmp_path / "out.txt").write_bytes(b"")
    elif change == "output rewritten":
        (tmp_path / "out.txt").write_bytes(b"garbage\n")
    elif change == "output record removed":
        os.remove(work / "output.json")
    elif change != "nothing":
        change_input(source, change)
    kept_files, kept_work = files_in(tmp_path), files_in(work)

    again = run_command(*args, cwd=tmp_path)
    assert again.returncode == 1, again.stderr
    assert again.stdout == b""
    expected = "job in '%s' %s: remove the directory to run again" % (work, reason.format(cwd=tmp_path))
    assert [m for m in logged(again) if m.startswith("job in ")] == [expected]
    assert "Traceback" not in again.stderr.decode()
    assert files_in(tmp_path) == kept_files and files_in(work) == kept_work

    # Doing what the message says runs the job again, over the input as it is.
    shutil.rmtree(work)
    fresh = run_command(*args, cwd=tmp_path)
    assert fresh.returncode == 0, fresh.stderr
    result = (tmp_path / "out.txt").read_bytes() if output else fresh.stdout
    assert result == source.read_bytes().upper()


@pytest.mark.parametrize("make_bad, error", [
    (lambda path: None, "[Errno 2] No such file or directory: '{path}'"),
    (lambda path: path.mkdir(), "[Errno 21] Is a directory: '{path}'"),
    (lambda path: path.symlink_to("nowhere.txt"), "[Errno 2] No such file or directory: '{path}'"),
])
def test_input_that_cannot_be_opened_leaves_nothing_behind(tmp_path, make_bad, error):
    (tmp_path / "big.txt").write_bytes(LINES)
    (tmp_path / "out.txt").write_bytes(b"previous\n")
    make_bad(tmp_path / "bgi.txt")
    before = sorted(os.listdir(tmp_path))
    typo = run_command("-I", "bgi.txt", "-O", "out.txt", "-i", "0.01", "cat", cwd=tmp_path)
    assert typo.returncode == 1
    assert logged(typo) == ["Cannot open the input: " + error.format(path=tmp_path / "bgi.txt")]
    assert sorted(os.listdir(tmp_path)) == before
    assert (tmp_path / "out.txt").read_bytes() == b"previous\n"

    fixed = run_command("-I", "big.txt", "-O", "out.txt", "-i", "0.01", "cat", cwd=tmp_path)
    assert fixed.returncode == 0, fixed.stderr
    assert (tmp_path / "out.txt").read_bytes() == LINES


def test_rerun_in_a_failed_job_says_why_and_how_to_start_over(tmp_path):
    (tmp_path / "in.txt").write_bytes(LINES)
    script = tmp_path / "step.sh"
    script.write_text("exit 3\n")
    args = ["-I", "in.txt", "-O", "out.txt", "-c", "2", "-i", "0.01", "sh step.sh"]
    assert run_command(*args, cwd=tmp_path).returncode == 1
    work = tmp_path / "tmp-out.txt"
    # Also with the command mended: the records of the failed job stay.
    script.write_text("cat\n")
    again = run_command(*args, cwd=tmp_path)
    assert again.returncode == 1
    summary = [m for m in logged(again) if m.startswith("Failed phases of the job: ")]
    assert summary == [
        'Failed phases of the job: cmd.1, cmd.2, concat (records in "%s"): Failed processing: %s/split.1.in '
        "(exit status 3); remove the directory to run the job again" % (work, work)]
    assert not (tmp_path / "out.txt").exists()

    shutil.rmtree(work)
    fresh = run_command(*args, cwd=tmp_path)
    assert fresh.returncode == 0, fresh.stderr
    assert (tmp_path / "out.txt").read_bytes() == LINES

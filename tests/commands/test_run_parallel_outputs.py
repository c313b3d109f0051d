"""The output of the command: refused before any work when it cannot be
written, written in place where no second copy fits beside it, and a write
that blocks still takes Ctrl-C."""
import os
import shlex
import signal
import subprocess
import time

import pytest

from run_parallel_helpers import clean_env, command, refusing_new_files, run_command

LINES = b"".join(b"line %d\n" % i for i in range(100))


def logged(result):
    """The messages of the run's log lines, without their time and name."""
    return [line.split("] ", 1)[1] for line in result.stderr.decode("utf-8", "replace").splitlines() if "] " in line]


BAD_OUTPUTS = [
    # (what is at the output's place, the output option, the error)
    ("missing folder", "nosuchdir/out.txt", "[Errno 2] No such file or directory: '{cwd}/nosuchdir/out.txt'"),
    ("a directory", "outdir", "[Errno 21] Is a directory: '{cwd}/outdir'"),
    ("a file as folder", "in.txt/out.txt", "[Errno 20] Not a directory: '{cwd}/in.txt/out.txt'"),
    ("link into a missing folder", "link.txt", "[Errno 2] No such file or directory: '{cwd}/link.txt'"),
    ("folder that takes no new file", "locked/out.txt", "[Errno {refused}] {reason}: '{cwd}/locked/out.txt'"),
]


@pytest.mark.parametrize("place, output, error", BAD_OUTPUTS)
def test_output_that_cannot_be_written_is_refused_before_any_work(tmp_path, place, output, error):
    (tmp_path / "in.txt").write_bytes(LINES)
    (tmp_path / "outdir").mkdir()
    (tmp_path / "locked").mkdir()
    os.symlink("nowhere/out.txt", tmp_path / "link.txt")
    before = sorted(os.listdir(tmp_path))
    with refusing_new_files(tmp_path / "locked") as refused:
        typo = run_command("-I", "in.txt", "-O", output, "-i", "0.01", "cat", cwd=tmp_path)
    assert typo.returncode == 1, typo.stderr
    expected = error.format(cwd=tmp_path, refused=refused, reason=os.strerror(refused))
    assert logged(typo) == ["Cannot write the output: " + expected]
    assert sorted(os.listdir(tmp_path)) == before  # no working directory, so no piece ran

    fixed = run_command("-I", "in.txt", "-O", "outdir/out.txt", "-i", "0.01", "cat", cwd=tmp_path)
    assert fixed.returncode == 0, fixed.stderr
    assert (tmp_path / "outdir" / "out.txt").read_bytes() == LINES


@pytest.mark.parametrize("place, output", [
    ("an existing file in a folder that takes no new file", "locked/out.txt"),
    ("the working directory, which the run makes", "work/out.txt"),
])
def test_output_that_is_written_all_the_same(tmp_path, place, output):
    (tmp_path / "in.txt").write_bytes(LINES)
    (tmp_path / "locked").mkdir()
    (tmp_path / "locked" / "out.txt").write_bytes(b"previous\n")
    with refusing_new_files(tmp_path / "locked"):
        result = run_command("-I", "in.txt", "-O", output, "-t", "work", "-c", "3", "-i", "0.01", "tr a-z A-Z",
                             cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / output).read_bytes() == LINES.upper()
    assert os.listdir(tmp_path / "locked") == ["out.txt"]


def small_disk_command(tmp_path, sizes_kib, script):
    """`script` run by sh where each folder of `sizes_kib` (made in tmp_path)
    is a tmpfs of that many KiB, mounted for the script alone; or a skip
    where no such mount can be made."""
    mounts = ""
    for folder, size in sizes_kib.items():
        (tmp_path / folder).mkdir()
        mounts += "mount -t tmpfs -o size=%dk none %s && " % (size, folder)
    for unshare in (["unshare", "--mount"], ["unshare", "--mount", "--map-root-user"]):
        try:
            probe = subprocess.run(unshare + ["sh", "-c", mounts + "true"], cwd=tmp_path, capture_output=True,
                                   timeout=30)
        except OSError:
            break
        if probe.returncode == 0:
            return subprocess.run(unshare + ["sh", "-c", mounts + script], cwd=tmp_path, capture_output=True,
                                  env=clean_env(), timeout=120)
    pytest.skip("no private tmpfs mount here")


SMALL_DISKS = [
    # (what the disk of 160 KiB has room for, KiB of the old output and of the new, of the working
    # directory's disk (0: on the disk of the tests), status)
    ("the new output where the old one is", 96, 96, 0, 0),
    ("the same, and the working directory no copy of the old", 96, 96, 300, 0),
    ("not even the new output alone", 96, 192, 0, 1),
]


@pytest.mark.parametrize("room, old_kib, new_kib, work_kib, status", SMALL_DISKS)
def test_disk_without_room_for_old_and_new_output_together(tmp_path, room, old_kib, new_kib, work_kib, status):
    old = b"o" * old_kib * 1024
    new = b"n" * 1023 * new_kib + b"\n" * new_kib
    (tmp_path / "in.txt").write_bytes(new)
    (tmp_path / "old.txt").write_bytes(old)
    vak = " ".join(shlex.quote(a) for a in command("-I", "in.txt", "-O", "disk/out.txt", "-t", "work/job", "-c", "3",
                                                     "-i", "0.01", "cat"))
    script = "cp old.txt disk/out.txt && { %s 2> log.txt; echo $? > status.txt; cp disk/out.txt result.txt; " \
             "ls -A disk > ls.txt; ls -A work/job > work.txt; }" % vak
    sizes = {"disk": 160, "work": work_kib} if work_kib else {"disk": 160}
    if not work_kib:
        (tmp_path / "work").mkdir()
    run = small_disk_command(tmp_path, sizes, script)
    assert (tmp_path / "status.txt").read_text() == "%d\n" % status, (run.stderr, (tmp_path / "log.txt").read_text())
    assert (tmp_path / "ls.txt").read_text() == "out.txt\n"
    assert (tmp_path / "result.txt").read_bytes() == (new if status == 0 else old)
    assert "concat.kept" not in (tmp_path / "work.txt").read_text().split()
    no_copy = "No room to keep what \"%s\" holds: " % (tmp_path / "disk" / "out.txt")
    assert (no_copy in (tmp_path / "log.txt").read_text()) == (work_kib > 0)


def wait_for_log(path, text, process, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ended = process.poll() is not None
        if text in path.read_text(errors="replace"):
            return
        if ended:
            break
        time.sleep(0.01)
    raise AssertionError("no %r in the log: %s" % (text, path.read_text(errors="replace")))


BLOCKED = [
    # (what blocks the run, input, output, the log line before it blocks, the phase that fails)
    ("output FIFO that nobody opens", "in.txt", "fifo", "Concatenating: ", "concat"),
    ("output FIFO whose reader reads nothing", "in.txt", "fifo", "Concatenating: ", "concat"),
    ("input FIFO that nobody opens", "fifo", "out.txt", "Reporting into file: ", "split"),
]


@pytest.mark.parametrize("blocked, source, output, before, phase", BLOCKED)
def test_one_ctrl_c_ends_a_run_blocked_on_a_fifo(tmp_path, blocked, source, output, before, phase):
    (tmp_path / "in.txt").write_bytes(LINES * 2000)  # more than a pipe holds
    os.mkfifo(tmp_path / "fifo")
    reader = None
    if "reader" in blocked:
        reader = os.open(tmp_path / "fifo", os.O_RDONLY | os.O_NONBLOCK)
    log = tmp_path / "log.txt"
    with open(log, "wb") as err:
        run = subprocess.Popen(command("-I", source, "-O", output, "-t", "work", "-c", "2", "-i", "0.01", "cat"),
                               cwd=tmp_path, stdout=subprocess.DEVNULL, stderr=err, env=clean_env())
    try:
        wait_for_log(log, before, run)
        time.sleep(0.5)
        run.send_signal(signal.SIGINT)
        run.wait(timeout=15)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
        if reader is not None:
            os.close(reader)
    assert run.returncode != 0
    failed = tmp_path / "work" / ("report.%s.failed" % phase)
    assert failed.read_text().split("\n")[1] == 'Phase "%s" failed: KeyboardInterrupt' % phase


def test_ctrl_c_around_the_end_of_the_join_leaves_records_that_match_the_output(tmp_path):
    # Whenever the one Ctrl-C lands, the job's records tell what the output
    # holds: the old output and a failed join, or the new output and a join
    # done.
    source = tmp_path / "in.txt"
    source.write_bytes(LINES * 5000)
    for attempt, delay in enumerate([0.0, 0.001, 0.002, 0.004, 0.008, 0.016]):
        folder = tmp_path / str(attempt)
        folder.mkdir()
        (folder / "out.txt").write_bytes(b"previous\n")
        log = folder / "log.txt"
        with open(log, "wb") as err:
            run = subprocess.Popen(command("-I", source, "-O", "out.txt", "-t", "work", "-c", "4", "-i", "0.01", "cat"),
                                   cwd=folder, stdout=subprocess.DEVNULL, stderr=err, env=clean_env())
        try:
            wait_for_log(log, "Concatenating: ", run)
            time.sleep(delay)
            run.send_signal(signal.SIGINT)
            run.wait(timeout=30)
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
        work = folder / "work"
        failed = (work / "report.concat.failed").exists()
        assert (work / "report.concat.done").exists()
        assert (folder / "out.txt").read_bytes() == (b"previous\n" if failed else LINES * 5000)
        assert (work / "output.json").exists() != failed
        assert sorted(os.listdir(folder)) == ["log.txt", "out.txt", "work"]

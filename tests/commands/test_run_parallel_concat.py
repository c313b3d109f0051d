"""The join: piece order, completeness of pieces, failed jobs."""
import logging
import os
import stat
import subprocess
import sys
import threading
import time
import types

import pytest

from run_parallel_helpers import make_conf, messages, recorded_failure, refusing_new_files
from vak.commands import run_parallel as rp


def finished_pieces(tmp_path, outputs, failed=(), **settings):
    conf = make_conf(tmp_path, numChunks=len(outputs), lineCount=sum(o.count(b"\n") for o in outputs), **settings)
    digits = len(str(len(outputs)))
    prefix = rp.getSplitPrefix(conf)
    for n, data in enumerate(outputs, 1):
        number = rp.int2str(n, digits, "0")
        with open("%s.%s.out" % (prefix, number), "wb") as f:
            f.write(data)
        kinds = ("begin", "done", "failed") if n in failed else ("begin", "done")
        for kind in kinds:
            with open(os.path.join(conf.data.tmpdir, "report.cmd.%s.%s" % (number, kind)), "w") as f:
                f.write("other:1")
    return conf


@pytest.mark.parametrize("outputs, expected", [
    ([b"a\n", b"b\n", b"c\n"], b"a\nb\nc\n"),
    ([b"a", b"b\n"], b"ab\n"),
    ([b"a\n", b"", b"c\n"], b"a\nc\n"),
    # The command's bytes as they are: carriage returns, bytes that are not
    # UTF-8, UTF-16.
    ([b"a\r\n", b"b\rc\n", b"d\r"], b"a\r\nb\rc\nd\r"),
    ([b"caf\xe9\n", b"\xff\xfe\x00\n"], b"caf\xe9\n\xff\xfe\x00\n"),
    (["one\n".encode("utf-16"), "two\n".encode("utf-16")], "one\n".encode("utf-16") + "two\n".encode("utf-16")),
    ([b"%d\n" % i for i in range(1, 11)], b"".join(b"%d\n" % i for i in range(1, 11))),
])
def test_join_in_piece_order(tmp_path, outputs, expected):
    conf = finished_pieces(tmp_path, outputs)
    assert rp.concatFiles(conf) is None
    with open(conf.data.outPath, "rb") as f:
        assert f.read() == expected
    assert conf.data.processed == len(outputs)
    assert conf.data.digits == len(str(len(outputs)))
    assert os.path.exists(os.path.join(conf.data.tmpdir, "report.concat.done"))


def test_no_pieces_empties_the_target(tmp_path, caplog):
    caplog.set_level(logging.INFO)
    conf = finished_pieces(tmp_path, [])
    with open(conf.data.outPath, "w") as f:
        f.write("old")
    rp.concatFiles(conf)
    assert os.path.getsize(conf.data.outPath) == 0
    assert any(m.startswith("Concatenating: ") for m in messages(caplog))


def test_join_waits_for_the_pieces_done_markers(tmp_path):
    # An output exists from the moment its pipeline starts: it is complete
    # only once its worker has written the piece's done marker.
    conf = finished_pieces(tmp_path, [b"a\n", b"partial"])
    done = os.path.join(conf.data.tmpdir, "report.cmd.2.done")
    os.remove(done)
    joiner = threading.Thread(target=rp.concatFiles, args=(conf,), daemon=True)
    joiner.start()
    try:
        time.sleep(1.5)
        assert not os.path.exists(conf.data.outPath)
        with open(os.path.join(conf.data.tmpdir, "split.2.out"), "ab") as f:
            f.write(b" rest\n")
        with open(done, "w") as f:
            f.write("other:1")
    finally:
        joiner.join(30)
    assert not joiner.is_alive()
    with open(conf.data.outPath, "rb") as f:
        assert f.read() == b"a\npartial rest\n"


def test_failed_piece_leaves_the_target_untouched(tmp_path, caplog):
    conf = finished_pieces(tmp_path, [b"a\n", b"b\n", b"c\n"], failed=(2,))
    with open(conf.data.outPath, "w") as f:
        f.write("previous result\n")
    rp.concatFiles(conf)
    with open(conf.data.outPath) as f:
        assert f.read() == "previous result\n"
    reason = 'Leaving "%s" untouched: failed phases: cmd.2' % conf.data.outPath
    assert recorded_failure(conf.data.tmpdir, "concat") == reason
    assert messages(caplog, "ERROR") == [reason]


@pytest.mark.parametrize("damage, error", [("missing", FileNotFoundError), ("a directory", IsADirectoryError)])
@pytest.mark.parametrize("target", ["existing", "new"])
def test_unreadable_output_fails_the_join_and_keeps_the_target(tmp_path, damage, error, target):
    # Every output is checked before the target is touched, and the target
    # is written beside its place and renamed only at the end.
    conf = finished_pieces(tmp_path, [b"a\n" * 100000, b"b\n"])
    second = os.path.join(conf.data.tmpdir, "split.2.out")
    os.remove(second)
    if damage == "a directory":
        os.mkdir(second)
    if target == "existing":
        with open(conf.data.outPath, "wb") as f:
            f.write(b"previous result\n")
    with pytest.raises(error):
        rp.concatFiles(conf)
    assert recorded_failure(conf.data.tmpdir, "concat").startswith('Phase "concat" failed: ')
    if target == "existing":
        with open(conf.data.outPath, "rb") as f:
            assert f.read() == b"previous result\n"
    assert sorted(os.listdir(tmp_path)) == (["out.txt", "work"] if target == "existing" else ["work"])


def test_waiter_names_the_joining_worker(tmp_path, caplog):
    caplog.set_level(logging.INFO)
    conf = finished_pieces(tmp_path, [b"a\n"])
    for kind in ("begin", "done"):
        with open(os.path.join(conf.data.tmpdir, "report.concat." + kind), "w") as f:
            f.write("joiner:7")
    assert rp.concatFiles(conf) is True
    assert not os.path.exists(conf.data.outPath)
    assert messages(caplog)[-1] == "Finalizing (concatenation) process is running: joiner:7"


class StoppedWait:
    """Stands in for the files module: every wait ends with `error`."""

    def __init__(self, error):
        self.error = error

    def wait_file(self, path, *args, **kwargs):
        raise self.error


STOPPED_JOINS = [
    # (what stops the join, the error seen by the caller)
    ("interrupt", KeyboardInterrupt),
    ("exit", SystemExit),
    ("count beyond the machine's integers", RuntimeError),
]


@pytest.mark.parametrize("stop, error", STOPPED_JOINS)
def test_stopped_join_records_the_failure_and_leaves_the_target(tmp_path, monkeypatch, stop, error):
    conf = finished_pieces(tmp_path, [b"a\n", b"b\n"])
    if stop == "interrupt":
        monkeypatch.setattr(rp, "files", StoppedWait(KeyboardInterrupt()))
    elif stop == "exit":
        monkeypatch.setattr(rp, "files", StoppedWait(SystemExit(2)))
    else:
        conf.data.numChunks = 10**30
    with open(conf.data.outPath, "w") as f:
        f.write("previous result\n")
    with pytest.raises(error):
        rp.concatFiles(conf)
    assert recorded_failure(conf.data.tmpdir, "concat").startswith('Phase "concat" failed: ')
    with open(conf.data.outPath) as f:
        assert f.read() == "previous result\n"


class InterruptedCounter:
    """Stands in for the progress module: Ctrl-C (or `stop`) once copying
    has begun."""

    stop = KeyboardInterrupt

    def __init__(self, *args, **kwargs):
        pass

    def add(self, count=1, view=False):
        raise self.stop

    def reset(self, *args, **kwargs):
        pass


@pytest.mark.parametrize("target", ["existing", "new"])
def test_join_stopped_while_copying_leaves_no_trace_in_the_target_folder(tmp_path, monkeypatch, target):
    conf = finished_pieces(tmp_path, [b"a\n" * 200000, b"b\n"])
    if target == "existing":
        with open(conf.data.outPath, "wb") as f:
            f.write(b"previous result\n")
    monkeypatch.setattr(rp, "progress", types.SimpleNamespace(SpeedCounter=InterruptedCounter))
    with pytest.raises(KeyboardInterrupt):
        rp.concatFiles(conf)
    assert recorded_failure(conf.data.tmpdir, "concat") == 'Phase "concat" failed: KeyboardInterrupt'
    assert sorted(os.listdir(tmp_path)) == (["out.txt", "work"] if target == "existing" else ["work"])
    if target == "existing":
        with open(conf.data.outPath, "rb") as f:
            assert f.read() == b"previous result\n"


def test_replaced_target_keeps_its_mode_and_its_links(tmp_path):
    # The new output takes the place of the file the target path leads to:
    # through a symbolic link (also a dangling one) to the file it names,
    # with the permissions the old file had.
    conf = finished_pieces(tmp_path, [b"a\n", b"b\n"])
    real = tmp_path / "results"
    real.mkdir()
    (real / "out.txt").write_bytes(b"old\n")
    os.chmod(real / "out.txt", 0o640)
    os.symlink("results/out.txt", conf.data.outPath)
    rp.concatFiles(conf)
    assert os.readlink(conf.data.outPath) == "results/out.txt"
    assert (real / "out.txt").read_bytes() == b"a\nb\n"
    assert stat.S_IMODE(os.stat(real / "out.txt").st_mode) == 0o640
    assert sorted(os.listdir(real)) == ["out.txt"]

    again = finished_pieces(tmp_path / "second", [b"c\n"])
    os.symlink("../results/new.txt", again.data.outPath)
    rp.concatFiles(again)
    assert (real / "new.txt").read_bytes() == b"c\n"
    assert os.path.islink(again.data.outPath)
    umask = os.umask(0)
    os.umask(umask)
    assert stat.S_IMODE(os.stat(real / "new.txt").st_mode) == 0o666 & ~umask


def work_files(conf):
    return sorted(name for name in os.listdir(conf.data.tmpdir) if not name.startswith("split."))


NEW_OUTPUT = [b"a\n" * 200000, b"b\n"]


@pytest.mark.parametrize("old", [b"previous result, longer than the new one\n" * 20000, b"short\n", b""],
                         ids=["longer", "shorter", "empty"])
def test_target_in_a_folder_that_takes_no_new_file_is_written_in_place(tmp_path, caplog, old):
    results = tmp_path / "results"
    results.mkdir()
    target = results / "out.txt"
    target.write_bytes(old)
    inode = os.stat(target).st_ino
    conf = finished_pieces(tmp_path, NEW_OUTPUT, outPath=str(target))
    with refusing_new_files(results):
        assert rp.concatFiles(conf) is None
    assert target.read_bytes() == b"".join(NEW_OUTPUT)
    assert os.stat(target).st_ino == inode
    assert os.listdir(results) == ["out.txt"]
    assert "concat.kept" not in work_files(conf) and "report.concat.failed" not in work_files(conf)
    assert "report.concat.done" in work_files(conf)
    assert 'Writing "%s" in place: its folder takes no new file' % target in messages(caplog, "WARNING")


@pytest.mark.parametrize("stop", [KeyboardInterrupt, OSError("disk failed")])
def test_stopped_join_in_place_puts_the_old_output_back(tmp_path, monkeypatch, stop):
    results = tmp_path / "results"
    results.mkdir()
    target = results / "out.txt"
    old = b"previous result\n" * 1000
    target.write_bytes(old)
    conf = finished_pieces(tmp_path, NEW_OUTPUT, outPath=str(target))
    monkeypatch.setattr(InterruptedCounter, "stop", stop)
    monkeypatch.setattr(rp, "progress", types.SimpleNamespace(SpeedCounter=InterruptedCounter))
    with refusing_new_files(results):
        with pytest.raises(type(stop) if isinstance(stop, Exception) else stop):
            rp.concatFiles(conf)
    assert target.read_bytes() == old
    assert os.listdir(results) == ["out.txt"]
    assert recorded_failure(conf.data.tmpdir, "concat").startswith('Phase "concat" failed: ')
    assert "concat.kept" not in work_files(conf)


INTERRUPTED_AT_THE_DONE_MARKER = """
import os, signal, sys, time
from vak.common.config import Config
from vak.commands import run_parallel as rp

conf = Config(interval=0.01, tmpdir=sys.argv[1], outPath=sys.argv[2], numChunks=2, lineCount=2)
rp.checkConfig(conf)
report_done = rp.reportDone

def interrupted_report_done(conf, phase):
    os.kill(os.getpid(), signal.SIGINT)
    return report_done(conf, phase)

rp.reportDone = interrupted_report_done
try:
    rp.concatFiles(conf)
    time.sleep(2)  # where the interrupt is taken when nothing else takes it
except KeyboardInterrupt:
    sys.exit(3)
"""


def test_interrupt_after_the_target_is_replaced_waits_for_the_done_marker(tmp_path):
    # Ctrl-C between the rename and the done marker: the record still says
    # what the target holds (the new output, the join done), and the
    # interrupt is taken after it.
    conf = finished_pieces(tmp_path, [b"a\n", b"b\n"])
    with open(conf.data.outPath, "wb") as f:
        f.write(b"previous result\n")
    run = subprocess.run([sys.executable, "-c", INTERRUPTED_AT_THE_DONE_MARKER, conf.data.tmpdir, conf.data.outPath],
                         capture_output=True, timeout=60)
    assert run.returncode == 3, run.stderr
    with open(conf.data.outPath, "rb") as f:
        assert f.read() == b"a\nb\n"
    assert "report.concat.done" in work_files(conf)
    assert "report.concat.failed" not in work_files(conf)
    assert "output.json" in work_files(conf)

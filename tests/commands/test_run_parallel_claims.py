"""Phase claims and the marker files of the working directory."""
import json
import logging
import os
import subprocess
import sys
import threading
import time

import pytest

from run_parallel_helpers import clean_env, make_conf, messages, recorded_failure
from vak.commands import run_parallel as rp


@pytest.fixture
def logs(caplog):
    caplog.set_level(logging.DEBUG)
    return caplog


def marker(conf, phase, kind):
    return os.path.join(conf.data.tmpdir, "report.%s.%s" % (phase, kind))


def test_worker_id_is_node_name_and_process_id():
    assert rp.getCurrentWorkerID() == "%s:%d" % (os.uname().nodename, os.getpid())


@pytest.mark.parametrize("number, digits, fill, expected", [
    (7, 2, "0", "07"),
    (123, 2, "0", "123"),
    (5, 3, "ab", "abab5"),
    (12, 0, "0", "12"),
    (3, 1, "0", "3"),
])
def test_int2str(number, digits, fill, expected):
    assert rp.int2str(number, digits, fill) == expected


def test_split_prefix(tmp_path):
    conf = make_conf(tmp_path)
    assert rp.getSplitPrefix(conf) == conf.data.tmpdir + "/split"


def test_report_writes_the_text_alone(tmp_path, logs):
    path = str(tmp_path / "marker")
    assert rp.report(path, "host:12") is True
    with open(path, "rb") as written:
        assert written.read() == b"host:12"
    assert messages(logs) == ["Reporting into file: " + path]


@pytest.mark.parametrize("kind", ["file", "directory", "link", "dangling link"])
def test_report_never_writes_over_an_existing_path(tmp_path, logs, kind):
    path = tmp_path / "marker"
    target = tmp_path / "target"
    if kind == "file":
        path.write_text("other:1")
    elif kind == "directory":
        path.mkdir()
    elif kind == "link":
        target.write_text("keep")
        path.symlink_to(target)
    else:
        path.symlink_to(target)
    assert rp.report(str(path), "host:12") is False
    assert messages(logs) == ["Exists file or directory: " + str(path)]
    if kind == "file":
        assert path.read_text() == "other:1"
    if kind == "link":
        assert target.read_text() == "keep"
    if kind == "dangling link":
        assert not target.exists()


def test_report_in_a_missing_directory_raises(tmp_path):
    with pytest.raises(FileNotFoundError):
        rp.report(str(tmp_path / "missing" / "marker"), "host:1")


@pytest.mark.parametrize("present, state", [
    ((), "none"),
    (("begin",), "started"),
    (("begin", "done"), "finished"),
    (("done",), "finished"),
])
def test_check_phase(tmp_path, present, state):
    conf = make_conf(tmp_path)
    for kind in present:
        with open(marker(conf, "cmd.07", kind), "w") as f:
            f.write("x:1")
    assert rp.checkPhase(conf, "cmd.07") == state


def test_held_claim(tmp_path, logs):
    conf = make_conf(tmp_path)
    assert rp.reportInit(conf, "split") is True
    assert rp.getPhaseCharge(conf, "split") == rp.getCurrentWorkerID()
    assert messages(logs) == [
        "Reporting into file: " + marker(conf, "split", "begin"),
        "Waiting 0.01 second to confirm the responsible process of the phase",
    ]


def test_refused_claim_is_immediate(tmp_path, logs):
    conf = make_conf(tmp_path, interval=5.0)
    os.mkdir(marker(conf, "concat", "begin"))
    started = time.monotonic()
    assert rp.reportInit(conf, "concat") is False
    assert time.monotonic() - started < 2
    assert messages(logs) == ["Exists file or directory: " + marker(conf, "concat", "begin")]


def test_claim_lost_to_a_rewrite_during_the_pause(tmp_path, logs):
    # A worker that still writes markers by truncating them takes the phase
    # over while this one pauses.
    conf = make_conf(tmp_path, interval=0.6)
    path = marker(conf, "cmd.1", "begin")

    def rewrite():
        deadline = time.monotonic() + 5
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.01)
        with open(path, "w") as f:
            f.write("elsewhere:1")

    thread = threading.Thread(target=rewrite, daemon=True)
    thread.start()
    try:
        assert rp.reportInit(conf, "cmd.1") is False
    finally:
        thread.join(10)
    assert messages(logs, "WARNING") == ['Failed to confirm the responsible process of the phase: "cmd.1"']


class StoppingClock:
    """Stands in for the time module: the claim's pause ends with `error`."""

    def __init__(self, error):
        self.error = error

    def sleep(self, seconds):
        raise self.error


@pytest.mark.parametrize("error", [KeyboardInterrupt(), SystemExit(3), OSError("clock gone")])
def test_claim_stopped_during_its_pause_records_the_failure(tmp_path, logs, monkeypatch, error):
    # The begin marker names this worker: nobody else will take the phase,
    # so its failure must be on record for the workers that wait for it.
    conf = make_conf(tmp_path)
    monkeypatch.setattr(rp, "time", StoppingClock(error))
    with pytest.raises(type(error)):
        rp.reportInit(conf, "split")
    with open(marker(conf, "split", "begin")) as f:
        assert f.read() == rp.getCurrentWorkerID()
    reason = 'Phase "split" failed: %s' % (str(error) or type(error).__name__)
    assert recorded_failure(conf.data.tmpdir, "split") == reason
    assert messages(logs, "ERROR") == [reason]


def test_claim_of_another_worker_is_not_recorded_as_failed(tmp_path, monkeypatch):
    conf = make_conf(tmp_path)
    with open(marker(conf, "split", "begin"), "w") as f:
        f.write("other:1")

    def interrupted_report(path, message):
        raise KeyboardInterrupt

    monkeypatch.setattr(rp, "report", interrupted_report)
    with pytest.raises(KeyboardInterrupt):
        rp.reportInit(conf, "split")
    assert sorted(os.listdir(conf.data.tmpdir)) == ["report.split.begin"]


def test_owner_check_compares_whole_texts(tmp_path):
    conf = make_conf(tmp_path)
    with open(marker(conf, "split", "begin"), "w") as f:
        f.write(rp.getCurrentWorkerID() + "\n")
    assert rp.checkPhaseCharge(conf, "split") is False


def test_owner_of_an_unclaimed_phase_raises(tmp_path):
    with pytest.raises(FileNotFoundError):
        rp.getPhaseCharge(make_conf(tmp_path), "concat")


def test_done_marker_is_written_once(tmp_path, logs):
    conf = make_conf(tmp_path)
    with open(marker(conf, "cmd.2", "done"), "w") as f:
        f.write("first:1")
    assert rp.reportDone(conf, "cmd.2") is False
    with open(marker(conf, "cmd.2", "done")) as f:
        assert f.read() == "first:1"


def test_wait_phase_done_returns_once_the_marker_exists(tmp_path, caplog):
    caplog.set_level(logging.INFO)
    conf = make_conf(tmp_path)
    path = marker(conf, "split", "done")
    timer = threading.Timer(0.3, lambda: open(path, "w").close())
    timer.start()
    try:
        assert rp.waitPhaseDone(conf, "split") is True
    finally:
        timer.cancel()
    texts = [r.getMessage() for r in caplog.records]
    assert texts == ["waiting for file: " + path, "file exists: " + path]


def test_remove_open_file_closes_it_first(tmp_path, logs):
    path = tmp_path / "buffer"
    path.write_text("x")
    f = open(path, "w+")
    rp.remove(f)
    assert f.closed and not path.exists()
    assert messages(logs) == ["Removing file: " + str(path)]


def test_remove_by_path_and_of_other_values(tmp_path, logs):
    path = tmp_path / "piece"
    path.write_text("x")
    rp.remove(str(path))
    assert not path.exists()
    rp.remove(42)
    assert messages(logs) == ["Removing file: " + str(path)]
    with pytest.raises(FileNotFoundError):
        rp.remove(str(path))


CLAIM_SCRIPT = r"""
import sys, time
from vak.common.config import Config
from vak.commands import run_parallel as rp
rp.getCurrentWorkerID = lambda: "same-host:1"   # equal IDs, as in containers
conf = Config(tmpdir=sys.argv[1], interval=0.3)
start = float(sys.argv[2])
time.sleep(max(0.0, start - time.time()))
print("held" if rp.reportInit(conf, "split") else "refused")
"""


def test_one_claim_holds_among_simultaneous_workers_with_equal_ids(tmp_path):
    # Workers that test and then write the marker would all confirm here:
    # their IDs are equal. The exclusive create lets exactly one hold it.
    workdir = tmp_path / "work"
    workdir.mkdir()
    start = time.time() + 1.5
    children = [subprocess.Popen([sys.executable, "-c", CLAIM_SCRIPT, str(workdir), str(start)],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=clean_env(), text=True)
                for _ in range(6)]
    try:
        outcomes = [child.communicate(timeout=60)[0].strip() for child in children]
    finally:
        for child in children:
            if child.poll() is None:
                child.kill()
                child.wait()
    assert sorted(outcomes) == ["held"] + ["refused"] * 5


SECOND_INTERRUPT = r"""
import json, os, signal, sys
from vak.common.config import Config
from vak.commands import run_parallel as rp

class Failure(Exception):
    def __str__(self):
        # A second Ctrl-C while the failure message is being made, then
        # Python code, at which the interpreter raises what is pending.
        os.kill(os.getpid(), signal.SIGINT)
        sum(i for i in range(100000))
        return "disk gone"

def failing(conf):
    raise Failure()

rp.getInBuffer = failing
conf = Config(command="cat", inPath=sys.argv[1], tmpdir=sys.argv[2], interval=0.01)
rp.checkConfig(conf)
os.makedirs(conf.data.tmpdir)
seen = []
try:
    try:
        rp.splitFile(conf)
    except BaseException as error:
        seen.append(type(error).__name__)
        sum(i for i in range(100000))
except KeyboardInterrupt:
    seen.append("KeyboardInterrupt")
print(json.dumps(seen))
"""


def test_second_interrupt_while_recording_cannot_skip_the_record(tmp_path):
    # The record is made with signals held back: the second Ctrl-C comes
    # after it, instead of leaving the waiting workers without a done marker.
    (tmp_path / "in.txt").write_text("a\n")
    work = tmp_path / "work"
    result = subprocess.run([sys.executable, "-c", SECOND_INTERRUPT, str(tmp_path / "in.txt"), str(work)],
                            capture_output=True, text=True, env=clean_env(), timeout=60)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout)[-1] == "KeyboardInterrupt"  # held back, not lost
    id_line, reason, _ = (work / "report.split.failed").read_text().split("\n")
    assert reason == 'Phase "split" failed: disk gone'
    assert (work / "report.split.done").read_text() == id_line

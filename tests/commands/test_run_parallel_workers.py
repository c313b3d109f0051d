"""The worker phase: claiming pieces, the cap on children, reaping, failures."""
import logging
import os

import pytest

from run_parallel_helpers import make_conf, messages, recorded_failure
from vak.commands import run_parallel as rp


class Child:
    """A child process stand-in: poll() answers from a script of statuses."""

    def __init__(self, *statuses):
        self.statuses = list(statuses)
        self.polls = 0

    def poll(self):
        self.polls += 1
        return self.statuses.pop(0) if len(self.statuses) > 1 else self.statuses[0]


@pytest.fixture
def logs(caplog):
    caplog.set_level(logging.INFO)
    return caplog


@pytest.fixture
def conf(tmp_path):
    conf = make_conf(tmp_path, numChunks=5, threads=4)
    conf.data.processed = 0
    return conf


@pytest.mark.parametrize("cpus, threads, cap", [(4, 8, 4), (4, 2, 2), (4, 4, 4)])
def test_cap_is_threads_but_never_above_the_processors(conf, logs, monkeypatch, cpus, threads, cap):
    monkeypatch.setattr(rp, "numCPUs", cpus)
    conf.data.threads = threads
    rp.waitAvailableWorker(conf, [[Child(None), "cmd.1"]])
    assert messages(logs)[-1] == "Processed files: 0 / 5 (0.00%%), Active processes: 1 / %d" % cap


@pytest.mark.parametrize("flush", [False, True])
def test_empty_list_returns_at_once(conf, logs, flush):
    conf.data.interval = 30.0
    rp.waitAvailableWorker(conf, [], flush)
    assert messages(logs) == []


def test_reaps_oldest_ended_child_one_per_pass(conf, logs, monkeypatch):
    monkeypatch.setattr(rp, "numCPUs", 8)
    conf.data.threads = 2
    older, younger = Child(0), Child(0)
    workers = [[older, "cmd.1"], [younger, "cmd.2"]]
    rp.waitAvailableWorker(conf, workers)
    assert workers == [[younger, "cmd.2"]] and younger.polls == 0
    assert conf.data.processed == 1
    assert os.path.exists(os.path.join(conf.data.tmpdir, "report.cmd.1.done"))
    assert messages(logs)[-1] == "Processed files: 1 / 5 (20.00%), Active processes: 1 / 2"


def test_final_wait_reaps_all_in_start_order(conf, logs):
    conf.data.numChunks = 3
    children = [[Child(None, 0), "cmd.%d" % i] for i in (1, 2, 3)]
    workers = list(children)
    rp.waitAvailableWorker(conf, workers, flush=True)
    assert workers == [] and conf.data.processed == 3
    done = [m for m in messages(logs) if m.startswith("Reporting into file")]
    assert [d.rsplit("/", 1)[1] for d in done] == ["report.cmd.%d.done" % i for i in (1, 2, 3)]
    assert [m for m in messages(logs) if m.startswith("Processed")] == [
        "Processed files: 3 / 3 (100.00%), Active processes: 0 / 1"]


@pytest.mark.parametrize("status, text", [
    (1, "(exit status 1)"),
    (127, "(exit status 127)"),
    (-9, "(killed by signal 9)"),
])
def test_failed_child_leaves_a_failure_record(conf, logs, status, text):
    rp.waitAvailableWorker(conf, [[Child(status), "cmd.3"]], True)
    work = conf.data.tmpdir
    errors = messages(logs, "ERROR")
    assert errors == ["Failed processing: %s/split.3.in %s" % (work, text)]
    assert recorded_failure(work, "cmd.3") == errors[0]
    assert conf.data.processed == 1


def test_pieces_claimed_elsewhere_are_skipped(tmp_path, logs):
    conf = make_conf(tmp_path, numChunks=3, command="cat")
    work = conf.data.tmpdir
    for n in (1, 2, 3):
        with open(os.path.join(work, "report.cmd.%d.begin" % n), "w") as f:
            f.write("other:1")
    with open(os.path.join(work, "report.cmd.2.done"), "w") as f:
        f.write("other:1")
    rp.runWorkers(conf)
    assert [m for m in messages(logs) if m.startswith("Skipping")] == [
        "Skipping processing: %s/split.%d.in" % (work, n) for n in (1, 2, 3)]
    assert not any(m.startswith(("Executing", "Processed")) for m in messages(logs))
    assert conf.data.processed == 1
    assert not any(name.endswith(".out") for name in os.listdir(work))


def write_pieces(conf, texts):
    digits = len(str(len(texts)))
    for n, text in enumerate(texts, 1):
        with open("%s.%s.in" % (rp.getSplitPrefix(conf), rp.int2str(n, digits, "0")), "w") as f:
            f.write(text)


SPECIAL_DIRECTORIES = ['work dir', 'q"uote', "it's", "d$HOME", "b`echo x`q", "back\\slash", "semi;colon"]


@pytest.mark.parametrize("name", SPECIAL_DIRECTORIES)
def test_piece_paths_reach_the_shell_literally(tmp_path, name):
    conf = make_conf(tmp_path, tmpdir=str(tmp_path / name), numChunks=2, command="tr a-z A-Z")
    write_pieces(conf, ["ab\n", "cd\n"])
    rp.runWorkers(conf)
    with open(os.path.join(conf.data.tmpdir, "split.1.out")) as a, open(os.path.join(conf.data.tmpdir, "split.2.out")) as b:
        assert (a.read(), b.read()) == ("AB\n", "CD\n")
    assert sorted(os.listdir(tmp_path)) == sorted([name])  # nothing made elsewhere


def test_command_text_is_not_grouped(tmp_path):
    # The pipe feeds the first command of the text and the redirection takes
    # the last one's output, as the shell parses the whole line.
    conf = make_conf(tmp_path, numChunks=1, command="tr a-z A-Z; echo tail")
    write_pieces(conf, ["ab\n"])
    rp.runWorkers(conf)
    with open(os.path.join(conf.data.tmpdir, "split.1.out")) as f:
        assert f.read() == "tail\n"


def test_command_text_keeps_percent_placeholders(tmp_path):
    conf = make_conf(tmp_path, numChunks=1, command="echo %1 %2")
    write_pieces(conf, ["x\n"])
    rp.runWorkers(conf)
    with open(os.path.join(conf.data.tmpdir, "split.1.out")) as f:
        assert f.read() == "%1 %2\n"


@pytest.mark.parametrize("error", [KeyboardInterrupt(), SystemExit(3), OSError("poll failed")])
def test_stopped_worker_records_the_pieces_it_holds(tmp_path, logs, monkeypatch, error):
    # Whatever stops the worker while its children run, the joining worker
    # must not wait for ever for the pieces it holds.
    conf = make_conf(tmp_path, numChunks=3, command="cat")
    write_pieces(conf, ["a\n", "b\n", "c\n"])

    def wait(conf, workers, flush=False):
        if len(workers) == 2:
            raise error

    monkeypatch.setattr(rp, "waitAvailableWorker", wait)
    with pytest.raises(type(error)):
        rp.runWorkers(conf)
    work = conf.data.tmpdir
    text = str(error) or type(error).__name__
    for n in (1, 2):
        with open(os.path.join(work, "report.cmd.%d.begin" % n)) as f:
            assert f.read() == rp.getCurrentWorkerID()
        assert recorded_failure(work, "cmd.%d" % n) == 'Phase "cmd.%d" failed: %s' % (n, text)
    assert not any(name.startswith("report.cmd.3.") for name in os.listdir(work))
    assert messages(logs, "ERROR") == ['Phase "cmd.%d" failed: %s' % (n, text) for n in (1, 2)]


def test_stopped_worker_leaves_finished_pieces_as_they_are(tmp_path, monkeypatch):
    conf = make_conf(tmp_path, numChunks=2, command="cat")
    write_pieces(conf, ["a\n", "b\n"])
    real_wait = rp.waitAvailableWorker

    def wait(conf, workers, flush=False):
        if flush:
            real_wait(conf, workers, flush)  # piece 2 reaped and done
            raise KeyboardInterrupt
        real_wait(conf, workers, True)  # piece 1 reaped and done before piece 2 starts

    monkeypatch.setattr(rp, "waitAvailableWorker", wait)
    with pytest.raises(KeyboardInterrupt):
        rp.runWorkers(conf)
    assert not any(name.endswith(".failed") for name in os.listdir(conf.data.tmpdir))

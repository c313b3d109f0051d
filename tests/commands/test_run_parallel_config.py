"""Module set-up and the run configuration."""
import logging
import os

import pytest

from run_parallel_helpers import messages
from vak.commands import run_parallel as rp
from vak.common.config import Config

MODULE_NAMES = [
    "argparse", "math", "multiprocessing", "os", "subprocess", "sys", "time", "files", "progress", "logging",
    "Config", "logger", "numCPUs", "SLEEP_DURATION", "getCurrentWorkerID", "report", "remove", "checkFile",
    "checkPhase", "getPhaseCharge", "checkPhaseCharge", "reportInit", "reportDone", "waitPhaseDone",
    "getInBuffer", "int2str", "getSplitPrefix", "splitFile", "waitAvailableWorker", "runWorkers", "concatFiles",
    "checkConfig", "runParallel", "cmdRunParallel", "main",
]


def test_module_names_in_order():
    names = [name for name in vars(rp) if not name.startswith("__")]
    assert names == MODULE_NAMES
    assert rp.logging.__name__ == "vak.common.logging"
    assert rp.logger.name == "vak.commands.run_parallel"
    assert rp.numCPUs == os.cpu_count()
    assert rp.SLEEP_DURATION == 1.0


def completed(cwd, monkeypatch, **settings):
    monkeypatch.chdir(cwd)
    conf = Config(**settings)
    rp.checkConfig(conf)
    return conf


def test_defaults(tmp_path, monkeypatch):
    conf = completed(tmp_path, monkeypatch, splitSize=None, numChunks=None, threads=None, tmpdir=None)
    assert (conf.data.inPath, conf.data.outPath, conf.data.basename) == ("/dev/stdin", "/dev/stdout", "stdout")
    assert conf.data.tmpdir == str(tmp_path / "tmp-stdout")
    assert (conf.data.threads, conf.data.interval) == (rp.numCPUs, 1.0)
    assert conf.get("splitSize") is None and conf.get("numChunks") is None


@pytest.mark.parametrize("settings, key, expected", [
    ({"outPath": "results/out.txt"}, "outPath", "{cwd}/results/out.txt"),
    ({"outPath": "results/out.txt"}, "tmpdir", "{cwd}/tmp-out.txt"),
    ({"basename": "job"}, "tmpdir", "{cwd}/tmp-job"),
    ({"tmpdir": "w/../x", "outPath": "o.txt"}, "tmpdir", "{cwd}/x"),
    ({"tmpdir": "w", "outPath": "o.txt"}, "basename", "o.txt"),
    ({"tmpdir": ""}, "tmpdir", "{cwd}"),
    ({"inPath": "a/./b/../c"}, "inPath", "{cwd}/a/c"),
])
def test_completed_paths(tmp_path, monkeypatch, settings, key, expected):
    conf = completed(tmp_path, monkeypatch, **settings)
    assert getattr(conf.data, key) == expected.format(cwd=tmp_path)


def test_completing_twice_changes_nothing(tmp_path, monkeypatch):
    conf = completed(tmp_path, monkeypatch, outPath="o.txt")
    before = dict(conf.items())
    rp.checkConfig(conf)
    assert dict(conf.items()) == before


BAD_SETTINGS = [
    ({"numChunks": 0}, "--chunks (number of splitted files) should be positive integer: 0"),
    ({"numChunks": -3}, "--chunks (number of splitted files) should be positive integer: -3"),
    ({"threads": 0}, "--threads (maximum number of worker processes) should be positive integer: 0"),
    ({"splitSize": -1}, "--splitsize (number of lines of each splitted file) should not be negative: -1"),
    ({"interval": -0.5}, "--interval (sleep time duration) should not be negative: -0.5"),
    ({"interval": float("-inf")}, "--interval (sleep time duration) should not be negative: -inf"),
    ({"interval": float("nan")}, "--interval (sleep time duration) should be a finite number: nan"),
    ({"interval": float("inf")}, "--interval (sleep time duration) should be a finite number: inf"),
]


@pytest.mark.parametrize("settings, text", BAD_SETTINGS)
def test_settings_that_cannot_work_stop_the_run_before_anything_is_written(tmp_path, monkeypatch, caplog,
                                                                          settings, text):
    caplog.set_level(logging.INFO)
    monkeypatch.chdir(tmp_path)
    (tmp_path / "in.txt").write_text("a\nb\n")
    with pytest.raises(ValueError) as raised:
        rp.runParallel(command="cat", inPath="in.txt", outPath="out.txt", **settings)
    assert str(raised.value) == text
    assert messages(caplog, "ERROR") == [text]
    assert sorted(os.listdir(tmp_path)) == ["in.txt"]


@pytest.mark.parametrize("settings", [{"numChunks": 4}, {"numChunks": None}, {"splitSize": 0}, {"interval": 0}])
def test_workable_settings_log_no_error(tmp_path, monkeypatch, caplog, settings):
    completed(tmp_path, monkeypatch, **settings)
    assert messages(caplog, "ERROR") == []

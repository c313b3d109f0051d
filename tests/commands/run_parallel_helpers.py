"""Shared helpers of the run_parallel tests."""
import contextlib
import errno
import os
import subprocess
import sys

import pytest

from vak.common.config import Config

LOGGER = "vak.commands.run_parallel"


def make_conf(tmp_path, **settings):
    """A completed run configuration whose working directory exists."""
    from vak.commands import run_parallel as rp

    settings.setdefault("interval", 0.01)
    settings.setdefault("tmpdir", str(tmp_path / "work"))
    settings.setdefault("outPath", str(tmp_path / "out.txt"))
    conf = Config(**settings)
    rp.checkConfig(conf)
    os.makedirs(conf.data.tmpdir, exist_ok=True)
    return conf


def messages(caplog, level=None):
    return [r.getMessage() for r in caplog.records
            if r.name == LOGGER and (level is None or r.levelname == level)]


def clean_env(**extra):
    env = dict(os.environ)
    for key in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR"):
        env.pop(key, None)
    env.update(extra)
    return env


def command(*args):
    return [sys.executable, "-m", "vak", "run-parallel", *[str(a) for a in args]]


def run_command(*args, cwd, input=None, timeout=120, env=None):
    """Runs the command to its end in a fresh interpreter."""
    return subprocess.run(command(*args), cwd=cwd, input=input, capture_output=True,
                          env=env or clean_env(), timeout=timeout)


def start_workers(count, *args, cwd):
    """Starts `count` workers of one job at once; the caller ends them."""
    return [subprocess.Popen(command(*args), cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=clean_env()) for _ in range(count)]


def finish_workers(workers, timeout=120):
    """Waits for every worker; kills those still running after the timeout."""
    results = []
    try:
        for worker in workers:
            out, err = worker.communicate(timeout=timeout)
            results.append((worker.returncode, out, err.decode("utf-8", "replace")))
    finally:
        for worker in workers:
            if worker.poll() is None:
                worker.kill()
                worker.wait()
    return results


def piece_files(workdir, suffix):
    return sorted(name for name in os.listdir(workdir) if name.startswith("split.") and name.endswith(suffix))


def recorded_failure(workdir, phase):
    """The reason in the phase's failure record, after checking that the
    record (worker ID and reason, one line each) and the phase's done marker
    both name this worker."""
    from vak.commands import run_parallel as rp

    me = rp.getCurrentWorkerID()
    with open(os.path.join(str(workdir), "report.%s.done" % phase)) as f:
        assert f.read() == me
    with open(os.path.join(str(workdir), "report.%s.failed" % phase)) as f:
        worker, reason, rest = f.read().split("\n")
    assert (worker, rest) == (me, "")
    return reason


def input_stamp(path):
    """What "config.json" keeps of the version of the input that was split."""
    info = os.stat(path)
    return {"inSize": info.st_size, "inMtimeNs": info.st_mtime_ns}


@contextlib.contextmanager
def refusing_new_files(folder):
    """Makes `folder` refuse new files while the block runs, also to root
    (whom permission bits do not stop: the immutable attribute then); skips
    the test where neither can be had. Yields the error number a creation
    there meets."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        try:
            yield errno.EACCES
        finally:
            os.chmod(folder, 0o755)
        return
    try:
        locked = subprocess.run(["chattr", "+i", str(folder)], capture_output=True).returncode == 0
    except OSError:
        locked = False
    if not locked:
        pytest.skip("no way to make a folder refuse new files to root here")
    try:
        yield errno.EPERM
    finally:
        subprocess.run(["chattr", "-i", str(folder)], check=True)

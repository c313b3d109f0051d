"""Every command's -h ends as a failed write of results does when standard
output cannot take the help: status 141 and nothing said for a reader that
went away, one error line and status 1 on a full device; never a traceback,
never status 0 for a help that was not written."""

import os
import signal
import subprocess
import sys

import pytest

import vak.__main__ as launcher


def child_output(kind):
    if kind == "closed pipe":
        read_end, write_end = os.pipe()
        os.close(read_end)
        return write_end
    return os.open("/dev/full", os.O_WRONLY)


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="needs /dev/full")
@pytest.mark.parametrize("kind", ["closed pipe", "/dev/full"])
@pytest.mark.parametrize("name", sorted(launcher.COMMANDS))
def test_help_that_cannot_be_written(tmp_path, name, kind):
    out = child_output(kind)
    try:
        done = subprocess.run([sys.executable, "-m", "vak", name, "-h"], stdout=out, stderr=subprocess.PIPE,
                              text=True, cwd=str(tmp_path), timeout=120)
    finally:
        os.close(out)
    if kind == "closed pipe":
        assert (done.returncode, done.stderr) == (128 + signal.SIGPIPE, "")
    else:
        expected = "python -m vak %s: write error: No space left on device\n" % name
        assert (done.returncode, done.stderr) == (1, expected)

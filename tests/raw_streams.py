"""Helpers of the tests that write to raw streams: a stream that takes a part of each write, a
file size limit for a child, and a reader of a child's standard output that keeps signalling it."""

import io
import resource
import signal
import subprocess
import sys
import time


class Trickle(io.RawIOBase):
    """A raw stream that takes at most `most` bytes a write and says how many; after `writes`
    writes it answers `then` (None: it would have to wait) without taking anything."""

    def __init__(self, most, writes=None, then=None):
        self.most, self.writes, self.then = most, writes, then
        self.data = io.BytesIO()

    def writable(self):
        return True

    def write(self, b):
        if self.writes is not None:
            if self.writes == 0:
                return self.then
            self.writes -= 1
        piece = bytes(memoryview(b)[: self.most])
        self.data.write(piece)
        return len(piece)


def file_size_limit(limit):
    """A preexec_fn that limits the size of the files the child writes to `limit` bytes."""
    def limit_size():
        hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit if hard == resource.RLIM_INFINITY else min(limit, hard), hard))
    return limit_size


def read_while_signalling(code, args=(), **popen_args):
    """Runs `code` under python -u and reads its standard output slowly while SIGUSR1 keeps coming,
    so that writes to the pipe are cut short by the signal. The code prints "ready" to standard
    error once its handler is set. Returns what was read; the child must end with status 0."""
    code = ("import signal, sys\n"
            "signal.signal(signal.SIGUSR1, lambda *args: None)\n"
            "print('ready', file=sys.stderr, flush=True)\n"
            + code +
            "signal.signal(signal.SIGUSR1, signal.SIG_IGN)\n")
    child = subprocess.Popen([sys.executable, "-u", "-c", code, *args], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, **popen_args)
    try:
        assert child.stderr.readline() == b"ready\n"
        data = bytearray()
        while True:
            child.send_signal(signal.SIGUSR1)
            time.sleep(0.001)
            piece = child.stdout.read1(8192)
            if not piece:
                break
            data += piece
        assert child.wait(timeout=60) == 0, child.stderr.read()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    return bytes(data)

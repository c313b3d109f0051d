"""Writers whose output may be a raw stream write all of it, or raise.

Under `python -u` (or PYTHONUNBUFFERED) the binary standard output is a raw FileIO, and so is any
file opened with buffering=0: its write() may take a part of what it is given (a disk that fills
up, a file size limit, a signal during a write to a pipe) and return the count, or return None when
it would have to wait. `progress.pipe_view` writes to the binary standard output, `files.load` to
a stream of the caller's."""

import os
import subprocess
import sys

import pytest

import raw_streams
from raw_streams import file_size_limit, read_while_signalling
from vak.common import files, progress

SIZE = 1500 * 1000  # more than the file size limit below, and than a pipe holds


@pytest.fixture
def source(tmp_path):
    path = tmp_path / "f1500k.txt"
    path.write_bytes(b"".join(b"%07d some words on a line\n" % i for i in range(SIZE // 30)))
    return path


# Each writer as a child runs it: the source's path is argv[1], the output is standard output.
WRITERS = {
    "pipe_view": "from vak.common import progress\nprogress.pipe_view([sys.argv[1]])\n",
    "load": "from vak.common import files\nfiles.load(sys.argv[1], sys.stdout.buffer, progress=False)\n",
}


@pytest.mark.parametrize("unbuffered", ["-u", "PYTHONUNBUFFERED"])
@pytest.mark.parametrize("writer", list(WRITERS))
def test_output_cut_short_by_a_full_file_is_an_error(tmp_path, source, writer, unbuffered):
    # As on a file system with room for 1 MiB: the first write takes 1 MiB and says so, the next
    # fails with EFBIG. Taking the first count for the whole would end with status 0.
    env = dict(os.environ)
    flags = []
    if unbuffered == "-u":
        flags = ["-u"]
    else:
        env["PYTHONUNBUFFERED"] = "1"
    code = "import sys\n" + WRITERS[writer]
    with open(tmp_path / "out", "wb") as out:
        result = subprocess.run([sys.executable] + flags + ["-c", code, str(source)], stdout=out,
                                stderr=subprocess.PIPE, env=env, cwd=str(tmp_path), timeout=60, text=True,
                                preexec_fn=file_size_limit(1 << 20))
    assert result.returncode == 1, result.stderr
    assert result.stderr.splitlines()[-1] == "OSError: [Errno 27] File too large", result.stderr
    assert (tmp_path / "out").read_bytes() == source.read_bytes()[: 1 << 20]


def test_pipe_view_under_u_writes_all_to_a_pipe_that_signals_interrupt(tmp_path, source):
    # A signal that lands while a write to a pipe waits for its reader ends the write early, with
    # the count of what went through. The reader here reads slowly while signals keep coming.
    assert read_while_signalling(WRITERS["pipe_view"], [str(source)], cwd=str(tmp_path)) == source.read_bytes()


class Trickle(raw_streams.Trickle):
    """A trickling raw stream that can seek, as files.load asks of its output."""

    def seek(self, offset, whence=0):
        return self.data.seek(offset, whence)

    def tell(self):
        return self.data.tell()


def run_writer(writer, path, stream, monkeypatch):
    if writer == "pipe_view":
        monkeypatch.setattr(files, "bin_stdout", stream)
        progress.pipe_view([str(path)])
    else:
        files.load(str(path), stream, progress=False)


@pytest.mark.parametrize("most", [1, 4093, 65536, 1 << 20])
@pytest.mark.parametrize("writer", list(WRITERS))
def test_writers_write_what_a_raw_stream_leaves(source, monkeypatch, writer, most):
    if most == 1:  # one byte a write: a smaller input keeps it quick
        source.write_bytes(source.read_bytes()[:5000])
    stream = Trickle(most)
    run_writer(writer, source, stream, monkeypatch)
    assert stream.data.getvalue() == source.read_bytes()


@pytest.mark.parametrize(
    "then, error, message",
    [
        (None, BlockingIOError, "write could not complete without blocking"),
        (0, OSError, "write\\(\\) returned 0 for .* bytes: the output took none of them"),
    ],
    ids=["would block", "took nothing"],
)
@pytest.mark.parametrize("writer", list(WRITERS))
def test_writers_raise_when_a_raw_stream_stops_taking(source, monkeypatch, writer, then, error, message):
    stream = Trickle(65536, writes=3, then=then)
    with pytest.raises(error, match=message) as caught:
        run_writer(writer, source, stream, monkeypatch)
    assert stream.data.getvalue() == source.read_bytes()[: 3 * 65536]
    if then is None:
        assert caught.value.characters_written == 3 * 65536

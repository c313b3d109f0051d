"""vak.common.files: loading, joining, making directories and waiting for files."""
import builtins
import gzip
import io
import logging
import os
import stat
import sys
import threading
import time
import types

import pytest

from vak.common import files

FILES_LOGGER = "vak.common.files"
MiB = 1 << 20


def write_bytes(path, data):
    with builtins.open(path, "wb") as out:
        out.write(data)
    return str(path)


def write_gzip(path, data):
    with gzip.open(path, "wb") as out:
        out.write(data)
    return str(path)


def read_bytes(path):
    with builtins.open(path, "rb") as source:
        return source.read()


def messages(caplog, level=None):
    return [r.getMessage() for r in caplog.records
            if r.name == FILES_LOGGER and (level is None or r.levelno == level)]


@pytest.fixture
def logs(caplog):
    caplog.set_level(logging.DEBUG, logger=FILES_LOGGER)
    return caplog


@pytest.fixture
def fake_progress(monkeypatch):
    """A progress module that records what the loaders ask of it."""
    module = types.ModuleType("vak.common.progress")
    module.counters = []
    module.views = []

    class SpeedCounter:
        def __init__(self, header="", max_count=-1, refresh=0.5, force=False, color="green"):
            self.header, self.max_count, self.calls = header, max_count, []
            module.counters.append(self)

        def set_count(self, count, view=False):
            self.calls.append(("set_count", count, view))

        def reset(self):
            self.calls.append(("reset",))

    class Reader:
        def __init__(self, path):
            self.source = files.open(path, "rb")

        def read_byte_chunks(self, bs):
            while True:
                chunk = self.source.read(bs)
                if not chunk:
                    break
                yield chunk
            self.source.close()

        def close(self):
            self.source.close()

    def view(source, header=None, max_count=-1, env=True):
        module.views.append((source, header))
        return Reader(source)

    module.SpeedCounter, module.view = SpeedCounter, view
    monkeypatch.setitem(sys.modules, "vak.common.progress", module)
    return module


# ---------------------------------------------------------------- loading

def test_load_counts_chunks_against_the_file_size(tmp_path, fake_progress):
    path = write_bytes(tmp_path / "big", os.urandom(25 * MiB))
    buffer = files.load_to_buffer(path)
    assert buffer.tell() == 0 and buffer.read() == read_bytes(path)
    (counter,) = fake_progress.counters
    assert (counter.header, counter.max_count) == ("loading file '%s'" % path, 25 * MiB)
    assert counter.calls == [("set_count", 10 * MiB, True), ("set_count", 20 * MiB, True),
                             ("set_count", 25 * MiB, True), ("reset",)]


def test_load_of_a_stream_copies_from_its_position_and_closes_it(fake_progress):
    source = io.BytesIO(b"skip|rest of it")
    source.read(5)
    out = io.BytesIO(b"earlier:")
    out.seek(0, 2)
    result = files.load(source, out)
    assert result is out and source.closed
    assert result.read() == b"earlier:rest of it"
    (counter,) = fake_progress.counters
    assert (counter.header, counter.max_count) == ("loading buffer", -1)
    assert counter.calls == [("set_count", 18, True), ("reset",)]


def test_load_without_progress_makes_no_counter(tmp_path, fake_progress):
    path = write_bytes(tmp_path / "empty", b"")
    assert files.load_to_buffer(path, progress=False).getvalue() == b""
    assert fake_progress.counters == []


@pytest.mark.parametrize("bs, expected", [(1, b"abcdef"), (0, b""), (-1, b"abcdef"), (4, b"abcdef")])
def test_load_chunk_sizes(tmp_path, bs, expected):
    path = write_bytes(tmp_path / "s", b"abcdef")
    assert files.load_to_buffer(path, False, bs).getvalue() == expected


def test_load_of_gz_path_returns_a_reader_over_compressed_bytes(tmp_path):
    path = write_gzip(tmp_path / "g.gz", b"content\n" * 1000)
    reader = files.load_to_buffer(path, progress=False)
    assert isinstance(reader, gzip.GzipFile)
    assert reader.read() == b"content\n" * 1000
    assert files.rawsize(reader) == os.path.getsize(path)
    reader.close()
    assert files.rawfile(reader) is None  # the reader closed the buffer with itself


def test_load_decides_gzip_by_the_exact_extension_only(tmp_path):
    path = write_gzip(tmp_path / "g.GZ", b"content\n")
    result = files.load_to_buffer(path, progress=False)
    assert isinstance(result, io.BytesIO) and result.getvalue() == read_bytes(path)


@pytest.mark.parametrize("named", [True, False])
@pytest.mark.parametrize("name", ["plain.txt", "zipped.gz"])
def test_load_to_temp_returns_the_open_file_at_zero(tmp_path, named, name):
    data = os.urandom(3000)
    path = write_bytes(tmp_path / name, data)
    temp = files.load_to_temp(path, progress=False, named=named)
    try:
        assert not temp.closed and temp.tell() == 0
        assert temp.read() == data  # a ".gz" source stays compressed here
        if named:
            assert read_bytes(temp.name) == data
    finally:
        temp.close()


def test_load_to_temp_failure_removes_the_named_file(tmp_path, monkeypatch):
    made = []
    real = files.tempfile.NamedTemporaryFile

    def recording():
        temp = real()
        made.append(temp.name)
        return temp

    monkeypatch.setattr(files, "tempfile", types.SimpleNamespace(NamedTemporaryFile=recording))
    with pytest.raises(AttributeError):
        files.load_to_temp(b"bytes are taken for a stream", progress=False)
    assert made and not os.path.exists(made[0])


def test_load_of_missing_path(tmp_path, fake_progress):
    with pytest.raises(FileNotFoundError):
        files.load_to_buffer(str(tmp_path / "missing"))
    assert fake_progress.counters == []


def test_load_defaults_do_not_follow_a_rebound_constant(tmp_path, monkeypatch):
    monkeypatch.setattr(files, "DEFAULT_BUFFER_SIZE", 1)
    reads = []

    class Source(io.BytesIO):
        def read(self, size=-1):
            reads.append(size)
            return super().read(size)

    files.load(Source(b"abc"), io.BytesIO(), False)
    assert reads[0] == 10485760


# ------------------------------------------------------------ concatenation

@pytest.mark.parametrize("progress", [True, False])
def test_concat_into_joins_plain_and_gzip_inputs(tmp_path, logs, fake_progress, progress):
    a = write_bytes(tmp_path / "a.txt", b"first\nno line end")
    b = write_gzip(tmp_path / "b.txt.gz", b"second\n")
    target = str(tmp_path / "all.txt")
    files.concat_into([a, b], target, progress)
    assert read_bytes(target) == b"first\nno line endsecond\n"
    if progress:
        assert messages(logs) == ["writing into: %s" % target]
        assert fake_progress.views == [(a, "  transfering from: %s" % a),
                                       (b, "  transfering from: %s" % b)]
    else:
        assert messages(logs) == [] and fake_progress.views == []


def test_concat_into_gz_target_of_one_path(tmp_path):
    a = write_bytes(tmp_path / "a.txt", b"alone\n")
    target = str(tmp_path / "a.gz")
    files.concat_into(a, target, progress=False)
    assert read_bytes(target)[:2] == b"\x1f\x8b" and gzip.decompress(read_bytes(target)) == b"alone\n"


@pytest.mark.parametrize("progress", [True, False])
def test_concat_into_takes_a_tuple_for_one_path(tmp_path, fake_progress, progress):
    a = write_bytes(tmp_path / "a", b"x")
    target = tmp_path / "out"
    with pytest.raises(TypeError):
        files.concat_into((a, a), str(target), progress)
    assert target.exists() and read_bytes(target) == b""


def test_concat_into_of_nothing_leaves_target_empty(tmp_path, logs, fake_progress):
    target = str(tmp_path / "out")
    files.concat_into([], target)
    assert read_bytes(target) == b"" and messages(logs) == ["writing into: %s" % target]


def test_concat_into_keeps_what_was_copied_before_a_missing_input(tmp_path):
    a = write_bytes(tmp_path / "a", b"kept\n")
    target = str(tmp_path / "out")
    with pytest.raises(FileNotFoundError):
        files.concat_into([a, str(tmp_path / "missing")], target, False)
    assert read_bytes(target) == b"kept\n"


@pytest.mark.parametrize("progress", [True, False])
@pytest.mark.parametrize("spelling", ["same", "other spelling", "symbolic link", "hard link", "path object"])
def test_concat_into_refuses_a_target_that_is_an_input(tmp_path, logs, fake_progress, progress, spelling):
    a = write_bytes(tmp_path / "a.txt", b"a line\n")
    b = write_bytes(tmp_path / "b.txt", b"b line\n")
    target = {"same": str(a), "other spelling": str(tmp_path / "." / "a.txt"),
              "symbolic link": str(tmp_path / "link"), "hard link": str(tmp_path / "hard"),
              "path object": a}[spelling]
    os.symlink(str(a), str(tmp_path / "link"))
    os.link(str(a), str(tmp_path / "hard"))
    with pytest.raises(ValueError) as caught:
        files.concat_into([str(b), str(a)], target, progress)
    assert str(caught.value) == "input and output are the same file: '%s'" % target
    assert read_bytes(a) == b"a line\n" and read_bytes(b) == b"b line\n"
    assert messages(logs) == [] and fake_progress.views == []


@pytest.fixture
def bounded_file_size():
    """Writes past 32 MiB fail (EFBIG; the interpreter ignores SIGXFSZ): a copy
    that reads its own output ends with an error instead of filling the disk."""
    resource = pytest.importorskip("resource")
    saved = resource.getrlimit(resource.RLIMIT_FSIZE)
    limit = 32 * MiB if saved[1] == resource.RLIM_INFINITY else min(32 * MiB, saved[1])
    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, saved[1]))
    yield
    resource.setrlimit(resource.RLIMIT_FSIZE, saved)


@pytest.mark.parametrize("progress", [True, False])
@pytest.mark.parametrize(
    "inputs, target",
    [
        (["a.txt", "out"], "out"),
        (["a.txt", "./sub/../out"], "out"),
        (["a.txt", "dangling"], "out"),            # dangling -> out
        (["a.txt", "out"], "dangling"),
        (["a.txt", "sub/up/out"], "out"),          # sub/up -> .. (a link in the middle)
    ],
    ids=["same", "other-spelling", "dangling-input", "dangling-target", "linked-folder"],
)
def test_concat_into_a_new_target_named_among_the_inputs(tmp_path, monkeypatch, bounded_file_size,
                                                         fake_progress, progress, inputs, target):
    # The target does not exist yet: the input naming it is missing, as any
    # missing input, and nothing is made or grown.
    monkeypatch.chdir(tmp_path)
    write_bytes("a.txt", b"a line\n" * 1000)
    os.mkdir("sub")
    os.symlink("..", "sub/up")
    os.symlink("out", "dangling")
    started = time.monotonic()
    with pytest.raises(FileNotFoundError) as caught:
        files.concat_into(inputs, target, progress)
    assert time.monotonic() - started < 1
    assert caught.value.filename == inputs[1]
    assert not os.path.exists("out") and read_bytes("a.txt") == b"a line\n" * 1000


def test_concat_into_refuses_the_target_by_device_and_inode_once_it_is_open(tmp_path, monkeypatch,
                                                                            bounded_file_size):
    # A name that resolves elsewhere but reaches the target made by the
    # opening: a hard link made as the target is opened stands for a bind mount.
    a = write_bytes(tmp_path / "a", b"x\n")
    target, other = str(tmp_path / "out"), str(tmp_path / "other-name")
    real_open = files.open

    def open_and_link(path, mode="r"):
        stream = real_open(path, mode)
        if path == target:
            os.link(target, other)
        return stream

    monkeypatch.setattr(files, "open", open_and_link)
    with pytest.raises(ValueError, match="input and output are the same file"):
        files.concat_into([a, other], target, False)
    assert read_bytes(target) == b"x\n"


@pytest.mark.parametrize("source", ["path", "stream"])
def test_load_into_the_file_it_reads_is_refused(tmp_path, bounded_file_size, source):
    path = write_bytes(tmp_path / "f", b"data\n" * 100)
    with builtins.open(path, "ab") as out, builtins.open(path, "rb") as stream:
        with pytest.raises(ValueError, match="input and output are the same file: '%s'" % path):
            files.load(path if source == "path" else stream, out, progress=False)
    assert read_bytes(path) == b"data\n" * 100


def test_concat_into_writes_a_device_that_is_also_an_input(tmp_path):
    # Writing /dev/null destroys nothing of what reading it gives.
    a = write_bytes(tmp_path / "a", b"x\n")
    assert files.concat_into([str(a), "/dev/null"], "/dev/null", False) is None


def test_concat_into_with_the_real_progress_reader(tmp_path, run_python, monkeypatch):
    a = write_gzip(tmp_path / "a.gz", b"one\n" * 1000)
    b = write_bytes(tmp_path / "b", b"two\n")
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    code = ("from vak.common import files\n"
            "files.concat_into([%r, %r], %r)\n" % (a, b, str(tmp_path / "out")))
    for env in ({}, {"VAK_QUIET": "1"}):
        result = run_python(code, env=env)
        assert result.returncode == 0, result.stderr
        assert read_bytes(tmp_path / "out") == b"one\n" * 1000 + b"two\n"


# ---------------------------------------------------------------- directories

def test_safe_make_dirs(tmp_path, logs):
    files.safeMakeDirs(str(tmp_path))
    assert messages(logs) == []
    deep = str(tmp_path / "a" / "b" / "c")
    files.safeMakeDirs(deep)
    assert os.path.isdir(deep) and messages(logs) == ['making directory: "%s"' % deep]


def test_safe_make_dirs_over_a_file_only_logs(tmp_path, logs):
    path = write_bytes(tmp_path / "f", b"keep")
    assert files.safeMakeDirs(path) is None
    assert read_bytes(path) == b"keep"
    assert messages(logs, logging.DEBUG) == ['making directory: "%s"' % path,
                                             'cannot make directory: "%s"' % path]


def test_safe_make_dirs_passes_options(tmp_path, logs):
    private = str(tmp_path / "private")
    files.safeMakeDirs(private, mode=0o700)
    assert stat.S_IMODE(os.stat(private).st_mode) & 0o077 == 0
    odd = str(tmp_path / "odd")
    files.safeMakeDirs(dirpath=odd, colour=1)
    assert not os.path.exists(odd)
    assert messages(logs)[-1] == 'cannot make directory: "%s"' % odd


def test_safe_make_dirs_lets_interrupts_through(tmp_path, monkeypatch):
    def interrupted(*args, **kwargs):
        raise KeyboardInterrupt

    monkeypatch.setattr(files, "os", types.SimpleNamespace(path=os.path, makedirs=interrupted))
    with pytest.raises(KeyboardInterrupt):
        files.safeMakeDirs(str(tmp_path / "x"))


# ---------------------------------------------------------------- waiting

@pytest.fixture
def pauses(monkeypatch):
    """Records the pauses asked for; each really lasts at most 20 ms."""
    asked = []

    def sleep(seconds):
        asked.append(seconds)
        time.sleep(min(seconds, 0.02))

    monkeypatch.setattr(files, "time", types.SimpleNamespace(sleep=sleep, time=time.time))
    return asked


def test_wait_file_times_out(tmp_path, logs):
    # The limit is tested after each one-second pause: four failed tests, ~3 s.
    path = str(tmp_path / "never")
    started = time.time()
    assert files.wait_file(path, 1, 2.5) is False
    assert 2.5 <= time.time() - started < 4.5
    assert messages(logs) == ["waiting for file: %s" % path,
                              "waiting file (%s) was timed out (2.5 seconds)" % path]
    assert messages(logs, logging.ERROR) == [messages(logs)[1]]


@pytest.mark.parametrize("quiet, expected", [(False, ["file exists: {}"]), (True, [])])
def test_wait_file_of_existing_path(tmp_path, logs, pauses, quiet, expected):
    path = write_bytes(tmp_path / "here", b"")
    assert files.wait_file(path, delay=0.5, quiet=quiet) is True
    assert pauses == [0.5]
    assert messages(logs) == [m.format(path) for m in expected]


def test_wait_file_quiet_time_out_logs_nothing(tmp_path, logs, pauses):
    assert files.wait_file(str(tmp_path / "never"), 0.01, 0.001, quiet=True) is False
    assert messages(logs) == []


@pytest.mark.parametrize(
    "interval, delay, first_pauses",
    [(-3, 0, [1.0]), (0, 0, [0.0]), (0.5, -2, [0.5]), (0.5, 0.25, [0.25, 0.5])],
)
def test_wait_file_pauses(tmp_path, pauses, interval, delay, first_pauses):
    assert files.wait_file(str(tmp_path / "never"), interval, 0.001, delay) is False
    assert pauses[:len(first_pauses)] == first_pauses


def test_wait_file_takes_a_pause_longer_than_the_clock_counts_a_year_at_a_time(tmp_path, pauses):
    year = 365 * 24 * 3600
    assert files.wait_file(str(tmp_path), delay=3.5 * year) is True
    assert pauses == [year, year, year, 0.5 * year]


@pytest.mark.parametrize("timeout", [0, -1])
def test_wait_file_without_limit_finds_a_path_made_later(tmp_path, logs, timeout):
    path = str(tmp_path / "later")
    maker = threading.Timer(0.3, write_bytes, (path, b""))
    maker.start()
    try:
        assert files.wait_file(path, 0.05, timeout) is True
    finally:
        maker.join()
    assert messages(logs) == ["waiting for file: %s" % path, "file exists: %s" % path]


def test_wait_file_starts_timing_when_a_path_goes_away(logs, monkeypatch, pauses):
    answers = iter([True, False, True])
    fake_path = types.SimpleNamespace(exists=lambda p: next(answers))
    monkeypatch.setattr(files, "os", types.SimpleNamespace(path=fake_path))
    assert files.wait_file("gone", 0.01, 5) is True
    assert messages(logs) == ["file exists: gone"]


def test_wait_file_timeout_shows_its_own_text(tmp_path, logs, pauses):
    files.wait_file(str(tmp_path / "x"), 0.01, 0.001)
    assert messages(logs)[-1].endswith("(0.001 seconds)")


@pytest.mark.parametrize("bad", [{"interval": "1"}, {"delay": "x"}])
def test_wait_file_refuses_non_numbers(tmp_path, bad):
    with pytest.raises(TypeError):
        files.wait_file(str(tmp_path / "x"), **bad)


@pytest.mark.parametrize(
    "given, waited",
    [("one", ["one"]), (["a", "b"], ["a", "b"]), (("a",), ["a"]), ([], [])],
)
def test_poll_files_waits_for_each_path_in_turn(monkeypatch, given, waited):
    calls = []
    monkeypatch.setattr(files, "wait_file", lambda *args: calls.append(args) or False)
    assert files.poll_files(given, 2, 3, 4, True) is None
    assert calls == [(path, 2, 3, 4, True) for path in waited]


def test_poll_files_goes_on_after_a_time_out(tmp_path, logs, pauses):
    here = write_bytes(tmp_path / "here", b"")
    files.poll_files([str(tmp_path / "never"), here], interval=0.01, timeout=0.001)
    assert messages(logs)[-1] == "file exists: %s" % here

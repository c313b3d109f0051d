import builtins
import ctypes
import gzip
import io
import logging
import os
import subprocess
import sys
import threading
import time
import tracemalloc
import types

import pytest

from vak.common import files

FILES_LOGGER = "vak.common.files"


def write_gzip(path, data):
    with gzip.open(path, "wb") as out:
        out.write(data)
    return path


def write_bytes(path, data):
    with builtins.open(path, "wb") as out:
        out.write(data)
    return path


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


# ---------------------------------------------------------------- the opener

def test_text_written_to_gz_name_is_gzip_and_reads_back(tmp_path):
    path = str(tmp_path / "table.gz")
    with files.open(path, "wt") as out:
        out.write("héllo\nworld\n")
    assert read_bytes(path)[:2] == b"\x1f\x8b"
    with files.open(path, "rt") as back:
        assert back.read() == "héllo\nworld\n"
    with files.open(path, "r") as back:
        assert back.read() == "héllo\nworld\n".encode()


@pytest.mark.parametrize(
    "stored, mode, kind, expected",
    [
        # gzip content under a name without ".gz" is found by its content
        ("gzip", "r", gzip.GzipFile, b"a\xffb\nc\n"),
        ("gzip", "rb", gzip.GzipFile, b"a\xffb\nc\n"),
        ("gzip-text", "rt", io.TextIOWrapper, "ab\nc\n"),
        # a plain file: default text, UTF-8 text with escapes, bytes
        ("plain", "rt", io.TextIOWrapper, "a\\xffb\nc\n"),
        ("plain", "rb", io.BufferedReader, b"a\xffb\nc\n"),
        ("plain-text", "r", io.TextIOWrapper, "ab\nc\n"),
        # an empty file passes the probe and reads as an empty gzip stream
        ("empty", "r", gzip.GzipFile, b""),
        ("empty", "rt", io.TextIOWrapper, ""),
        # one byte, or content not starting 1F 8B, is plain in every mode
        ("one-byte", "r", io.TextIOWrapper, "\x1f"),
        ("one-byte", "rb", io.BufferedReader, b"\x1f"),
        ("one-byte", "rt", io.TextIOWrapper, "\x1f"),
    ],
)
def test_open_chooses_the_stream_by_content(tmp_path, stored, mode, kind, expected):
    path = str(tmp_path / "data.txt")
    if stored == "gzip":
        write_gzip(path, b"a\xffb\nc\n")
    elif stored == "gzip-text":
        write_gzip(path, b"ab\nc\n")
    elif stored == "plain":
        write_bytes(path, b"a\xffb\nc\n")
    elif stored == "plain-text":
        write_bytes(path, b"ab\nc\n")
    elif stored == "empty":
        write_bytes(path, b"")
    else:
        write_bytes(path, b"\x1f")
    with files.open(path, mode) as f:
        assert isinstance(f, kind)
        assert isinstance(f, files.FileType)
        assert f.read() == expected
        if kind is io.TextIOWrapper and stored.startswith(("gzip", "empty")):
            assert isinstance(f.buffer, gzip.GzipFile)


def test_byte_ff_reads_as_four_characters_in_mode_rt(tmp_path):
    path = write_bytes(str(tmp_path / "x"), b"\xff")
    with files.open(path, "rt") as f:
        assert f.read() == "\\xff"


def test_plain_utf8_text_writes_lone_surrogate_as_escape(tmp_path):
    path = str(tmp_path / "out.txt")
    with files.open(path, "wt") as out:
        out.write("a\udc80\n")
    assert read_bytes(path) == b"a\\udc80\n"


def test_gzip_text_stream_is_strict(tmp_path):
    path = write_gzip(str(tmp_path / "x.gz"), b"\xff\n")
    with files.open(path, "rt") as f:
        with pytest.raises(UnicodeDecodeError):
            f.read()


def test_mode_w_truncates_gzip_content_and_writes_plain(tmp_path):
    path = write_gzip(str(tmp_path / "data"), b"old\n")
    with files.open(path, "w") as out:
        out.write("new\n")
    assert read_bytes(path) == b"new\n"


@pytest.mark.parametrize(
    "name, expect_gzip",
    [("t.gz", True), ("T.GZ", False), ("t.txt", False), (b"t.gz", False)],
)
def test_writing_uses_gzip_for_exact_gz_extension_only(tmp_path, name, expect_gzip):
    path = os.path.join(os.fsencode(tmp_path) if isinstance(name, bytes) else str(tmp_path), name)
    with files.open(path, "wb") as out:
        out.write(b"payload\n")
    assert (read_bytes(path)[:2] == b"\x1f\x8b") == expect_gzip
    with files.open(path, "rb") as back:  # reading finds gzip by content either way
        assert back.read() == b"payload\n"


def test_concatenated_gzip_members_read_as_one(tmp_path):
    path = str(tmp_path / "joined.gz")
    write_bytes(path, gzip.compress(b"one\n") + gzip.compress(b"two\n"))
    with files.open(path, "rb") as f:
        assert f.read() == b"one\ntwo\n"


def test_appending_to_gz_adds_a_member(tmp_path):
    path = str(tmp_path / "log.gz")
    for text in ("a\n", "b\n"):
        with files.open(path, "at") as out:
            out.write(text)
    with files.open(path, "rt") as back:
        assert back.read() == "a\nb\n"


def test_plain_file_under_gz_name_fails_at_first_read(tmp_path):
    path = write_bytes(str(tmp_path / "fake.gz"), b"not gzip\n")
    f = files.open(path, "r")
    with f, pytest.raises(OSError):
        f.read()


@pytest.mark.parametrize("name", ["missing", "missing.gz"])
def test_missing_file_fails_for_reading_and_is_created_for_writing(tmp_path, name):
    path = str(tmp_path / name)
    with pytest.raises(FileNotFoundError):
        files.open(path, "r")
    files.open(path, "w").close()
    assert os.path.exists(path)


@pytest.mark.parametrize("mode, written", [("r+", "x"), ("rb+", b"x"), ("rt+", "x")])
def test_empty_file_opened_for_update_is_a_writable_plain_file(tmp_path, mode, written):
    # A gzip stream cannot be read and written at once; an empty file opened
    # for update must stay usable instead of becoming a read-only gzip reader.
    path = write_bytes(str(tmp_path / "empty"), b"")
    with files.open(path, mode) as f:
        assert not isinstance(f, gzip.GzipFile) and not isinstance(getattr(f, "buffer", None), gzip.GzipFile)
        f.write(written)
    assert read_bytes(path) == b"x"


@pytest.mark.parametrize("bad", [5, None, io.BytesIO()])
def test_open_of_a_non_path_raises_type_error(bad):
    with pytest.raises(TypeError):
        files.open(bad)


def test_gzip_mode_mixing_t_and_b_is_refused(tmp_path):
    with pytest.raises(ValueError):
        files.open(str(tmp_path / "x.gz"), "wtb")


# The opener's gzip writer (a GzipFile that holds a Ctrl-C back while it
# writes, and gathers short writes) must answer as the interpreter's does.
WRITER_STEPS = {
    "lines": [("write", b"a line\n")] * 3000 + [("tell",)],
    "mixed sizes": [("write", b"x" * n + b"\n") for n in (0, 1, 200000, 5, 131071, 131072, 3)] + [("tell",)],
    "buffers": [("write", bytearray(b"ba\n")), ("write", memoryview(b"mv\n")), ("write", b""), ("tell",)],
    "flush between": [("write", b"a\n"), ("flush",), ("write", b"b\n"), ("tell",), ("flush",)],
    "seek forward": [("write", b"a\n"), ("seek", 5000), ("tell",), ("write", b"z\n"), ("seek", 2, 1), ("tell",)],
    "bad seeks": [("write", b"a\n"), ("seek", 1), ("seek", 0, 2)],
    "text": [("write", "t\n")],
    "after close": [("write", b"a\n"), ("close",), ("write", b"b\n"), ("flush",), ("tell",), ("close",)],
    "writelines": [("writelines", [b"a\n", b"b\n"] * 500), ("tell",)],
}


@pytest.mark.parametrize("steps", list(WRITER_STEPS.values()), ids=list(WRITER_STEPS))
def test_gzip_writer_answers_as_the_interpreters(tmp_path, steps):
    def play(stream):
        answers = []
        for name, *args in steps:
            try:
                answers.append(getattr(stream, name)(*args))
            except Exception as error:
                answers.append((type(error), str(error)))
        stream.close()
        return answers

    ours, theirs = str(tmp_path / "ours.gz"), str(tmp_path / "theirs.gz")
    stream = files.open(ours, "wb")
    assert isinstance(stream, gzip.GzipFile) and stream.myfileobj.name == ours
    assert play(stream) == play(gzip.open(theirs, "wb"))
    assert gzip.decompress(read_bytes(ours)) == gzip.decompress(read_bytes(theirs))


@pytest.mark.parametrize("mode", ["w", "wt", "a", "at", "x", "xb"])
def test_gzip_writer_modes(tmp_path, mode):
    path = str(tmp_path / "m.gz")
    if "a" in mode:
        write_gzip(path, b"old\n")
    with files.open(path, mode) as out:
        out.write("new\n" if "t" in mode else b"new\n")
        assert isinstance(out, files.FileType)
    assert gzip.decompress(read_bytes(path)) == (b"old\nnew\n" if "a" in mode else b"new\n")
    if "x" in mode:
        with pytest.raises(FileExistsError):
            files.open(path, mode)


# A Ctrl-C inside the interpreter's gzip writer (see gzip_interrupts.py)
# while a script writes lines through the opener, or while concat_into joins
# files into a gzip target: the target stays a whole gzip file of a prefix
# of whole lines, and the interrupt reaches the caller.
INTERRUPTED_WRITES = {
    "open wt": """
        def run():
            with files.open("out.gz", "wt") as out:
                for line in lines:
                    out.write(line)
        """,
    "open wb": """
        def run():
            with files.open("out.gz", "wb") as out:
                for line in lines:
                    out.write(line.encode())
        """,
    "concat_into": """
        def run():
            files.concat_into(["a.txt", "b.gz"], "out.gz", progress=False)
        """,
    "concat_into with progress": """
        def run():
            files.concat_into(["a.txt", "b.gz"], "out.gz")
        """,
}


@pytest.mark.parametrize("run", list(INTERRUPTED_WRITES.values()), ids=list(INTERRUPTED_WRITES))
def test_interrupted_gzip_output_is_whole(tmp_path, run):
    import textwrap

    from gzip_interrupts import run_cases

    setup = textwrap.dedent("""
        import gzip
        from vak.common import files
        files.DEFAULT_BUFFER_SIZE = 100000  # chunks of concat_into that end inside lines
        lines = ["%d %s\\n" % (i, "w" * (i % 70)) for i in range(20000)]
        with open("a.txt", "w") as f:
            f.write("".join(lines[:9000]) + "no line end, ")
        with gzip.open("b.gz", "wt") as f:
            f.write("".join(lines[9000:]))
        """) + textwrap.dedent(run)
    calls, cases = run_cases(tmp_path, setup, ["out.gz"])
    assert calls >= 4 and cases[0]["outputs"] == {"out.gz": "whole"}
    for case in cases[1:]:
        assert case["outcome"] == "KeyboardInterrupt", case
        assert case["outputs"]["out.gz"] in ("whole", "prefix") and case["handler"], case


def test_second_interrupt_ends_a_gzip_write_that_blocks(run_python):
    # The writer holds a Ctrl-C back until its write is done; a write to a
    # pipe whose reader stopped reading never is, and a second Ctrl-C ends it.
    code = """if True:
        import os, signal, threading, time
        from vak.common import files
        os.mkfifo("pipe.gz")
        reader = os.open("pipe.gz", os.O_RDONLY | os.O_NONBLOCK)  # never read
        out = files.open("pipe.gz", "wb")
        main = threading.get_ident()
        def send():
            for pause in (1.0, 0.5):  # the first when the write has long begun
                time.sleep(pause)
                print("sent", flush=True)
                signal.pthread_kill(main, signal.SIGINT)
        threading.Thread(target=send, daemon=True).start()
        try:
            out.write(os.urandom(4 << 20))
        except KeyboardInterrupt:
            print("interrupted", flush=True)
        os._exit(0)
        """
    result = run_python(code, timeout=30)
    assert result.stdout.split() == ["sent", "sent", "interrupted"], result.stderr


@pytest.mark.parametrize(
    "name, ext",
    [
        ("corpus.en.gz", ".gz"), ("x..gz", ".gz"), ("archive", ""), ("dir.d/corpus", ""),
        (".gz", ""), ("..gz", ""), ("a.", "."), ("A.GZ", ".GZ"), ("d/.hidden.txt", ".txt"),
        ("dir/..", ""), ("é€😀.gz", ".gz"), (b"x.gz", b".gz"), (b"dir.d/x", b""),
    ],
)
def test_get_ext_follows_splitext(name, ext):
    assert files.get_ext(name) == ext == os.path.splitext(name)[1]


def test_get_ext_of_path_object_and_non_path():
    import pathlib
    assert files.get_ext(pathlib.Path("a/b.tar.gz")) == ".gz"
    with pytest.raises(TypeError):
        files.get_ext(3)


def test_cast_file(tmp_path):
    stream = io.BytesIO(b"x")
    assert files.castFile(stream) is stream
    path = write_gzip(str(tmp_path / "c.gz"), b"zip\n")
    with files.castFile(path) as f:
        assert isinstance(f, gzip.GzipFile) and f.read() == b"zip\n"


# ------------------------------------------------------------ content probe

def open_fd_count():
    return len(os.listdir("/proc/self/fd"))


@pytest.mark.parametrize(
    "content, expected",
    [
        (None, False),                 # missing
        ("dir", False),                # a directory
        (b"plain text\n", False),
        (b"\x1f", False),
        (b"", True),                   # empty content reads as gzip
        (gzip.compress(b"line\n"), True),
        # damaged after a first line that decompresses cleanly
        (gzip.compress(b"first\n" + os.urandom(200000))[:-5000], True),
        (b"\x1f\x8b" + b"\x00" * 20, False),
    ],
)
def test_is_gzipped(tmp_path, content, expected):
    path = str(tmp_path / "probe")
    if content == "dir":
        os.mkdir(path)
    elif content is not None:
        write_bytes(path, content)
    before = open_fd_count()
    assert files.is_gzipped(path) is expected
    assert open_fd_count() == before


@pytest.mark.parametrize("function, expected", [("is_gzipped", False), ("getContentSize", -1)])
def test_probe_of_a_descriptor_number_leaves_it_open(tmp_path, function, expected):
    # A number is no path: the caller's descriptor is neither read nor closed.
    fd = os.open(write_bytes(str(tmp_path / "f"), b"abc"), os.O_RDONLY)
    try:
        assert getattr(files, function)(fd) == expected
        assert os.read(fd, 10) == b"abc"  # still open, at its start
    finally:
        os.close(fd)


def test_is_gzipped_does_not_expand_a_long_first_line(tmp_path):
    path = str(tmp_path / "zeros")
    with gzip.open(path, "wb") as out:
        for _ in range(64):
            out.write(b"\0" * (1 << 20))
    tracemalloc.start()
    try:
        assert files.is_gzipped(path)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert peak < 16 << 20


def test_is_gzipped_lets_interrupts_through(tmp_path, monkeypatch):
    def interrupted(*args, **kwargs):
        raise KeyboardInterrupt

    path = write_gzip(str(tmp_path / "g"), b"x\n")
    monkeypatch.setattr(files, "gzip", types.SimpleNamespace(GzipFile=interrupted, open=interrupted))
    before = open_fd_count()
    with pytest.raises(KeyboardInterrupt):
        files.is_gzipped(path)
    assert open_fd_count() == before


# ------------------------------------------------------------- mode queries

@pytest.mark.parametrize(
    "open_mode, query, expected",
    [
        ("rb", "r", True), ("rb", "read", True), ("rb", "b", True), ("rb", "binary", True),
        ("rb", "w", False), ("rb", "write", False), ("rb", "t", False), ("rb", "text", False),
        ("w", "read", False), ("w", "binary", False), ("w", "write", True), ("w", "text", True),
        ("r+", "write", False), ("a", "read", False), ("a", "write", False),
        ("w+b", "read", True), ("w+b", "write", False),
        ("rb", "append", None), ("rb", 1, None),
    ],
)
def test_is_mode(tmp_path, open_mode, query, expected):
    path = write_bytes(str(tmp_path / "m"), b"")
    with builtins.open(path, open_mode) as f:
        assert files.is_mode(f, query) is expected


@pytest.mark.parametrize("mode", ["rb", "rt"])
def test_is_mode_of_gzip_streams_raises_attribute_error(tmp_path, mode):
    path = write_gzip(str(tmp_path / "g.gz"), b"x\n")
    with files.open(path, mode) as f:
        with pytest.raises(AttributeError):
            files.is_mode(f, "read")


# -------------------------------------------------- raw sizes and positions

def test_raw_positions_of_a_plain_file(tmp_path):
    path = write_bytes(str(tmp_path / "p"), bytes(range(100)))
    with builtins.open(path, "rb") as f:
        assert files.rawsize(f) == 100 and f.tell() == 0
        f.read(30)
        assert (files.rawtell(f), files.rawremain(f)) == (30, 70)
        f.read()
        assert files.rawremain(f) == 0


def test_raw_positions_of_gzip_stream_count_compressed_bytes(tmp_path):
    data = b"".join(b"%d the same words again and again\n" % i for i in range(50000))
    path = write_gzip(str(tmp_path / "g.gz"), data)
    compressed = os.path.getsize(path)
    for mode in ("r", "rt"):
        with files.open(path, mode) as f:
            assert files.rawsize(f) == compressed
            f.readline()
            position = files.rawtell(f)
            assert 0 < position <= compressed
            f.read()
            assert files.rawtell(f) == compressed
            assert files.rawfile(f) is (f.myfileobj if mode == "r" else f.buffer.myfileobj)


def test_raw_size_of_text_file_counts_bytes(tmp_path):
    path = write_bytes(str(tmp_path / "t"), "ééé\n".encode())
    with builtins.open(path, "r", encoding="utf-8") as f:
        assert files.rawfile(f) is f.buffer
        assert files.rawsize(f) == 7


@pytest.mark.parametrize("size", [0, 1, 10])
def test_raw_size_of_memory_buffer(size):
    assert files.rawsize(io.BytesIO(b"x" * size)) == size


def test_gzip_over_given_file_object_has_no_raw_file(logs):
    stream = gzip.GzipFile(fileobj=io.BytesIO(gzip.compress(b"x")))
    assert files.rawfile(stream) is None
    assert files.rawsize(stream) == -1
    assert messages(logs, logging.DEBUG) == [repr(AttributeError("'NoneType' object has no attribute 'tell'"))]
    with pytest.raises(AttributeError):
        files.rawtell(stream)


def test_raw_file_of_non_file(logs):
    with pytest.raises(AssertionError) as caught:
        files.rawfile(12345)
    assert caught.value.args == ()
    assert messages(logs) == ["12345"]
    logs.clear()
    assert files.rawsize(12345) == -1
    assert messages(logs) == ["12345", "AssertionError()"]


def test_raw_file_of_non_file_is_none_without_assertions():
    import subprocess
    result = subprocess.run(
        [sys.executable, "-O", "-c", "from vak.common import files; print(files.rawfile(3))"],
        capture_output=True, text=True, env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)))
    assert result.stdout == "None\n", result.stderr


def test_raw_file_of_a_layer_holding_itself_is_a_recursion_error():
    class Loop:
        pass

    loop = Loop()
    loop.buffer = loop
    with pytest.raises(RecursionError):
        files.rawfile(loop)


def test_raw_functions_take_their_argument_by_position_only():
    with pytest.raises(TypeError):
        files.rawsize(f=io.BytesIO())


def test_raw_size_of_a_pipe_on_stdin(run_python, monkeypatch):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    result = run_python(
        "from vak.common import files\n"
        "print(files.rawsize(files.bin_stdin))\n"
        "try:\n    files.rawtell(files.bin_stdin)\nexcept OSError:\n    print('raised')\n",
        input="piped",
    )
    assert result.stdout.split() == ["-1", "raised"], result.stderr


def gzip_with_trailer_size(path, isize):
    # A long random tail keeps the probe's first line away from the trailer.
    blob = bytearray(gzip.compress(b"first\n" + os.urandom(100000)))
    blob[-4:] = isize.to_bytes(4, "little")
    return write_bytes(path, bytes(blob))


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda p: write_bytes(p, b"x" * 100), 100),
        (lambda p: write_gzip(p, b"y" * 500), 500),
        (lambda p: write_bytes(p, gzip.compress(b"a" * 300) + gzip.compress(b"b" * 7)), 7),
        (lambda p: gzip_with_trailer_size(p, 0xFFFFFFF0), 0xFFFFFFF0),
        (lambda p: None, -1),
        (lambda p: write_bytes(p, b""), -1),
        (lambda p: os.mkdir(p), -1),
    ],
)
def test_get_content_size(tmp_path, make, expected):
    path = str(tmp_path / "content")
    make(path)
    before = open_fd_count()
    assert files.getContentSize(path) == expected
    assert open_fd_count() == before


def test_test_file(tmp_path):
    target = write_bytes(str(tmp_path / "f"), b"")
    link = str(tmp_path / "link")
    os.symlink(target, link)
    assert files.testFile(target) is True and files.testFile(link) is True
    os.symlink(str(tmp_path / "nowhere"), str(tmp_path / "dangling"))
    for bad in (str(tmp_path / "missing"), str(tmp_path), str(tmp_path / "dangling")):
        with pytest.raises(FileNotFoundError) as caught:
            files.testFile(bad)
        assert caught.value.args == ("file does not exist: '%s'" % bad,)


# ------------------------------------------------------------------ pipes
# A pipe cannot seek: what the probe reads of it is gone. Every opener and
# probe must leave its content whole, and treat it as a file of that content.

PLAIN_SMALL = "".join("line %d é\n" % i for i in range(40)).encode()        # < 4 KiB
PLAIN_LARGE = "".join("line %d é\n" % i for i in range(20000)).encode()     # > 64 KiB
PIPE_CONTENTS = {
    "plain-small": PLAIN_SMALL,
    "plain-large": PLAIN_LARGE,
    "gzip-small": gzip.compress(PLAIN_SMALL),
    # large also compressed: the first line fits in a peek, the rest does not
    "gzip-large": gzip.compress(PLAIN_LARGE + os.urandom(100000).hex().encode()),
}


def feed(write_end, content, pause_after=None):
    """Write `content` into a pipe from a thread (a large one blocks), then close it.
    With `pause_after`, the first that many bytes go first, alone, and the rest later."""

    def run():
        with builtins.open(write_end, "wb", buffering=0) as out:
            if pause_after is not None:
                out.write(content[:pause_after])
                time.sleep(0.3)
                out.write(content[pause_after:])
            else:
                out.write(content)

    thread = threading.Thread(target=run, daemon=True)
    thread.start()
    return thread


def read_as_file(tmp_path, content, mode):
    """What `open` gives for a regular file of the same content: (type, data)."""
    path = write_bytes(str(tmp_path / "as-file"), content)
    with files.open(path, mode) as f:
        return type(f), f.read()


@pytest.fixture
def pipe_path():
    """A pipe reached by path, as a process substitution gives it: /dev/fd/N."""
    opened = []

    def make(content, pause_after=None):
        read_end, write_end = os.pipe()
        opened.append(read_end)
        opened.append(feed(write_end, content, pause_after))
        return "/dev/fd/%d" % read_end

    yield make
    for item in opened:
        if isinstance(item, threading.Thread):
            item.join(10)
        else:
            os.close(item)


@pytest.mark.parametrize("mode", ["r", "rb", "rt"])
@pytest.mark.parametrize("name", sorted(PIPE_CONTENTS))
def test_open_reads_a_whole_pipe_as_the_file_of_its_content(tmp_path, pipe_path, name, mode):
    content = PIPE_CONTENTS[name]
    with files.open(pipe_path(content), mode) as f:
        got = (type(f), f.read())
    assert got == read_as_file(tmp_path, content, mode)


@pytest.mark.parametrize("name", ["plain-large", "gzip-large"])
def test_open_reads_a_whole_fifo(tmp_path, name):
    content = PIPE_CONTENTS[name]
    fifo = str(tmp_path / "fifo")
    os.mkfifo(fifo)
    writer = feed(fifo, content)
    # Should a probe break the writer off, an opening would wait for another
    # writer for ever: now and then one that writes nothing ends such a wait.
    done = threading.Event()

    def unblock():
        while not done.wait(5):
            try:
                os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                pass

    threading.Thread(target=unblock, daemon=True).start()
    try:
        assert files.is_gzipped(fifo) is False  # nobody reads it yet: not looked at
        assert files.getContentSize(fifo) == -1
        with files.open(fifo, "rb") as f:
            got = (type(f), f.read())
    finally:
        done.set()
    writer.join(10)
    assert got == read_as_file(tmp_path, content, "rb")


@pytest.mark.parametrize(
    "content, pause_after",
    [
        (PIPE_CONTENTS["gzip-small"], 1),     # the signature arrives in two writes
        (PIPE_CONTENTS["gzip-small"], 12),    # the first line arrives later
        (b"\x1f", None),                      # one byte, then the end
        (b"", None),                          # an empty pipe reads as an empty gzip stream
        # a first line longer than a pipe holds: gzip, as far as can be seen
        (gzip.compress(os.urandom(300000)), None),
        (gzip.compress(os.urandom(300000).replace(b"\n", b"")), 100),
        # the signature alone, then plain bytes: a file of them is plain
        (b"\x1f\x8bhello\n", 2),
        (b"\x1f\x8b", 2),
        # a member without a line end, then what a file's probe reads next
        (gzip.compress(b"no line end") + b"plain tail\n", len(gzip.compress(b"no line end"))),
        (gzip.compress(b"no line end") + gzip.compress(b" and its end\n"), len(gzip.compress(b"no line end"))),
        (gzip.compress(b"x" * 3000)[:-20], 10),   # cut short before its first line end
    ],
    ids=["signature-split", "first-line-later", "one-byte", "empty", "long-first-line", "no-line-end-in-a-full-pipe",
         "signature-then-plain", "signature-then-end", "member-then-plain", "member-then-member",
         "cut-before-line-end"],
)
def test_pipe_probe_waits_for_what_it_needs(tmp_path, pipe_path, content, pause_after):
    with files.open(pipe_path(content, pause_after), "rb") as f:
        got = (type(f), f.read())
    assert got == read_as_file(tmp_path, content, "rb")


@pytest.mark.parametrize(
    "content",
    [b"plain text\n", b"\x1f", b"", gzip.compress(b"line\n"), b"\x1f\x8b" + b"\x00" * 20,
     gzip.compress(b"first line\n" + b"x" * 3000)[:-20],   # cut short after its first line
     gzip.compress(b"x" * 3000)[:-20]],                      # cut short before its first line end
    ids=["plain", "one-byte", "empty", "gzip", "signature-only", "cut-after-line", "cut-before-line-end"],
)
def test_probes_of_a_finished_pipe_agree_with_the_file(tmp_path, content):
    # Written and closed before the probe: the probe sees all there is.
    read_end, write_end = os.pipe()
    os.write(write_end, content)
    os.close(write_end)
    try:
        path = "/dev/fd/%d" % read_end
        as_file = write_bytes(str(tmp_path / "as-file"), content)
        assert files.is_gzipped(path) is files.is_gzipped(as_file)
        assert files.getContentSize(path) == -1
        with files.open(path, "rb") as f, files.open(as_file, "rb") as g:
            assert type(f) is type(g)
            assert isinstance(f, gzip.GzipFile) or f.read() == content
    finally:
        os.close(read_end)


def test_gzip_stream_over_a_pipe_has_no_size_or_position_and_closes_the_pipe():
    fd, write_end = os.pipe()
    os.write(write_end, PIPE_CONTENTS["gzip-small"])
    os.close(write_end)
    path = "/dev/fd/%d" % fd
    before = open_fd_count()
    f = files.open(path, "rt")
    assert open_fd_count() == before + 1
    assert files.rawsize(f) == -1
    with pytest.raises(OSError):
        files.rawtell(f)
    assert f.readline() == "line 0 é\n"
    f.close()
    assert open_fd_count() == before
    os.fstat(fd)  # the pipe's own descriptor stays the owner's
    os.close(fd)


@pytest.mark.parametrize("name", sorted(PIPE_CONTENTS))
def test_dev_stdin_survives_every_probe(run_python, monkeypatch, tmp_path, name):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    content = PIPE_CONTENTS[name]
    code = (
        "import sys\n"
        "from vak.common import files\n"
        "gz = files.is_gzipped('/dev/stdin')\n"
        "size = files.getContentSize('/dev/stdin')\n"
        "with files.open('/dev/stdin', 'rb') as f:\n"
        "    data = f.read()\n"
        "sys.stdout.buffer.write(b'%d %d ' % (gz, size) + data)\n"
    )
    result = subprocess.run([sys.executable, "-c", code], input=content, capture_output=True, timeout=60,
                            cwd=str(tmp_path))
    assert result.returncode == 0, result.stderr
    expected_kind, expected = read_as_file(tmp_path, content, "rb")
    assert result.stdout == b"%d -1 " % (expected_kind is gzip.GzipFile) + expected


@pytest.mark.parametrize("content", [b"\x1f\x8bhello\n", gzip.compress(b"line one\nline two\n")],
                         ids=["plain", "gzip"])
def test_dev_stdin_from_a_writer_that_pauses_after_the_signature(monkeypatch, tmp_path, content):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    code = (
        "import sys\n"
        "from vak.common import files\n"
        "with files.open('/dev/stdin', 'rb') as f:\n"
        "    sys.stdout.buffer.write(f.read())\n"
    )
    reader = subprocess.Popen([sys.executable, "-c", code], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=str(tmp_path))
    reader.stdin.write(content[:2])
    reader.stdin.flush()
    time.sleep(0.5)
    out, err = reader.communicate(content[2:], timeout=60)
    assert reader.returncode == 0, err
    assert out == read_as_file(tmp_path, content, "rb")[1]


def test_progress_reader_reads_a_gzip_pipe_by_lines(tmp_path, pipe_path):
    from vak.common import progress

    reader = progress.FileReader(pipe_path(PIPE_CONTENTS["gzip-large"]))
    assert list(reader) == list(progress.FileReader(write_bytes(str(tmp_path / "f"), PIPE_CONTENTS["gzip-large"])))


RULE_TABLE = "".join("%s ( x0:DT w%d ) ||| x0 v%d @ %s ||| egfp=-0.%d p=1 ||| %d 9 %d ||| 0-0\n"
                     % ("NPVS"[i % 3] + "P", i, i, "NPVS"[i % 3] + "P", i % 9 + 1, i % 5 + 1, i % 5 + 1)
                     for i in range(1500)).encode()                                     # > 64 KiB
EXTRACTED_RULES = "".join("x1 u%d x0 ||| x0 v%d x1 ||| %d ||| 0-0\n" % (i, i, i % 3 + 1)
                          for i in range(3000)).encode()


def sample_lines(name, count):
    path = os.path.join(os.path.dirname(__file__), "..", "..", "data", "sample", name)
    with builtins.open(path, "rb") as sample:
        return b"".join(line for _, line in zip(range(count), sample))


@pytest.mark.parametrize("compressed", [False, True])
@pytest.mark.parametrize(
    "command, content",
    [
        (["filter", "IN", "OUT", "c.c > 2"], RULE_TABLE),
        (["filter", "IN", "OUT", "c.c > 2", "--progress"], RULE_TABLE),
        (["rule-convert", "IN", "OUT"], EXTRACTED_RULES),
        (["glue-rulegen", "IN", "OUT"], RULE_TABLE),
        (["train", "IN", "trg.txt", "OUT", "--iteration-limit", "2", "--quiet"],
         sample_lines("bible.kjv-rv1909.en", 200)),
        (["train", "src.txt", "IN", "OUT", "--iteration-limit", "2", "--quiet"],
         sample_lines("bible.kjv-rv1909.es", 200)),
    ],
    ids=["filter", "filter-progress", "rule-convert", "glue-rulegen", "train-source", "train-target"],
)
def test_commands_read_standard_input_as_the_file(tmp_path, monkeypatch, command, content, compressed):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    write_bytes(str(tmp_path / "src.txt"), sample_lines("bible.kjv-rv1909.en", 200))
    write_bytes(str(tmp_path / "trg.txt"), sample_lines("bible.kjv-rv1909.es", 200))
    data = gzip.compress(content) if compressed else content
    write_bytes(str(tmp_path / "in.data"), data)
    outputs = []
    for source, out in (("in.data", "from-file.txt"), ("/dev/stdin", "from-pipe.txt")):
        args = [{"IN": source, "OUT": out}.get(arg, arg) for arg in command]
        result = subprocess.run([sys.executable, "-m", "vak", *args], input=data, capture_output=True,
                                cwd=str(tmp_path), timeout=120)
        assert result.returncode == 0, result.stderr
        outputs.append(read_bytes(str(tmp_path / out)))
    assert outputs[0] and outputs[1] == outputs[0]


# ------------------------------------------------------------- module frame

def test_module_names_and_constants():
    assert files.__doc__ == "Auxiliary functions for file I/O"
    assert files.DEFAULT_BUFFER_SIZE == 10485760
    assert files._open is builtins.open
    assert files.FileType is io.IOBase and files.file is io.IOBase
    assert (files.bin_stdin, files.bin_stdout, files.bin_stderr) == (
        sys.stdin.buffer, sys.stdout.buffer, sys.stderr.buffer)
    assert files.logger.name == FILES_LOGGER and not files.logger.handlers
    assert (files.gzip, files.io, files.os, files.sys, files.time) == (gzip, io, os, sys, time)
    functions = [name for name, value in vars(files).items() if callable(value)
                 and getattr(value, "__module__", None) == files.__name__]
    assert functions == [
        "concat_into", "castFile", "getContentSize", "get_ext", "is_gzipped", "is_mode", "load",
        "load_to_buffer", "load_to_temp", "safeMakeDirs", "open", "rawfile", "rawsize",
        "rawremain", "rawtell", "testFile", "wait_file", "poll_files"]


@pytest.mark.parametrize(
    "name, doc",
    [
        ("open", "open the plain/compressed file transparently"),
        ("testFile", "test file existence"),
        ("getContentSize", "get the file content size (expanded size for compressed one)"),
        ("rawtell", "get the current position of the opend file, return raw (not expanded) "
                    "position for compressed"),
        ("rawsize", None),
    ],
)
def test_function_documentation(name, doc):
    assert getattr(files, name).__doc__ == doc


def test_loading_files_does_not_load_progress(run_python, monkeypatch):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    result = run_python(
        "import sys\nfrom vak.common import files\n"
        "print('vak.common.progress' in sys.modules, 'vak.common.logging' in sys.modules)\n")
    assert result.stdout.split() == ["False", "True"], result.stderr


@pytest.mark.parametrize("first, second", [("files", "progress"), ("progress", "files")])
def test_files_and_progress_load_in_either_order(run_python, monkeypatch, first, second):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    result = run_python(
        "from vak.common import %s as first\nfrom vak.common import %s as second\n"
        "from vak.common import files, progress\n"
        "print(progress.files is files and progress.files.open is files.open)\n" % (first, second))
    assert result.stdout == "True\n", result.stderr


# Every extension module of the package, in an order that loads (the aligner's
# model modules after word_models), with the standard streams replaced first.
STREAMS_REPLACED_SCRIPT = r"""
import importlib, io, os, sys
replacement = sys.argv[1]
make = (lambda: None) if replacement == "None" else io.StringIO
saved = sys.stdin, sys.stdout, sys.stderr
sys.stdin, sys.stdout, sys.stderr = make(), make(), make()
import vak
names = []
for folder, _, entries in os.walk(vak.__path__[0]):
    for entry in entries:
        if entry.endswith(".so") and not entry.startswith("libvak"):
            relative = os.path.relpath(os.path.join(folder, entry.split(".")[0]), os.path.dirname(vak.__path__[0]))
            names.append(relative.replace(os.sep, "."))
names.sort(key=lambda name: (name.endswith(("word_model1", "word_model2")), name))
failed = []
for name in names:
    try:
        importlib.import_module(name)
    except BaseException as error:
        failed.append("%s: %r" % (name, error))
from vak.common import files, progress
replaced_stderr = sys.stderr
counter = progress.SpeedCounter("drawn", force=True)
counter.add(5, True)
counter.view(True)
drawn = replaced_stderr.getvalue() if replacement != "None" else ""
outcomes = []
for args in ([], [SOURCE_PATH]):
    try:
        progress.pipe_view(args, "lines", "")
        outcomes.append("no error")
    except ValueError as error:
        outcomes.append(str(error))
sys.stdin, sys.stdout, sys.stderr = saved
print(len(names) > 10, failed)
print(files.bin_stdin, files.bin_stdout, files.bin_stderr)
print("drawn" in drawn if replacement != "None" else True)
print(outcomes)
"""


@pytest.mark.parametrize("replacement", ["StringIO", "None"])
def test_every_module_loads_with_replaced_standard_streams(run_python, monkeypatch, tmp_path, replacement):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    source = tmp_path / "in.txt"
    source.write_text("a\nb\n")
    script = tmp_path / "script.py"
    script.write_text(STREAMS_REPLACED_SCRIPT.replace("SOURCE_PATH", repr(str(source))))
    result = subprocess.run([sys.executable, str(script), replacement], capture_output=True, text=True,
                            cwd=str(tmp_path), timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "True []",
        "None None None",
        "True",
        "['standard input has no byte stream', 'standard output has no byte stream']",
    ]


def test_only_the_replaced_stream_loses_its_byte_layer(run_python, monkeypatch):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(sys.path))
    result = run_python(
        "import io, sys\nreal = sys.stdout\nsys.stdout = io.StringIO()\n"
        "from vak.common import files\nsys.stdout = real\n"
        "print(files.bin_stdout, files.bin_stdin is sys.stdin.buffer, files.bin_stderr is sys.stderr.buffer)\n")
    assert result.stdout == "None True True\n", result.stderr


def capsule_pointer(name, signature):
    capsule = files.__capi__[name]
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype, get_name.argtypes = ctypes.c_char_p, [ctypes.py_object]
    assert get_name(capsule) == signature.encode()
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    return get_pointer(capsule, signature.encode())


def test_c_level_entries_behave_as_the_functions(tmp_path):
    one = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object)
    two = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.py_object)
    rawtell = one(capsule_pointer("rawtell", "PyObject *(PyObject *)"))
    rawsize = one(capsule_pointer("rawsize", "PyObject *(PyObject *)"))
    c_open = two(capsule_pointer("open", "PyObject *(PyObject *, PyObject *)"))
    path = write_gzip(str(tmp_path / "c.gz"), b"abc\n")
    with c_open(path, "rb") as f:
        assert f.read() == b"abc\n"
        assert rawtell(f) == rawsize(f) == os.path.getsize(path)
    with pytest.raises(AssertionError):
        rawtell(7)

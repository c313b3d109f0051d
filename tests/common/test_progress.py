import ctypes
import gc
import gzip
import io
import re
import resource
import subprocess
import sys

import pytest

from vak.common import files, progress

STAMP = r"\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\] "
GREEN, RESET = "\x1b[32m", "\x1b[0m"
BACK_WHITE = "  \b\b"


class FakeStream(io.StringIO):
    """A text stream that reports itself a terminal (or not) as told."""

    def __init__(self, tty):
        super().__init__()
        self.tty = tty

    def isatty(self):
        return self.tty


@pytest.fixture
def clock():
    """Counters read this clock instead of the wall clock; it advances by
    `step` seconds at every reading unless frozen."""

    class Clock:
        now = 1000.0
        step = 1.0

        def __call__(self):
            self.now += self.step
            return self.now

    fake = Clock()
    progress._set_clock(fake)
    yield fake
    progress._set_clock(None)


def attach_terminal(monkeypatch):
    """Makes standard error a terminal whose text the test can read. Called
    in the test body: the output capture of pytest resets the standard
    streams between a fixture's setup and the test."""
    stream = FakeStream(True)
    monkeypatch.setattr(sys, "stderr", stream)
    monkeypatch.setattr(sys, "stdout", FakeStream(False))
    return stream


def lines_of(text):
    """The redraws of a status line, colour codes and line ends removed."""
    return [part.replace(GREEN, "").replace(RESET, "").replace(BACK_WHITE, "").rstrip("\n")
            for part in text.split("\r") if part]


# ---------------------------------------------------------------- C-level table

def capsule_pointer(name):
    capsule = progress.__capi__[name]
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype = ctypes.c_char_p
    get_name.argtypes = [ctypes.py_object]
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype = ctypes.c_void_p
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return get_pointer(capsule, get_name(capsule))


class AboutOptional(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("show_bytes", ctypes.c_int)]


def about(num, show_bytes=None):
    function = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.POINTER(AboutOptional))(
        capsule_pointer("about"))
    if show_bytes is None:
        return function(num, None)
    return function(num, ctypes.byref(AboutOptional(1, int(show_bytes))))


def format_time(seconds):
    function = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_uint64)(capsule_pointer("format_time"))
    return function(seconds)


@pytest.mark.parametrize("num, show_bytes, text", [
    (0, None, "0.000"),
    (999, False, "999.000"),
    (1000, False, "1.000k"),
    (1000000, False, "1.000M"),
    (999.9996, False, "1000.000"),
    (1536, True, "1.500KiB"),
    (1048576, True, "1.000MiB"),
    (3 * 2 ** 30, True, "3.000GiB"),
    (1023, True, "1023.000"),
    (5 * 10 ** 12, False, "5000.000G"),
    (-1234.5, False, "-1234.500"),
    (-2048, True, "-2048.000"),
])
def test_about(num, show_bytes, text):
    assert about(num, show_bytes) == text


@pytest.mark.parametrize("seconds, text", [
    (0, "00:00:00"), (59, "00:00:59"), (3599, "00:59:59"), (3661, "01:01:01"),
    (86400 + 3600 + 60 + 1, "25:01:01"), (360000, "100:00:00"),
])
def test_format_time(seconds, text):
    assert format_time(seconds) == text


class ViewOptional(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("header", ctypes.py_object), ("max_count", ctypes.c_int64),
                ("env", ctypes.c_int)]


class OpenOptional(ctypes.Structure):
    _fields_ = [("n", ctypes.c_int32), ("header", ctypes.py_object)]


def test_c_level_view_and_open(tmp_path, monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    view = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.POINTER(ViewOptional))(
        capsule_pointer("view"))
    wrapped = view([1, 2], ctypes.byref(ViewOptional(2, "pairs", 4, 1)))
    assert isinstance(wrapped, progress.Iterator) and list(wrapped) == [1, 2]
    assert "pairs: 2.000 (50.00%)" in lines_of(terminal.getvalue())[-1]
    with pytest.raises(TypeError, match=r"view\(\) expected file or iterable type, but int found"):
        view(42, None)
    path = tmp_path / "a.txt"
    path.write_bytes(b"x\ny\n")
    open_reader = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.POINTER(OpenOptional))(
        capsule_pointer("open"))
    assert list(open_reader(str(path), None)) == ["x\n", "y\n"]
    assert "reading file '%s': 2.000" % path in lines_of(terminal.getvalue())[-1]


def test_constants_live_only_in_the_c_level_table():
    assert ctypes.py_object.from_address(capsule_pointer("BACK_WHITE")).value == BACK_WHITE
    assert ctypes.c_int64.from_address(capsule_pointer("DEFAULT_BUFFER_SIZE")).value == 10485760
    assert ctypes.c_float.from_address(capsule_pointer("DEFAULT_REFRESH_INTERVAL")).value == 0.5
    for name in ("DEFAULT_REFRESH_INTERVAL", "DEFAULT_BUFFER_SIZE", "BACK_WHITE", "about", "format_time"):
        assert not hasattr(progress, name)
    assert set(progress.__capi__) == {"BACK_WHITE", "DEFAULT_BUFFER_SIZE", "DEFAULT_REFRESH_INTERVAL",
                                      "format_time", "about", "open", "pipe_view", "view"}


# ---------------------------------------------------------------- SpeedCounter

def test_counter_defaults():
    counter = progress.SpeedCounter()
    assert (counter.header, counter.max_count, counter.refresh, counter.force, counter.color) == \
        ("", -1, 0.5, False, "green")
    assert (counter.count, counter.pos, counter.last_count) == (0, 0, 0)
    assert counter.start_time == counter.last_time > 0
    assert progress.SpeedCounter(refresh=0.1).refresh == 0.10000000149011612


def test_counter_fields_are_read_only():
    counter = progress.SpeedCounter()
    with pytest.raises(AttributeError):
        counter.count = 3


def test_forced_counter_draws_its_line(capsys):
    # Neither stream is a terminal under capture: only force draws.
    counter = progress.SpeedCounter(header="hdr", max_count=200, force=True)
    counter.add(50)
    counter.flush()
    err = capsys.readouterr().err
    pattern = (r"\r" + re.escape(GREEN) + STAMP + r"hdr: 50\.000 \(25\.00%\) 00:00:00 \[[-0-9.kMG]+/s\]"
               + re.escape(BACK_WHITE + RESET))
    assert re.fullmatch(pattern, err), repr(err)


@pytest.mark.parametrize("stderr_tty, stdout_tty, force, target", [
    (True, False, False, "stderr"),
    (True, True, False, "stderr"),
    (False, True, False, "stdout"),
    (False, True, True, "stdout"),
    (False, False, True, "stderr"),
    (False, False, False, None),
])
def test_stream_is_chosen_at_each_redraw(monkeypatch, clock, stderr_tty, stdout_tty, force, target):
    streams = {"stderr": FakeStream(stderr_tty), "stdout": FakeStream(stdout_tty)}
    monkeypatch.setattr(sys, "stderr", streams["stderr"])
    monkeypatch.setattr(sys, "stdout", streams["stdout"])
    counter = progress.SpeedCounter("h", force=force)
    counter.add(1, view=True)
    counter.reset()
    for name, stream in streams.items():
        text = stream.getvalue()
        if name == target:
            assert text.count("\r") == 2 and text.endswith("\n")
        else:
            assert text == ""
    # Without a stream the attempts are still recorded.
    assert counter.count == 0 and counter.last_time == counter.start_time


def test_stream_choice_follows_the_streams_of_the_moment(monkeypatch, clock):
    first, second = FakeStream(True), FakeStream(True)
    counter = progress.SpeedCounter()
    monkeypatch.setattr(sys, "stderr", first)
    counter.flush()
    monkeypatch.setattr(sys, "stderr", second)
    counter.flush()
    assert first.getvalue().count("\r") == 1 and second.getvalue().count("\r") == 1


@pytest.mark.parametrize("max_count, count, pos, shown", [
    (200, 50, 0, "50.000 (25.00%) "),
    (200, 50, 150, "50.000 (75.00%) "),
    (200, 300, 0, "300.000 (150.00%) "),
    (-1, 50, 0, "50.000 00:"),
    (0, 50, 0, "50.000 00:"),
    (-1, 2048, 2048, "2.000KiB 00:"),
    (-1, 2048, 0, "2.048k 00:"),
])
def test_count_and_percentage(monkeypatch, clock, max_count, count, pos, shown):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter(max_count=max_count)
    counter.set_count(count)
    counter.set_position(pos)
    counter.flush()
    assert shown in lines_of(terminal.getvalue())[0]


@pytest.mark.parametrize("header, prefix", [(None, "] 1.000"), ("", "] 1.000"), ("reading", "] reading: 1.000"),
                                            (7, "] 7: 1.000")])
def test_header_part(monkeypatch, clock, header, prefix):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter(header=header)
    counter.add(1)
    counter.flush()
    assert prefix in terminal.getvalue()


def test_line_shows_elapsed_time_and_speed_since_last_attempt(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter("h", refresh=10)   # started at 1001
    counter.add(30)
    clock.now = 1064                                  # next reading 1065
    assert counter.view() is True
    counter.add(10)
    clock.now = 1069
    assert counter.view(flush=True) is True
    first, second = lines_of(terminal.getvalue())
    assert first.endswith("h: 30.000 00:01:04 [0.469/s]")
    assert second.endswith("h: 40.000 00:01:09 [2.000/s]")


def test_redraw_is_held_back_within_the_refresh_interval(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter(refresh=5)   # start 1001
    clock.now = 1010
    assert counter.view() is True                # 1011: 10 s since start
    assert counter.view() is False               # 1012: 1 s since the last attempt
    assert counter.last_time == 1011
    assert terminal.getvalue().count("\r") == 1
    assert counter.flush() is None               # forced whatever the interval
    assert terminal.getvalue().count("\r") == 2


@pytest.mark.parametrize("step, written", [
    (0.0, ""),          # zero interval: the speed fails before anything is written
    (-1.5, "\r"),       # clock set back 1.5 s: the elapsed time fails after the carriage return
])
def test_drawing_failures_are_logged_and_swallowed(monkeypatch, clock, caplog, step, written):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter()
    clock.step = step
    counter.add(5)
    attempt_time = clock.now + step
    with caplog.at_level("ERROR", logger="vak.common.progress"):
        assert counter.view(flush=True) is True
    assert terminal.getvalue() == written
    assert [r.levelname for r in caplog.records] == ["ERROR"]
    assert caplog.records[0].exc_info is not None
    assert counter.last_time == attempt_time and counter.last_count == 5


def test_elapsed_time_just_below_zero_shows_as_zero(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter()
    clock.step = -0.5
    counter.flush()
    assert "00:00:00" in terminal.getvalue()


def test_failing_put_color_is_logged(clock, caplog, monkeypatch):
    terminal = attach_terminal(monkeypatch)
    def broken(text, color):
        raise ValueError("no colour today")

    monkeypatch.setattr(progress, "put_color", broken)
    counter = progress.SpeedCounter()
    with caplog.at_level("ERROR", logger="vak.common.progress"):
        assert counter.view(flush=True) is True
    assert terminal.getvalue() == "\r"
    assert "no colour today" in caplog.text


def test_interrupt_while_drawing_passes_out(clock, monkeypatch):
    terminal = attach_terminal(monkeypatch)
    def interrupted(text, color):
        raise KeyboardInterrupt

    monkeypatch.setattr(progress, "put_color", interrupted)
    with pytest.raises(KeyboardInterrupt):
        progress.SpeedCounter().flush()


def test_line_colour_is_the_counters(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter(color="red")
    counter.flush()
    assert terminal.getvalue().startswith("\r\x1b[31m[")
    counter = progress.SpeedCounter(color=None)
    counter.flush()
    assert "\x1b[31m" not in terminal.getvalue().split("\r")[-1]


def test_reset_of_an_undrawn_counter_only_restarts_it(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter(max_count=9)
    counter.add(4)
    counter.set_position(3)
    counter.reset(header="new")
    assert terminal.getvalue() == ""
    assert (counter.count, counter.pos, counter.max_count, counter.header) == (0, 0, 9, "new")
    assert counter.start_time == counter.last_time


def test_reset_of_a_drawn_counter_finishes_the_line_with_old_settings(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    counter = progress.SpeedCounter("old", max_count=10)
    counter.add(2, view=True)
    counter.reset(refresh=2, header="", force=True, color="red")
    lines = lines_of(terminal.getvalue())
    assert len(lines) == 2 and "old: 2.000 (20.00%)" in lines[1]
    assert terminal.getvalue().endswith(RESET + "\n")
    assert (counter.refresh, counter.header, counter.force, counter.color, counter.max_count) == \
        (2.0, "", True, "red", 10)
    assert (counter.count, counter.pos, counter.last_count) == (0, 0, 0)
    counter.add(1)
    counter.flush()
    assert lines_of(terminal.getvalue())[-1].split("] ")[1].startswith("1.000")


def test_reset_refuses_a_colour_after_applying_the_other_settings():
    counter = progress.SpeedCounter()
    with pytest.raises(TypeError, match="Argument 'color' has incorrect type"):
        counter.reset(header="h", color=5)
    assert counter.header == "h" and counter.color == "green"
    with pytest.raises(TypeError, match="Argument 'color'"):
        progress.SpeedCounter(color=b"red")


@pytest.mark.parametrize("operation", ["add", "set_count", "set_position"])
def test_counting_amounts(operation):
    counter = progress.SpeedCounter()
    getattr(counter, operation)(7)
    with pytest.raises(OverflowError):
        getattr(counter, operation)(-1)
    with pytest.raises(TypeError):
        getattr(counter, operation)("3")
    getattr(counter, operation)(2.9)   # cut toward zero
    field = "pos" if operation == "set_position" else "count"
    assert getattr(counter, field) == (9 if operation == "add" else 2)


def test_with_block_resets_and_lets_errors_pass(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    with pytest.raises(RuntimeError):
        with progress.SpeedCounter("w") as counter:
            counter.add(3, view=True)
            raise RuntimeError("boom")
    assert terminal.getvalue().endswith("\n") and counter.count == 0
    with pytest.raises(TypeError):
        counter.__exit__(None, None)


def test_explicit_del_resets_but_destruction_writes_nothing(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    class Sub(progress.SpeedCounter):
        pass

    for cls in (progress.SpeedCounter, Sub):
        counter = cls("d")
        counter.add(1, view=True)
        before = terminal.getvalue()
        del counter
        gc.collect()
        assert terminal.getvalue() == before
    counter = progress.SpeedCounter("d")
    counter.add(1, view=True)
    counter.__del__()
    assert terminal.getvalue().endswith("\n") and counter.count == 0


def test_python_overrides_are_honoured_inside_the_counter(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    calls = []

    class Recording(progress.SpeedCounter):
        def view(self, flush=False):
            calls.append(("view", flush))
            return progress.SpeedCounter.view(self, flush)

        def reset(self, refresh=None, header=None, force=None, color=None):
            calls.append(("reset", header))
            progress.SpeedCounter.reset(self, refresh, header, force, color)

    counter = Recording("r")
    assert calls == [("reset", None)]          # the constructor resets through the table
    counter.add(1, view=True)
    counter.set_count(5, view=True)
    counter.set_position(5, view=True)
    counter.flush()
    with counter:
        pass
    assert calls[1:] == [("view", False)] * 3 + [("view", True), ("reset", None), ("view", True)]
    # A call by class runs that class's own operation.
    calls.clear()
    progress.SpeedCounter.view(counter, True)
    assert calls == []


def test_reset_override_without_parameters(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    resets = []

    class Plain(progress.SpeedCounter):
        def reset(self):
            resets.append(self.count)
            progress.SpeedCounter.reset(self)

    with Plain() as counter:
        counter.add(4, view=True)
    assert resets == [0, 4] and terminal.getvalue().endswith("\n")


# ---------------------------------------------------------------- FileReader

@pytest.fixture
def sample(tmp_path):
    data = b"first\n\nsecond \xff line\nlast without end"
    path = tmp_path / "sample.txt"
    path.write_bytes(data)
    gz_path = tmp_path / "sample.txt.gz"
    with gzip.open(gz_path, "wb") as out:
        out.write(data)
    return {"data": data, "plain": str(path), "gzip": str(gz_path)}


TEXT_LINES = ["first\n", "\n", "second \\xff line\n", "last without end"]


@pytest.mark.parametrize("kind", ["plain", "gzip"])
def test_reader_hands_out_text_lines_and_closes_at_the_end(sample, kind):
    reader = progress.FileReader(sample[kind])
    assert list(reader) == TEXT_LINES
    assert list(reader) == [] and reader.readline() is None


@pytest.mark.parametrize("kind", ["plain", "gzip"])
def test_reader_byte_sequences(sample, kind):
    assert b"".join(progress.FileReader(sample[kind]).read_byte_lines()) == sample["data"]
    chunks = list(progress.FileReader(sample[kind]).read_byte_chunks(10))
    assert b"".join(chunks) == sample["data"] and max(map(len, chunks)) == 10
    reader = progress.FileReader(sample[kind])
    assert reader.read(6) == b"first\n" and reader.read_byte_line() == b"\n"
    assert reader.readline() == TEXT_LINES[2]


def test_reader_counts_lines_and_shows_raw_percentage(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    with progress.FileReader(sample["plain"]) as reader:
        for _ in reader:
            pass
    lines = lines_of(terminal.getvalue())
    assert "reading file '%s': 4.000 (100.00%%) 00:00:" % sample["plain"] in lines[-1]
    assert lines[-1].endswith(" [0.000/s]")
    # Each redraw attempt comes before its line is counted.
    assert lines[0].split("': ")[1].startswith("0.000 (")


def test_byte_reader_counts_bytes(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    size = len(sample["data"])
    reader = progress.FileReader(sample["plain"], header="bytes")
    assert len(b"".join(reader.read_byte_chunks())) == size
    # Count and position agree, so the count shows in units of 1024.
    assert lines_of(terminal.getvalue())[-1].split("] ")[1].startswith("bytes: %d.000 (100.00%%)" % size)


def test_gzip_reader_percentage_follows_compressed_offset(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    list(progress.FileReader(sample["gzip"]))
    assert "4.000 (100.00%)" in lines_of(terminal.getvalue())[-1]


def test_reader_positions_are_read_only_for_drawn_lines(monkeypatch, sample, clock):
    """The position shown is the raw offset after the last read, also when
    the earlier redraws were held back."""
    terminal = attach_terminal(monkeypatch)
    reader = progress.FileReader(sample["plain"], refresh=1000)
    clock.now += 2000
    assert reader.readline() == "first\n"          # drawn: 1000 s have passed
    assert reader.tell() == 6
    reader.readline()                               # held back
    reader.close()
    first, last = lines_of(terminal.getvalue())
    size = len(sample["data"])
    assert "0.000 (%.2f%%)" % (600 / size) in first
    assert "2.000 (%.2f%%)" % (700 / size) in last


@pytest.mark.parametrize("header, expected", [("", "reading file '{}'"), (None, "reading file '{}'"),
                                              ("loading", "loading")])
def test_reader_header(monkeypatch, sample, clock, header, expected):
    terminal = attach_terminal(monkeypatch)
    reader = progress.FileReader(sample["plain"], header)
    reader.readline()
    assert lines_of(terminal.getvalue())[0].split("] ", 1)[1].startswith(
        expected.format(sample["plain"]) + ": ")


def test_reader_of_an_open_file_has_no_default_header_and_closes_it(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    stream = open(sample["plain"], "rb")
    reader = progress.FileReader(stream)
    reader.readline()
    assert re.fullmatch(STAMP + r"0\.000 .*", lines_of(terminal.getvalue())[0])
    del reader
    assert stream.closed


def test_reader_of_a_text_mode_file(sample):
    reader = progress.FileReader(open(sample["plain"], "rt", encoding="latin-1"))
    assert reader.readline() == "first\n"
    with pytest.raises(TypeError, match="Expected bytes, got str"):
        reader.read(3)
    with pytest.raises(TypeError):
        reader.read_byte_line()
    assert list(reader) == ["last without end"]


@pytest.mark.parametrize("source, name", [(b"path", "bytes"), (["a"], "list"), (None, "NoneType")])
def test_reader_refuses_other_sources(source, name):
    with pytest.raises(TypeError, match=r"^FileReader\(\) expected iterable str or file type, but given %s found$" % name):
        progress.FileReader(source)


def test_failed_construction_still_closes_what_was_opened(sample):
    stream = open(sample["plain"], "rb")
    with pytest.raises(TypeError):
        progress.FileReader(stream, refresh="often")
    gc.collect()
    assert stream.closed
    with pytest.raises(TypeError):
        progress.Iterator([1], refresh="often")


def test_reader_of_a_missing_path(tmp_path):
    with pytest.raises(FileNotFoundError):
        progress.FileReader(str(tmp_path / "missing"))


def test_empty_file(tmp_path):
    path = tmp_path / "empty"
    path.write_bytes(b"")
    assert progress.FileReader(str(path)).readline() is None
    assert progress.FileReader(str(path)).read(100) == b""
    for sequence in ("__iter__", "read_byte_chunks", "read_byte_lines"):
        stream = open(path, "rb")
        assert list(getattr(progress.FileReader(stream), sequence)()) == []
        assert stream.closed


def test_closed_reader(sample):
    stream = open(sample["plain"], "rb")
    reader = progress.FileReader(stream)
    reader.close()
    reader.close()
    assert stream.closed
    assert (reader.readline(), reader.read(10), reader.read_byte_line()) == (None, None, None)
    with pytest.raises(AssertionError):
        reader.tell()


def test_with_block_closes_the_reader_and_ends_the_line(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    with pytest.raises(ZeroDivisionError):
        with progress.FileReader(sample["plain"]) as reader:
            reader.readline()
            1 / 0
    assert terminal.getvalue().endswith("\n")
    assert reader.readline() is None


def test_abandoned_sequence_leaves_the_reader_open(sample):
    reader = progress.FileReader(sample["plain"])
    lines = iter(reader)
    assert next(lines) == "first\n"
    del lines
    assert reader.readline() == "\n"


def test_reader_overrides_are_honoured(sample):
    closed = []

    class Upper(progress.FileReader):
        def readline(self):
            line = progress.FileReader.readline(self)
            return None if line is None else line.upper()

        def close(self):
            closed.append(True)
            progress.FileReader.close(self)

    reader = Upper(sample["plain"])
    assert list(reader)[0] == "FIRST\n" and len(closed) == 1     # end of the sequence
    del reader
    assert len(closed) == 2                                      # destruction
    Upper(sample["plain"]).readline()
    assert len(closed) == 3
    with Upper(sample["plain"]):
        assert len(closed) == 3
    assert len(closed) >= 4

    class Ticking(progress.FileReader):
        def tell(self):
            return 0

    class Doubled(progress.FileReader):
        def read(self, size):
            return progress.FileReader.read(self, size) * 2

    assert len(b"".join(Doubled(sample["plain"]).read_byte_chunks(4))) == 2 * len(sample["data"])
    assert Ticking(sample["plain"]).readline() == "first\n"


def test_reader_counts_in_a_subclass_with_its_own_tell(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    class Fixed(progress.FileReader):
        def tell(self):
            return 3

    reader = Fixed(sample["plain"], refresh=1000)
    clock.now += 2000
    list(reader)
    assert "(%.2f%%)" % (300 / len(sample["data"])) in lines_of(terminal.getvalue())[-1]


def test_reader_of_a_pipe(run_python):
    code = (
        "import sys\n"
        "from vak.common import progress\n"
        "lines = list(progress.FileReader(sys.stdin.buffer, force=True, refresh=0))\n"
        "print(len(lines), repr(lines[-1]))\n"
    )
    result = run_python(code, input="a\nb\nc\n")
    assert result.returncode == 0, result.stderr
    assert result.stdout == "3 'c\\n'\n"
    assert "3.000 00:00:00" in result.stderr and "%" not in result.stderr


# ---------------------------------------------------------------- Iterator and view

def test_view_of_a_list(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    items = ["a", "b", "c"]
    wrapped = progress.view(items)
    assert isinstance(wrapped, progress.Iterator) and len(wrapped) == 3
    assert list(wrapped) == items
    lines = lines_of(terminal.getvalue())
    assert lines[0].endswith("iterating: 1.000 (33.33%) 00:00:01 [1.000/s]")
    assert lines[-1].split("] ")[1].startswith("iterating: 3.000 (100.00%)")
    assert terminal.getvalue().endswith("\n")
    assert list(wrapped) == []
    with pytest.raises(TypeError):
        len(wrapped)


@pytest.mark.parametrize("kwargs, source, shown", [
    ({}, (x for x in range(2)), "2.000 00:"),
    ({"max_count": 5}, [1, 2], "2.000 (40.00%)"),
    ({"max_count": 0}, [1, 2], "2.000 00:"),
    ({"header": "pairs"}, [1, 2], "pairs: 2.000 (100.00%)"),
])
def test_view_maximum_and_header(monkeypatch, clock, kwargs, source, shown):
    terminal = attach_terminal(monkeypatch)
    list(progress.view(source, **kwargs))
    assert shown in lines_of(terminal.getvalue())[-1]


def test_view_of_paths_and_files(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    reader = progress.view(sample["plain"], max_count=10)
    assert isinstance(reader, progress.FileReader)
    assert list(reader) == TEXT_LINES
    assert "reading file '%s': 4.000 (100.00%%)" % sample["plain"] in lines_of(terminal.getvalue())[-1]
    assert list(progress.view(sample["plain"], "own header")) == TEXT_LINES
    with open(sample["plain"], "rt", encoding="latin-1") as text_file:
        assert list(progress.view(text_file))[2] == "second \xff line\n"
    with open(sample["plain"], "rb") as byte_file:
        assert list(progress.view(byte_file)) == TEXT_LINES
    with pytest.raises(TypeError, match="but given bytes found"):
        progress.view(sample["plain"].encode())


def test_view_returns_readers_and_iterators_unchanged(sample):
    reader = progress.FileReader(sample["plain"])
    iterator = progress.Iterator([1])
    assert progress.view(reader, "other header") is reader
    assert progress.view(iterator, max_count=4) is iterator


@pytest.mark.parametrize("function, argument, message", [
    (progress.view, 42, "view() expected file or iterable type, but int found"),
    (progress.Iterator, 42, "Iterator() expected iterable type, but int found"),
    (progress.Iterator, None, "Iterator() expected iterable type, but NoneType found"),
])
def test_refused_sources(function, argument, message):
    with pytest.raises(TypeError) as error:
        function(argument)
    assert str(error.value) == message


def test_view_in_quiet_mode(run_python, sample):
    code = (
        "import sys, io\n"
        "from vak.common import progress\n"
        "class Tty(io.StringIO):\n"
        "    def isatty(self): return True\n"
        "sys.stderr = err = Tty()\n"
        "ticks = iter(range(1000, 2000))\n"
        "progress._set_clock(lambda: float(next(ticks)))\n"
        "path = %r\n"
        "with progress.view(path) as reader:\n"
        "    assert isinstance(reader, progress.FileReader)\n"
        "    lines = list(reader)\n"
        "assert len(lines) == 4 and err.getvalue() == ''\n"
        "assert progress.view(42) == 42\n"
        "items = [1]; assert progress.view(items) is items\n"
        "f = open(path, 'rb'); assert progress.view(f) is f\n"
        "assert progress.view(b'x') == b'x'\n"
        "list(progress.view(path, env=False)); assert 'reading file' in err.getvalue()\n"
        "err.seek(0); err.truncate()\n"
        "list(progress.open(path)); assert 'reading file' in err.getvalue()\n"
        "print('ok')\n" % sample["plain"]
    )
    result = run_python(code, env={"VAK_QUIET": "1"})
    assert result.stdout == "ok\n", result.stderr


def test_iterator_left_early_keeps_the_wrapped_object(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    stream = open(sample["plain"], "rb")
    with progress.Iterator(stream, force=True) as lines:
        for line in lines:
            break
    assert terminal.getvalue().endswith("\n")
    assert not stream.closed and stream.readline() == b"\n"
    assert list(lines) == []
    stream.close()


def test_iterator_errors_of_the_wrapped_object_pass_out(monkeypatch, clock):
    terminal = attach_terminal(monkeypatch)
    def failing():
        yield 1
        raise ValueError("bad item")

    wrapped = progress.Iterator(failing())
    items = iter(wrapped)
    assert next(items) == 1
    with pytest.raises(ValueError, match="bad item"):
        next(items)
    assert not terminal.getvalue().endswith("\n")   # still open until closed
    del wrapped, items
    gc.collect()
    assert terminal.getvalue().endswith("\n")


def test_open_gives_a_reader_with_the_default_header(monkeypatch, sample, clock):
    terminal = attach_terminal(monkeypatch)
    reader = progress.open(sample["plain"])
    assert isinstance(reader, progress.FileReader)
    reader.readline()
    assert "reading file '%s': " % sample["plain"] in terminal.getvalue()


# ---------------------------------------------------------------- bytes_to_str and pipe_view

@pytest.mark.parametrize("data, text", [
    (b"abc", "abc"), (b"", ""), (b"\xff", "\\xff"), (b"\xc3\xa9", "\xe9"), (b"a\xffb", "a\\xffb"),
])
def test_bytes_to_str(data, text):
    assert progress.bytes_to_str(data) == text


def test_bytes_to_str_refusals():
    with pytest.raises(TypeError, match="Argument 'b' has incorrect type"):
        progress.bytes_to_str("text")
    with pytest.raises(AttributeError, match="'NoneType' object has no attribute 'decode'"):
        progress.bytes_to_str(None)


def test_reader_uses_the_module_bytes_to_str(sample, monkeypatch):
    monkeypatch.setattr(progress, "bytes_to_str", lambda b: "<%d>" % len(b))
    assert progress.FileReader(sample["plain"]).readline() == "<6>"


@pytest.mark.parametrize("mode, count", [("bytes", "copy: 1.004KiB ("), ("lines", "copy: 3.000 ("),
                                         ("chunks", "copy: 2.000 ("), (b"bytes", "copy: 2.000 (")])
def test_pipe_view_copies_files_to_standard_output(run_python, tmp_path, mode, count):
    first = tmp_path / "a"
    first.write_bytes(b"x" * 1000 + b"\n\n")
    second = tmp_path / "b.gz"
    with gzip.open(second, "wb") as out:
        out.write(b"y" * 22 + b"\nend")
    code = (
        "import io, sys\n"
        "from vak.common import progress\n"
        "class Tty(io.StringIO):\n"
        "    def isatty(self): return True\n"
        "sys.stderr = err = Tty()\n"
        "ticks = iter(range(1000, 2000))\n"
        "progress._set_clock(lambda: float(next(ticks)))\n"
        "progress.pipe_view([%r, %r], mode=%r, header='copy', refresh=-1)\n"
        "sys.stdout.flush()\n"
        "sys.__stderr__.write(err.getvalue().split('\\r')[-1])\n" % (str(first), str(second), mode)
    )
    result = run_python(code)
    assert result.stdout == "x" * 1000 + "\n\n" + "y" * 22 + "\nend"
    assert count in result.stderr and result.stderr.endswith("\n"), result.stderr


def test_pipe_view_draws_nothing_without_a_terminal(run_python, tmp_path):
    source = tmp_path / "a"
    source.write_bytes(b"data\n")
    result = run_python("from vak.common import progress\nprogress.pipe_view([%r], refresh=0)\n" % str(source))
    assert result.stdout == "data\n" and result.stderr == ""


def test_pipe_view_draws_one_line_for_the_whole_copy(tmp_path, clock, monkeypatch):
    terminal = attach_terminal(monkeypatch)
    source = tmp_path / "a"
    source.write_bytes(b"1\n2\n3\n")
    chunks = []
    progress.pipe_view([str(source), str(source)], mode="lines", header="copy", outfunc=chunks.append)
    assert chunks == [b"1\n2\n3\n"] * 2
    assert lines_of(terminal.getvalue())[-1].split("] ")[1].startswith("copy: 6.000 (100.00%)")


def test_pipe_view_with_a_true_outfunc_writes_nothing(run_python, tmp_path):
    source = tmp_path / "a"
    source.write_bytes(b"data")
    result = run_python("from vak.common import progress\nprogress.pipe_view([%r], outfunc=1)\n" % str(source))
    assert result.returncode == 0 and result.stdout == ""


def test_pipe_view_reads_standard_input(run_python):
    result = run_python("from vak.common import progress\nprogress.pipe_view([])\n", input="from stdin\n")
    assert result.stdout == "from stdin\n"


def bounded_file_size():
    """In the child: writes past 1 MiB fail, so a copy that reads its own
    output ends with an error instead of filling the disk."""
    hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
    resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20 if hard == resource.RLIM_INFINITY else min(1 << 20, hard), hard))


@pytest.mark.parametrize(
    "inputs, stdin",
    [
        (["a", "out"], None),
        (["a", "./out"], None),
        (["link"], None),          # link -> out
        ([], "out"),               # standard input is the output file too
    ],
    ids=["same", "other-spelling", "link", "stdin"],
)
def test_pipe_view_refuses_its_output_file_as_input(tmp_path, inputs, stdin):
    # As `cat a out >> out`: one error, nothing written, the file not grown.
    (tmp_path / "a").write_bytes(b"a\n")
    (tmp_path / "out").write_bytes(b"kept\n")
    (tmp_path / "link").symlink_to("out")
    code = "from vak.common import progress\nprogress.pipe_view(%r)\n" % inputs
    with open(tmp_path / "out", "ab") as out, open(tmp_path / (stdin or "a"), "rb") as given:
        result = subprocess.run([sys.executable, "-c", code], stdin=given, stdout=out, stderr=subprocess.PIPE,
                                cwd=str(tmp_path), timeout=10, text=True,
                                preexec_fn=bounded_file_size)
    name = inputs[-1] if inputs else "<stdin>"
    assert result.returncode == 1
    assert result.stderr.splitlines()[-1] == "ValueError: %s: input file is output file" % name
    assert (tmp_path / "out").read_bytes() == b"kept\n"


def test_pipe_view_reads_a_file_that_is_not_its_output(tmp_path):
    # Same folder, another file; and a terminal-less device as both ends.
    (tmp_path / "a").write_bytes(b"a\n")
    code = "from vak.common import progress\nprogress.pipe_view(['a', '/dev/null'])\n"
    with open(tmp_path / "out", "ab") as out:
        result = subprocess.run([sys.executable, "-c", code], stdout=out, stderr=subprocess.PIPE,
                                cwd=str(tmp_path), timeout=10)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "out").read_bytes() == b"a\n"


def test_pipe_view_argument_checks(tmp_path):
    with pytest.raises(TypeError, match="Argument 'header' has incorrect type"):
        progress.pipe_view([], header=b"x")
    with pytest.raises(TypeError):
        progress.pipe_view([], refresh="fast")
    with pytest.raises(FileNotFoundError):
        progress.pipe_view([str(tmp_path / "missing")])


# ---------------------------------------------------------------- module frame

@pytest.mark.parametrize("first, second", [("progress", "files"), ("files", "progress")])
def test_either_module_can_be_imported_first(run_python, first, second):
    code = (
        "import importlib\n"
        "a = importlib.import_module('vak.common.%s')\n"
        "b = importlib.import_module('vak.common.%s')\n"
        "from vak.common import files, progress\n"
        "assert progress.files is files and progress.files.open is files.open\n"
        "print(progress.logger.name, type(progress.logger).__name__)\n" % (first, second)
    )
    result = run_python(code)
    assert result.stdout == "vak.common.progress CustomLogger\n", result.stderr


def test_generation_two_conversion_returns_bytes_unchanged(run_python):
    code = (
        "import sys\n"
        "import vak.common.crossver, vak.common.files, vak.common.logging\n"
        "class Version(tuple):\n"
        "    major = 2\n"
        "real, sys.version_info = sys.version_info, Version(sys.version_info)\n"
        "from vak.common import progress\n"
        "sys.version_info = real\n"
        "print(progress.bytes_to_str(b'\\xff'))\n"
    )
    result = run_python(code)
    assert result.stdout == "b'\\xff'\n", result.stderr


def test_module_names():
    from collections.abc import Iterable
    import datetime
    import time
    from vak.common import colors, crossver, logging

    assert progress.Iterable is Iterable and progress.datetime is datetime.datetime
    assert progress.sys is sys and progress.time is time and progress.files is files
    assert progress.logging is logging and progress.crossver is crossver
    assert progress.put_color is colors.put_color
    assert progress.__doc__ == "Utilities for viewing I/O progress"


# ------------------------------------- objects made by __new__; closing during a read
# Each case runs in a fresh interpreter, since the fault it guards against
# kills the process; the case prints what the objects gave.

TERMINAL_STREAM = (
    "import io, sys\n"
    "class Terminal(io.StringIO):\n"
    "    def isatty(self):\n"
    "        return True\n"
)

NEVER_A_CRASH = {
    "reader made by __new__ is closed": (
        "from vak.common import progress\n"
        "r = progress.FileReader.__new__(progress.FileReader)\n"
        "print(r.readline(), r.read(3), r.read_byte_line(), list(r), list(r.read_byte_chunks()),\n"
        "      list(r.read_byte_lines()), r.close())\n"
        "try:\n    r.tell()\nexcept AssertionError:\n    print('tell raises')\n"
        "with r:\n    pass\n",
        ["None None None [] [] [] None", "tell raises"],
    ),
    "reader subclass whose __init__ raises": (
        "import gc\n"
        "from vak.common import progress\n"
        "class R(progress.FileReader):\n"
        "    def __init__(self, path):\n        raise ValueError(path)\n"
        "try:\n    R('t.txt')\nexcept ValueError:\n    gc.collect()\n    print('raised')\n",
        ["raised"],
    ),
    "reader subclass that skips the base __init__": (
        "from vak.common import progress\n"
        "class R(progress.FileReader):\n"
        "    def __init__(self, path):\n        self.path = path\n"
        "r = R('t.txt')\n"
        "print(r.path, r.readline(), list(r))\n"
        "del r\n"
        "print('freed')\n",
        ["t.txt None []", "freed"],
    ),
    "counter made by __new__ is zero": (
        "from vak.common import progress\n"
        "c = progress.SpeedCounter.__new__(progress.SpeedCounter)\n"
        "print(c.header, c.color, c.count, c.pos, c.last_count, c.max_count, c.refresh,\n"
        "      c.start_time, c.last_time, c.force)\n"
        "c.add(2); c.set_count(3); c.set_position(4); c.view(); c.flush()\n"
        "print(c.count, c.pos)\n"
        "c.reset(); c.__exit__(None, None, None); c.__del__()\n"
        "print(c.count, c.pos)\n",
        ["None None 0 0 0 0 0.0 0.0 0.0 False", "3 4", "0 0"],
    ),
    "walk type cannot be called by itself": (
        "from vak.common import progress\n"
        "walk = type(iter(progress.Iterator([])))\n"
        "for make in (walk, walk.__new__):\n"
        "    try:\n        make(walk)\n    except TypeError:\n        print('refused')\n",
        ["refused", "refused"],
    ),
    "pickling refused at every protocol": (
        "import pickle\n"
        "from vak.common import progress\n"
        "for obj in (progress.SpeedCounter(), progress.Iterator([]), progress.FileReader('t.txt')):\n"
        "    for protocol in (0, 2):\n"
        "        try:\n            pickle.dumps(obj, protocol)\n        except TypeError:\n            print('refused')\n",
        ["refused"] * 6,
    ),
    "iterator made by __new__ is closed": (
        "from vak.common import progress\n"
        "it = progress.Iterator.__new__(progress.Iterator)\n"
        "print(list(it))\n"
        "try:\n    len(it)\nexcept TypeError:\n    print('len raises')\n"
        "with it:\n    pass\n",
        ["[]", "len raises"],
    ),
    "tell of a subclass closes the reader": (
        "from vak.common import progress\n"
        "class R(progress.FileReader):\n"
        "    def tell(self):\n        self.close()\n        return 0\n"
        "r = R('t.txt', force=True, refresh=0)\n"
        "print(repr(r.readline()), r.readline(), r.read_byte_line())\n"
        "print(list(R('t.txt')), list(R('t.txt').read_byte_chunks(1)))\n",
        ["'a\\n' None None", "['a\\n'] [b'a']"],
    ),
    "stream of the redraw closes the reader": (
        TERMINAL_STREAM
        + "from vak.common import progress\n"
        "class Closing(Terminal):\n"
        "    def write(self, text):\n        reader.close()\n        return super().write(text)\n"
        "sys.stderr = Closing()\n"
        "reader = progress.FileReader('t.txt', refresh=0)\n"
        "line = reader.readline()\n"
        "reader.close()\n"
        "sys.stderr = sys.__stderr__\n"
        "print(repr(line), reader.readline())\n",
        ["'a\\n' None"],
    ),
    "stream of the final redraw closes the reader again": (
        TERMINAL_STREAM
        + "from vak.common import progress\n"
        "class Closing(Terminal):\n"
        "    closing = False\n"
        "    def write(self, text):\n"
        "        if self.closing:\n            reader.close()\n"
        "        return super().write(text)\n"
        "sys.stderr = stream = Closing()\n"
        "reader = progress.FileReader('t.txt', refresh=0)\n"
        "lines = [reader.readline(), reader.readline()]\n"
        "stream.closing = True\n"
        "reader.close()\n"
        "sys.stderr = sys.__stderr__\n"
        "print(lines, stream.getvalue().endswith('\\n'))\n",
        ["['a\\n', 'b\\n'] True"],
    ),
    "stream of the redraw closes the iterator": (
        TERMINAL_STREAM
        + "from vak.common import progress\n"
        "class Closing(Terminal):\n"
        "    def write(self, text):\n        it.__exit__(None, None, None)\n        return super().write(text)\n"
        "sys.stderr = Closing()\n"
        "it = progress.Iterator([1, 2, 3], refresh=0)\n"
        "items = list(it)\n"
        "sys.stderr = sys.__stderr__\n"
        "print(items)\n",
        ["[1]"],
    ),
    "source of the iterator leaves its with block": (
        "from vak.common import progress\n"
        "def source():\n"
        "    yield 1\n"
        "    it.__exit__(None, None, None)\n"
        "    yield 2\n"
        "    yield 3\n"
        "it = progress.Iterator(source())\n"
        "print(list(it))\n",
        ["[1, 2]"],
    ),
    "source of the iterator steps the same walk": (
        "from vak.common import progress\n"
        "class Source:\n"
        "    n = 0\n"
        "    def __iter__(self):\n        return self\n"
        "    def __next__(self):\n"
        "        Source.n += 1\n"
        "        n = Source.n\n"
        "        if n > 5:\n            raise StopIteration\n"
        "        if n == 2:\n            print('inner', list(walk))\n"
        "        return n\n"
        "walk = iter(progress.Iterator(Source()))\n"
        "print(list(walk))\n",
        ["inner [3, 4, 5]", "[1, 2]"],
    ),
    "another thread closes the reader during a read": (
        "import io, threading\n"
        "from vak.common import progress\n"
        "started, closed = threading.Event(), threading.Event()\n"
        "class Slow(io.RawIOBase):\n"
        "    def readable(self):\n        return True\n"
        "    def readline(self, size=-1):\n"
        "        started.set()\n        closed.wait(30)\n        return b'x\\n'\n"
        "reader = progress.FileReader(Slow())\n"
        "def close():\n    started.wait(30)\n    reader.close()\n    closed.set()\n"
        "threading.Thread(target=close).start()\n"
        "print(repr(reader.readline()), reader.readline())\n",
        ["'x\\n' None"],
    ),
    "header of the line resets its counter": (
        TERMINAL_STREAM
        + "from vak.common import progress\n"
        "class Header:\n"
        "    def __bool__(self):\n        counter.reset(header='other', color='red')\n        return True\n"
        "    def __str__(self):\n        return 'first'\n"
        "sys.stderr = Terminal()\n"
        "counter = progress.SpeedCounter(header=Header(), refresh=0)\n"
        "counter.flush()\n"
        "sys.stderr = sys.__stderr__\n"
        "print(counter.header, counter.color)\n",
        ["other red"],
    ),
}


@pytest.mark.parametrize("case", sorted(NEVER_A_CRASH))
def test_never_a_crash(run_case, tmp_path, case):
    (tmp_path / "t.txt").write_text("a\nb\nc\n")
    run_case(NEVER_A_CRASH[case])

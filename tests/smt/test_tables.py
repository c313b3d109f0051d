import collections.abc
import contextlib
import gc
import gzip
import itertools
import logging as std_logging
import os
import signal
import subprocess
import sys
import threading
import time
import weakref

import pytest

from open_files import wait_for_open_files
from vak.common import logging as vak_logging
from vak.data_structs import da_trie
from vak.smt.trans_models import records, tables

MOSES_LINES = [
    "a b ||| x y ||| 0.5 0.25 0.125 1 ||| 0-0 1-1 ||| 2 4 2",
    "a b ||| z ||| 0.5 0.25 0.125 1 ||| 0-0 ||| 2 4 2",
    "a ||| x ||| 1 1 1 1 ||| 0-0 ||| 1 1 1",
    "a b|||x y|||0.5 0.25 0.125 1|||0-0 1-1|||2 4 2",  # same record as line 1
    "c d ||| w ||| 1 1 1 1 ||| 0-0 ||| 1 1 1",
]

TRAVATAR_LINES = [
    'x0:NP ( "the" ) ||| "el" x0:NP @ S ||| p=1 egfp=-0.5 ||| 2 4 3 ||| 0-0',
    'x0:NP ( "a" ) ||| "un" x0:NP @ S ||| p=1 egfp=-0.5 ||| 1 4 3 ||| 0-0',
    'NP ( "the" ) ||| "el" @ NP ||| p=1 ||| 1 1 1 ||| 0-0',
]


def distinct(lines):
    """Each distinct normalised line once, in first-seen order."""
    seen = {}
    for line in lines:
        if line.strip():
            seen.setdefault(" ||| ".join(f.strip() for f in line.strip().split("|||")), None)
    return list(seen)


class Rec:
    """A record class that keeps the rebuilt line."""

    def __init__(self, line):
        self.line = line

    @staticmethod
    def getSymbols(src, hiero=False):
        return [("[X]" if hiero and s.startswith("x") else s) for s in src.split()]

    def __eq__(self, other):
        return isinstance(other, Rec) and self.line == other.line

    def __repr__(self):
        return "Rec(%r)" % self.line


@pytest.fixture(params=["plain", "gzip"])
def write_table(tmp_path, request):
    """Writes lines to a table file (plain text or gzip) and returns its path."""
    counter = itertools.count()

    def write(lines, end="\n"):
        text = "".join(line + end for line in lines)
        if request.param == "gzip":
            path = str(tmp_path / ("t%d.gz" % next(counter)))
            with gzip.open(path, "wt", encoding="utf-8") as f:
                f.write(text)
        else:
            path = str(tmp_path / ("t%d.txt" % next(counter)))
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return path

    return write


@pytest.fixture
def quiet(monkeypatch):
    monkeypatch.setenv("VAK_QUIET", "1")


@pytest.fixture
def warnings(monkeypatch):
    """Collects the messages of logging.warn and logging.debug."""
    seen = []
    monkeypatch.setattr(vak_logging, "warn", lambda m: seen.append(("warn", m)))
    monkeypatch.setattr(vak_logging, "debug", lambda m: seen.append(("debug", m)))
    return seen


def lines_of(found):
    return [r.line for r in found]


# ---------------------------------------------------------------- module


def test_module_names():
    assert tables.key_types == ["src", "src_hiero", "src_symbols", "src_tree"]
    assert issubclass(tables.MosesTable, tables.Table)
    assert issubclass(tables.TravatarTable, tables.Table)
    for cls in (tables.Table, tables.MosesTable, tables.TravatarTable):
        assert cls.__module__ == "vak.smt.trans_models.tables"
    assert tables.records is records and tables.logging is vak_logging


def test_import_in_fresh_interpreter(run_python):
    r = run_python("import sys; sys.stdout = None\nimport vak.smt.trans_models.tables as t\nprint(t.key_types, file=sys.stderr)")
    assert r.returncode == 0, r.stderr
    assert "src_tree" in r.stderr


# ---------------------------------------------------------------- construction


def test_construction_defaults_and_properties(write_table):
    path = write_table(MOSES_LINES)
    t = tables.Table(path, Rec)
    assert t.RecordClass is Rec
    assert t.trg_record_dict is None and t.trg_field_record_dicts is None
    for name in ("field_dict", "record_dict", "src_record_dict"):
        trie = getattr(t, name)
        assert isinstance(trie, da_trie.Trie)
        assert trie is getattr(t, name)  # the object itself, not a copy
    for name in ("table_path", "table_file", "key_type", "trg_key_enabled"):
        assert not hasattr(t, name)
    with pytest.raises(AttributeError):
        t.field_dict = da_trie.Trie()
    with pytest.raises(AttributeError):
        t.x = 1


def test_fresh_object_before_constructor():
    t = tables.Table.__new__(tables.Table)
    assert t.field_dict is None and t.RecordClass is None and t.trg_field_record_dicts is None


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ((), {}),
        (("p",), {}),
        (("p", Rec, False, 4), {}),
        ((1, Rec), {}),
        ((b"p", Rec), {}),
        (("p", Rec), {"key_type": 3}),
        (("p", Rec, False), {"trg_key": True}),
    ],
)
def test_constructor_type_errors(args, kwargs):
    with pytest.raises(TypeError):
        tables.Table(*args, **kwargs)


def test_missing_file_raises_without_warnings(tmp_path, warnings):
    with pytest.raises(FileNotFoundError):
        tables.MosesTable(str(tmp_path / "missing.txt"))
    assert warnings == []


# A table read from a pipe or a FIFO: both passes see every line. Enough
# lines to fill several reads of the source.
PIPED_LINES = MOSES_LINES + ["w%d ||| x%d ||| 1 1 1 1 ||| 0-0 ||| 1 1 1" % (i, i % 7) for i in range(3000)]

# Loads the table from the path in argv[1] and from the regular file in
# argv[2]; prints whether both gave the same outcome, then that outcome.
LOAD_PIPED = """
import sys
from vak.smt.trans_models import tables

def outcome(path):
    try:
        t = tables.MosesTable(path, trg_key=True)
    except Exception as error:
        return "%s: %s" % (type(error).__name__, error)
    return len(t), sorted(r.to_str() for r in t), len(list(t.find_trg("x3"))), len(list(t.find_src("a b")))

piped = outcome(sys.argv[1])
print(piped == outcome(sys.argv[2]))
print(piped if isinstance(piped, str) else "%d %d %d" % (piped[0], piped[2], piped[3]))
"""


def write_fifo(path, data):
    try:
        with open(path, "wb") as fifo:
            fifo.write(data)
    except BrokenPipeError:
        pass  # the reader failed; its status tells


# A ".gz" name is read as gzip whatever the content, any other name by its
# content: a pipe's copy keeps the meaning of the pipe's name.
@pytest.mark.parametrize("compressed", [False, True], ids=["plain", "gzip"])
@pytest.mark.parametrize("source", ["/dev/stdin", "fifo", "fifo.gz", "process substitution"])
def test_table_from_a_pipe(tmp_path, compressed, source):
    data = "".join(line + "\n" for line in PIPED_LINES).encode("utf-8")
    if compressed:
        data = gzip.compress(data)
    gzip_name = source.endswith(".gz")
    regular = tmp_path / ("table.gz" if gzip_name else "table.txt")
    regular.write_bytes(data)
    temp = tmp_path / "temp"
    temp.mkdir()
    load = [sys.executable, "-c", LOAD_PIPED]
    writer = None
    if source.startswith("fifo"):
        path = str(tmp_path / source)
        os.mkfifo(path)
        writer = threading.Thread(target=write_fifo, args=(path, data))
        writer.start()
        command = load + [path, str(regular)]
    elif source == "process substitution":
        command = ["bash", "-c", 'exec "$@" <(cat "$0") "$0"', str(regular)] + load
    else:
        command = load + [source, str(regular)]
    try:
        result = subprocess.run(command, input=data if source == "/dev/stdin" else b"", capture_output=True,
                                env=dict(os.environ, TMPDIR=str(temp), VAK_QUIET="1"), timeout=60)
    finally:
        if writer is not None:
            if writer.is_alive():  # the reader never opened the FIFO: let the writer go
                os.close(os.open(path, os.O_RDONLY | os.O_NONBLOCK))
            writer.join()
    assert result.returncode == 0, result.stderr
    if gzip_name and not compressed:
        expected = "BadGzipFile: Not a gzipped file (b'a ')"
    else:
        expected = "%d %d 2" % (len(distinct(PIPED_LINES)), 3000 // 7 + 1)
    assert result.stdout.decode().split("\n")[:2] == ["True", expected]
    assert os.listdir(temp) == []  # the copy of the pipe is gone


@pytest.mark.parametrize("signal_number", [signal.SIGTERM, signal.SIGHUP, signal.SIGKILL],
                         ids=["SIGTERM", "SIGHUP", "SIGKILL"])
def test_a_load_ended_by_a_signal_leaves_no_copy(tmp_path, signal_number):
    # mkfifo f; (echo 'a ||| x'; sleep 1d) > f & TMPDIR=t python3 -c 'tables.MosesTable("f")' & kill -TERM $!
    temp = tmp_path / "temp"
    temp.mkdir()
    fifo = str(tmp_path / "fifo")
    os.mkfifo(fifo)
    held = os.open(fifo, os.O_RDWR)  # a writer that is there and never closes
    process = None
    try:
        os.write(held, b"a ||| x ||| 1\n")
        process = subprocess.Popen([sys.executable, "-c", "from vak.smt.trans_models import tables\n"
                                    "tables.MosesTable(%r)" % fifo],
                                   env=dict(os.environ, TMPDIR=str(temp), VAK_QUIET="1"),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The copy is made and the FIFO is open: the read of the FIFO waits.
        wait_for_open_files(process, "vak-table-", fifo)
        time.sleep(0.1)
        process.send_signal(signal_number)
        assert process.wait(timeout=30) == -signal_number
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        os.close(held)
    assert os.listdir(temp) == []


FAIL_TO_OPEN_PIPED = """
import errno
from vak.common import files
from vak.smt.trans_models import tables
def refuse(path, mode="r"):
    raise OSError(errno.EMFILE, "Too many open files", path)
files.open = refuse
try:
    tables.MosesTable("/dev/stdin")
except OSError as error:
    print(error)
"""


def test_a_copy_that_cannot_be_opened_is_named_as_the_table(tmp_path, run_python):
    # Only the table path means something to the user: the copy it reads
    # has no name of its own.
    temp = tmp_path / "temp"
    temp.mkdir()
    result = run_python(FAIL_TO_OPEN_PIPED, input="a ||| x ||| 1\n", env={"TMPDIR": str(temp), "VAK_QUIET": "1"})
    assert result.returncode == 0, result.stderr
    assert result.stdout == "[Errno 24] Too many open files: '/dev/stdin'\n"
    assert os.listdir(temp) == []


FAIL_PIPED = """
from vak.common import logging
from vak.smt.trans_models import tables
logging.warn = lambda message: print("warn:", message)
try:
    tables.MosesTable("/dev/stdin", trg_key=True)
except IndexError as error:
    print("raised:", error)
"""


def test_failing_load_from_a_pipe_names_the_pipe_and_leaves_no_copy(tmp_path):
    temp = tmp_path / "temp"
    temp.mkdir()
    data = gzip.compress(b"a ||| x ||| 1\nno target field\n")
    result = subprocess.run([sys.executable, "-c", FAIL_PIPED], input=data, capture_output=True,
                            env=dict(os.environ, TMPDIR=str(temp), VAK_QUIET="1"), timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.decode().splitlines() == [
        "warn: file: /dev/stdin, line: 2", "warn: list index out of range", "raised: list index out of range"]
    assert os.listdir(temp) == []


def test_empty_file(write_table):
    path = write_table([])
    t = tables.Table(path, Rec, True)
    assert len(t) == 0 and list(t) == []
    assert t.trg_field_record_dicts == [] and len(t.trg_record_dict) == 0
    # a key type without a key format still loads an empty file
    assert len(tables.Table(path, Rec, key_type="src_tree")) == 0


# ---------------------------------------------------------------- load and iterate


@pytest.mark.parametrize("cls, lines", [(tables.MosesTable, MOSES_LINES), (tables.TravatarTable, TRAVATAR_LINES)])
def test_flavours_give_each_distinct_record_once(write_table, cls, lines):
    t = cls(write_table(lines))
    expected = distinct(lines)
    got = [r.to_str() for r in t]
    record_class = records.MosesRecord if cls is tables.MosesTable else records.TravatarRecord
    assert len(t) == len(expected) == len(got)
    assert sorted(got) == sorted(record_class(line).to_str() for line in expected)
    assert all(type(r) is record_class for r in t)


def test_record_class_gets_normalised_lines(write_table):
    t = tables.Table(write_table(MOSES_LINES), Rec)
    assert sorted(lines_of(t)) == sorted(distinct(MOSES_LINES))
    assert len(t.src_record_dict) == len(t)
    # every field text stored once
    fields = {f.strip() for line in MOSES_LINES for f in line.split("|||")}
    assert sorted(t.field_dict.keys()) == sorted(fields)


def test_records_rebuilt_each_time(write_table):
    t = tables.Table(write_table(MOSES_LINES[:1]), Rec)
    a, b = list(t), list(t)
    assert a == b and a[0] is not b[0]


def test_blank_lines_skipped_but_counted(write_table, warnings):
    lines = ["", "  \t", MOSES_LINES[0], "", "bad ||| (-1,-1) ||| x", "   "]
    t = tables.Table(write_table(lines), Rec)
    assert sorted(lines_of(t)) == sorted(distinct(lines))
    assert "" not in list(t.record_dict.keys())
    # with the target key blank lines are skipped too, but a line without
    # "|||" fails pass 1 with its number counting the blank lines
    t = tables.Table(write_table(["", MOSES_LINES[0], " "]), Rec, trg_key=True)
    assert len(t) == 1
    with pytest.raises(IndexError):
        tables.Table(write_table(["", " ", "no separator here"]), Rec, trg_key=True)
    assert warnings[0] == ("warn", "file: %s, line: 3" % warnings[0][1].split(": ")[1].split(",")[0])
    assert warnings[0][1].endswith(", line: 3")


def test_failure_report_names_file_and_line(write_table, warnings):
    path = write_table([MOSES_LINES[0], "", "x y"])
    with pytest.raises(AttributeError) as info:
        tables.Table(path, Rec, key_type=None)
    assert warnings == [("warn", "file: %s, line: 1" % path), ("warn", info.value)]


def test_quiet_mode_gives_same_tries(write_table, monkeypatch):
    path = write_table(MOSES_LINES)
    loud = tables.Table(path, Rec, True)
    monkeypatch.setenv("VAK_QUIET", "1")
    quiet = tables.Table(path, Rec, True)
    for name in ("field_dict", "record_dict", "src_record_dict", "trg_record_dict"):
        assert list(getattr(loud, name).items()) == list(getattr(quiet, name).items())


def test_progress_headers(write_table, monkeypatch):
    from vak.common import progress

    seen = []
    real = progress.view

    def view(source, header=None, max_count=-1, env=True):
        seen.append((header, max_count))
        return real(source, header=header, max_count=max_count, env=False)

    monkeypatch.setattr(progress, "view", view)
    monkeypatch.setenv("VAK_QUIET", "1")
    t = tables.Table(write_table(MOSES_LINES), Rec)
    assert seen == [
        ("building trie of all fields", -1),
        ("building trie of all records", -1),
        ("registering pair of (key,record)", len(t)),
    ]


# ---------------------------------------------------------------- track encoding


@pytest.fixture
def small(write_table):
    return tables.Table(write_table(["a ||| b ||| c", "a |||  ||| d"]), Rec)


def track(t, key):
    return "(%d,%d)" % t.field_dict.get_node(key).track()


def test_line2tracks(small):
    a, b, c = (track(small, k) for k in "abc")
    cases = {
        "": "",
        "a": a,
        "a|||b": a + " | " + b,
        " a ||| b ||| c ": " | ".join([a, b, c]),
        "a |||  ||| c": a + " |  | " + c,
        "a ||| zz": a + " | (-1,-1)",
        "|||": " | ",
    }
    for line, expected in cases.items():
        assert small.line2tracks(line) == expected, line
    assert set(small.record_dict.keys()) == {small.line2tracks("a ||| b ||| c"), small.line2tracks("a ||| ||| d")}


def test_tracks2line(small):
    for line, normal in [("", ""), ("a|||b", "a ||| b"), ("  a ||| ||| c ", "a |||  ||| c")]:
        assert small.tracks2line(small.line2tracks(line)) == normal
    for key in small.field_dict.keys():
        assert small.tracks2line(track(small, key)) == key


@pytest.mark.parametrize(
    "tracks, error",
    [
        ("(-1,-1)", OverflowError),
        ("(0)", IndexError),
        ("(x,1)", ValueError),
        ("(1,y)", ValueError),
        ("()", ValueError),
        ("(99999,1)", ValueError),
    ],
)
def test_tracks2line_bad_tracks(small, tracks, error):
    with pytest.raises(error):
        small.tracks2line(tracks)


@pytest.mark.parametrize("method", ["line2tracks", "tracks2line", "format_src_key"])
def test_script_calls_check_argument_type(small, method):
    with pytest.raises(TypeError, match="Argument '(line|tracks|src)'"):
        getattr(small, method)(3)
    if method != "format_src_key":
        with pytest.raises(AttributeError):
            getattr(small, method)(None)
    else:
        assert small.format_src_key(None) is None


@pytest.mark.parametrize(
    "key_type, src, expected",
    [
        ("src", "  x0 a  ", "  x0 a  "),
        ("src_hiero", 'x0:NP ( "the" ) @ S', "[X] [X] the"),
        ("src_symbols", 'x0:NP ( "the" )', "[NP] the"),
        ("src_tree", "a b", None),
        (None, "a b", None),
    ],
)
def test_format_src_key(write_table, key_type, src, expected):
    t = tables.TravatarTable(write_table([]), key_type=key_type)
    got = t.format_src_key(src)
    if key_type == "src_hiero":
        expected = " ".join(records.TravatarRecord.getSymbols(src, hiero=True))
    assert got == expected


def test_moses_table_symbol_key_types_fail(write_table, warnings):
    with pytest.raises(TypeError):
        tables.MosesTable(write_table(MOSES_LINES), key_type="src_hiero")


# ---------------------------------------------------------------- lookups


@pytest.fixture
def moses(write_table):
    return tables.Table(write_table(MOSES_LINES), Rec)


@pytest.mark.parametrize(
    "prefix, expected",
    [
        ("", distinct(MOSES_LINES)),
        ("a b", [MOSES_LINES[0], MOSES_LINES[1]]),
        ("a b |||", [MOSES_LINES[0], MOSES_LINES[1]]),
        ("a", [MOSES_LINES[2]]),  # whole fields only
        ("a b ||| x y", [MOSES_LINES[0]]),
        ("a b ||| x", []),
        ("nothing", []),
    ],
)
def test_find(moses, prefix, expected):
    assert sorted(lines_of(moses.find(prefix))) == sorted(distinct(expected))


def test_find_order_and_laziness(moses):
    got = lines_of(moses.find(""))
    assert got == [moses.tracks2line(k) for k in moses.record_dict.keys()]
    with pytest.raises(TypeError):
        moses.find(3)
    g = moses.find(None)  # errors of a running lookup come when it runs
    with pytest.raises(AttributeError):
        next(g)


@pytest.mark.parametrize(
    "src, expected",
    [
        ("a b", [0, 1]),
        ("  a b ", [0, 1]),
        ("a", [2]),
        ("a b c", []),
        ("", []),  # the empty key finds nothing
        ("a b ||| x y", []),  # a key of several fields finds nothing
    ],
)
def test_find_src(moses, src, expected):
    assert sorted(lines_of(moses.find_src(src))) == sorted(distinct([MOSES_LINES[i] for i in expected]))


def test_find_key_refuses_field_tracks_of_records(write_table):
    # "q" and "r" are both fields; the pair string of "q" starts with q's track
    # followed by a record track, never with q's track and another field's
    t = tables.Table(write_table(["q ||| r ||| 1", "r ||| q ||| 2"]), Rec)
    assert lines_of(t.find_src("q ||| r")) == []
    assert lines_of(t.find_src("q")) == ["q ||| r ||| 1"]
    assert lines_of(t._Table__find_key(t.src_record_dict, "r")) == ["r ||| q ||| 2"]


COL_LINES = [
    "s1 ||| A |COL| B ||| 1",
    "s2 ||| A |COL| C |COL| D ||| 2",
    "s3 ||| plain ||| 3",
    "s4 ||| B |COL| A ||| 4",
]


@pytest.fixture
def columns(write_table):
    return tables.Table(write_table(COL_LINES), Rec, trg_key=True)


def test_target_columns_loaded(columns):
    assert len(columns.trg_field_record_dicts) == 3
    assert [len(d) for d in columns.trg_field_record_dicts] == [3, 3, 1]
    assert len(columns.trg_record_dict) == 4
    assert "A |COL| B" in columns.field_dict and "D" in columns.field_dict


@pytest.mark.parametrize(
    "trg, index, expected",
    [
        ("A", 0, [0, 1]),
        ("B", 0, [3]),
        ("B", 1, [0]),
        ("D", -1, [1]),
        ("D", 2, [1]),
        ("plain", None, [2]),
        ("A |COL| B", None, [0]),
        ("A |COL| B", "0", [0]),  # a text index uses the whole target
        ("A", None, []),
        ("zzz", 0, []),
        ("", 0, []),
    ],
)
def test_find_trg(columns, trg, index, expected):
    got = columns.find_trg(trg, index) if index is not None else columns.find_trg(trg)
    assert sorted(lines_of(got)) == sorted(COL_LINES[i] for i in expected)


def test_find_trg_errors_at_call(columns, moses):
    with pytest.raises(IndexError):
        columns.find_trg("A", 3)
    with pytest.raises(TypeError):
        moses.find_trg("x y", 0)
    with pytest.raises(TypeError):
        moses.find_trg(1)
    # No target key: a clear error at the call, for a known target or not.
    for args, error in ((("x y",), AttributeError), (("unknown",), AttributeError), (("x y", 0), TypeError)):
        with pytest.raises(error, match=r"^find_trg needs the target key: load the table with trg_key=True$"):
            moses.find_trg(*args)


# Lookups are generators: next, send, throw and close as a generator has them.
@pytest.mark.parametrize("lookup", [lambda t: t.find(""), lambda t: iter(t), lambda t: t.find_src("s2"),
                                    lambda t: t.find_trg("A |COL| B"), lambda t: t.find_trg("A", 0)],
                         ids=["find", "iter", "find_src", "find_trg", "find_trg-column"])
def test_lookups_are_generators(columns, lookup):
    everything = lines_of(lookup(columns))
    assert everything
    g = lookup(columns)
    assert isinstance(g, collections.abc.Generator)
    with contextlib.closing(g) as opened:
        assert lines_of([opened.send(None)]) == everything[:1]
    assert list(g) == []  # closed: nothing more, and closing again is fine
    g.close()

    g = lookup(columns)
    with pytest.raises(TypeError, match="just-started"):
        g.send(1)
    assert lines_of([g.send(None)] + list(g)) == everything  # a refused send does not end it
    with pytest.raises(StopIteration):
        g.send(None)

    g = lookup(columns)
    next(g)
    with pytest.raises(KeyError) as caught:
        g.throw(KeyError, "k")
    assert caught.value.args == ("k",)
    assert list(g) == []
    error = ValueError("v")
    with pytest.raises(ValueError) as caught:
        lookup(columns).throw(error)
    assert caught.value is error
    with pytest.raises(TypeError):
        lookup(columns).throw(1)


@pytest.mark.parametrize("end", [list, lambda g: g.close(), lambda g: pytest.raises(ValueError, g.throw, ValueError)],
                         ids=["exhausted", "closed", "thrown"])
def test_an_ended_lookup_lets_its_table_go(write_table, end):
    table = type("Held", (tables.Table,), {})(write_table(MOSES_LINES), Rec)  # a subclass takes weak references
    ref = weakref.ref(table)
    g = table.find("")
    next(g)
    del table
    gc.collect()
    assert ref() is not None  # an open lookup keeps its table alive
    end(g)
    assert ref() is None


class PassTracks(tables.Table):
    """A redefined line2tracks that hands a key with a lone surrogate back as it is."""

    def line2tracks(self, line):
        return line if "\udc80" in line else super().line2tracks(line)


# Every text the tries hold is well-formed UTF-8: a key or prefix with a lone
# surrogate is one the table does not know, so it finds nothing.
@pytest.mark.parametrize(
    "table, lookup",
    [
        ("moses", lambda t: t.find("a\udc80")),
        ("moses", lambda t: t.find("a b ||| \ud800")),
        ("moses", lambda t: t.find_src("\udcff")),
        ("moses", lambda t: t._Table__find_key(t.src_record_dict, "a b\udc80")),
        ("columns", lambda t: t.find_trg("A\udc80")),
        ("columns", lambda t: t.find_trg("\udc80", 0)),
        ("upper", lambda t: t.find_src("a b\udc80")),  # a redefined format_src_key keeps the surrogate
        ("hiero", lambda t: t.find_src('x0:NP ( "\udc80" )')),
        ("pass", lambda t: t.find("a b\udc80")),  # the redefinition's track string holds it
    ],
)
def test_lone_surrogate_finds_nothing(write_table, table, lookup):
    t = {
        "moses": lambda: tables.Table(write_table(MOSES_LINES), Rec),
        "columns": lambda: tables.Table(write_table(COL_LINES), Rec, trg_key=True),
        "upper": lambda: UpperSrc(write_table(MOSES_LINES), Rec),
        "hiero": lambda: tables.TravatarTable(write_table(TRAVATAR_LINES), key_type="src_hiero"),
        "pass": lambda: PassTracks(write_table(MOSES_LINES), Rec),
    }[table]()
    assert list(lookup(t)) == []
    assert len(list(t)) == len(t)  # the table stays usable


def test_without_target_key_col_is_one_field(write_table):
    t = tables.Table(write_table(COL_LINES[:1]), Rec)
    assert "A |COL| B" in t.field_dict and "A" not in t.field_dict


def test_generators_interleave_and_drop(moses):
    g1, g2 = moses.find(""), moses.find("")
    pairs = list(zip(g1, g2))
    assert all(a == b for a, b in pairs) and len(pairs) == len(moses)
    g3 = moses.find("")
    next(g3)
    del g3
    assert len(list(moses)) == len(moses)


def test_lookup_of_changed_trie_fails_cleanly(moses):
    g = moses.find("")
    next(g)
    moses.record_dict["new"] = 1
    with pytest.raises(RuntimeError):
        list(g)


# ---------------------------------------------------------------- overrides


class UpperSrc(tables.Table):
    def format_src_key(self, src):
        return src.upper()


def test_subclass_format_src_key_changes_load_and_lookup(write_table):
    t = UpperSrc(write_table(MOSES_LINES), Rec)
    assert "A B" in t.field_dict
    assert sorted(lines_of(t.find_src("a b"))) == sorted(distinct(MOSES_LINES[:2]))
    assert sorted(lines_of(t.find_src("A B"))) == sorted(distinct(MOSES_LINES[:2]))


class CountingTracks(tables.Table):
    calls = 0

    def line2tracks(self, line):
        CountingTracks.calls += 1
        return super().line2tracks(line)

    def tracks2line(self, tracks):
        return super().tracks2line(tracks)


def test_subclass_line2tracks_used_by_loader_and_lookups(write_table):
    CountingTracks.calls = 0
    t = CountingTracks(write_table(MOSES_LINES), Rec)
    loaded = CountingTracks.calls
    assert loaded == len(MOSES_LINES)
    assert sorted(lines_of(t)) == sorted(distinct(MOSES_LINES))
    assert lines_of(t.find_src("a")) == [MOSES_LINES[2]]
    assert CountingTracks.calls == loaded + 2


@pytest.mark.parametrize("method", ["line2tracks", "tracks2line", "format_src_key"])
def test_subclass_returning_number_fails(write_table, warnings, method):
    cls = type("Bad", (tables.Table,), {method: lambda self, x: 5})
    with pytest.raises(TypeError):
        cls(write_table(MOSES_LINES), Rec)


def test_subclass_find_used_by_iteration(moses, write_table):
    class Only(tables.Table):
        def find(self, prefix, force=True):
            return iter(["custom"])

    assert list(Only(write_table(MOSES_LINES), Rec)) == ["custom"]


def test_pass3_failure_warnings(write_table, warnings):
    class LoseTarget(tables.Table):
        def tracks2line(self, tracks):
            return "a b ||| " if tracks else tracks

    with pytest.raises(KeyError):
        LoseTarget(write_table(MOSES_LINES[:1]), Rec, trg_key=True)
    kinds = [k for k, _ in warnings]
    assert kinds == ["warn", "warn", "warn"]
    assert warnings[0][1].startswith("line_tracks: (")
    assert warnings[1][1] == "line: a b ||| "
    assert isinstance(warnings[2][1], KeyError)


# ---------------------------------------------------------------- real tables


def slice_lines(path, count):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return [line.rstrip("\n") for line in itertools.islice(f, count)]


@pytest.mark.parametrize(
    "name, cls, record_class",
    [
        ("bible.phrase-table.gz", tables.MosesTable, records.MosesRecord),
        ("bible.rule-table.gz", tables.TravatarTable, records.TravatarRecord),
    ],
)
def test_real_table_slice(rules_data, tmp_path, quiet, name, cls, record_class):
    lines = slice_lines(os.path.join(rules_data, name), 3000)
    path = str(tmp_path / name)
    with gzip.open(path, "wt", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines + lines[:50]))
    t = cls(path)
    expected = distinct(lines)
    assert len(t) == len(expected)
    assert sorted(r.to_str() for r in t) == sorted(record_class(line).to_str() for line in expected)
    groups = {}
    for line in expected:
        groups.setdefault(line.split("|||")[0].strip(), []).append(record_class(line).to_str())
    for src in list(groups)[:: max(1, len(groups) // 60)]:
        assert sorted(r.to_str() for r in t.find_src(src)) == sorted(groups[src]), src


@pytest.mark.parametrize(
    "lines, trg_key, bad_line",
    [
        (["b ||| x ||| 1", " ||| y ||| 2"], False, " ||| y ||| 2"),  # empty source key
        (["b ||| x ||| 1", "c |||  ||| 2"], True, "c |||  ||| 2"),  # empty target
        (["b ||| x |COL|  ||| 1"], True, "b ||| x |COL| ||| 1"),  # empty column
    ],
)
def test_pass3_empty_keys_fail_the_load(write_table, warnings, lines, trg_key, bad_line):
    with pytest.raises(KeyError) as info:
        tables.Table(write_table(lines), Rec, trg_key=trg_key)
    assert info.value.args == ("",)
    messages = [m for _, m in warnings]
    assert messages[0].startswith("line_tracks: ")
    assert messages[1] == "line: " + bad_line
    assert messages[2] is info.value


@pytest.mark.parametrize(
    "key_type, src, expected",
    [
        ("src_hiero", 'x1:VP ( "the" )', [0]),
        ("src_hiero", '"the"', [2]),
        ("src_symbols", 'x5:NP ( "the" )', [0]),
        ("src_symbols", 'x0:VP ( "the" )', []),
    ],
)
def test_find_src_symbol_key_types(write_table, key_type, src, expected):
    t = tables.TravatarTable(write_table(TRAVATAR_LINES), key_type=key_type)
    assert t.format_src_key(TRAVATAR_LINES[0].split("|||")[0].strip()) in t.field_dict
    got = sorted(r.to_str() for r in t.find_src(src))
    assert got == sorted(records.TravatarRecord(TRAVATAR_LINES[i]).to_str() for i in expected)


# ---------------------------------------------------------------- re-entrant walks
#
# Each case runs in a fresh interpreter with the interpreter's debugging
# allocator, which fills freed memory with a pattern: a read of a freed table,
# trie or record class crashes or shows, rather than passing by luck.

WALKED_LINES = [
    "a b ||| x y ||| 1",
    "a b ||| x y |COL| w ||| 2",
    "c ||| x y ||| 3",
    "c ||| v |COL| w ||| 4",
]
OTHER_LINES = ["p ||| q ||| 9", "r ||| s |COL| t ||| 8"]

REENTRANT_PREAMBLE = """
import sys
from vak.smt.trans_models import tables
first, second = sys.argv[1], sys.argv[2]
g = None

class Rec:
    def __init__(self, line):
        self.line = line

def outcome(step):
    try:
        return repr(step())
    except Exception as error:
        return "%s: %s" % (type(error).__name__, error)

def every_call(g):
    # what a running generator answers to each of these
    for call in (g.close, lambda: g.send(None), lambda: g.throw(KeyError), lambda: next(g)):
        print(outcome(call))
"""


@pytest.fixture
def run_reentrant(tmp_path):
    first = tmp_path / "first.txt"
    first.write_text("".join(line + "\n" for line in WALKED_LINES), encoding="utf-8")
    second = tmp_path / "second.txt"
    second.write_text("".join(line + "\n" for line in OTHER_LINES), encoding="utf-8")

    def run(code):
        script = tmp_path / "case.py"
        script.write_text(REENTRANT_PREAMBLE + code, encoding="utf-8")
        r = subprocess.run([sys.executable, str(script), str(first), str(second)], capture_output=True, text=True,
                           env=dict(os.environ, PYTHONMALLOC="debug", VAK_QUIET="1"), timeout=120)
        assert r.returncode == 0, r.stderr
        return r.stdout.splitlines()

    return run


SECOND_RECORDS = repr(sorted(OTHER_LINES))
CHANGED = "RuntimeError: table changed during iteration"
EXECUTING = "ValueError: generator already executing"


# A walk opened before the table was initialised again raises at its next
# step, whether it had begun or not, and ends there; the table serves its new
# file.
@pytest.mark.parametrize("steps_before", [0, 1])
@pytest.mark.parametrize("lookup", ["iter(t)", "t.find('')", "t.find('a b')", "t.find_src('a b')",
                                    "t.find_trg('x y')", "t.find_trg('w', 1)"])
def test_walk_raises_after_reinit(run_reentrant, lookup, steps_before):
    out = run_reentrant("""
t = tables.Table(first, Rec, trg_key=True)
g = %s
for _ in range(%d):
    next(g)
t.__init__(second, Rec, trg_key=True)
print(outcome(lambda: next(g)))
print(outcome(lambda: next(g)))
print(sorted(r.line for r in t))
""" % (lookup, steps_before))
    assert out == [CHANGED, "StopIteration: ", SECOND_RECORDS]


REENTRANT_CASES = {
    # the table initialised again from inside a walk's own step
    "reinit-in-line2tracks": ("""
class Sub(tables.Table):
    armed = False
    def line2tracks(self, line):
        tracks = super().line2tracks(line)
        if Sub.armed:
            Sub.armed = False
            self.__init__(second, Rec)
        return tracks
t = Sub(first, Rec)
g = t.find('a b')
Sub.armed = True
print(outcome(lambda: next(g)))
print(sorted(r.line for r in t))
""", [CHANGED, SECOND_RECORDS]),
    "reinit-in-tracks2line": ("""
class Sub(tables.Table):
    armed = False
    def tracks2line(self, tracks):
        line = super().tracks2line(tracks)
        if Sub.armed:
            Sub.armed = False
            self.__init__(second, Rec)
        return line
t = Sub(first, Rec)
g = iter(t)
next(g)
Sub.armed = True
print(outcome(lambda: next(g)))
print(sorted(r.line for r in t))
""", [CHANGED, SECOND_RECORDS]),
    "reinit-in-record-class": ("""
class Reinit(Rec):
    armed = True
    def __init__(self, line):
        super().__init__(line)
        if Reinit.armed:
            Reinit.armed = False
            t.__init__(second, Rec)
t = tables.Table(first, Rec)
t.__init__(first, Reinit)
g = t.find_src('a b')
print(outcome(lambda: next(g).line.split(' ||| ')[0]))
print(outcome(lambda: next(g)))
print(sorted(r.line for r in t))
""", ["'a b'", CHANGED, SECOND_RECORDS]),
    "reinit-in-find_keys": ("""
class Pairs:
    def __init__(self, pairs):
        self.pairs = pairs
    def find_keys(self, prefix, force):
        for key in list(self.pairs.find_keys(prefix, force=force)):
            t.__init__(second, Rec)
            yield key
t = tables.Table(first, Rec)
g = t._Table__find_key(Pairs(t.src_record_dict), 'a b')
print(outcome(lambda: next(g)))
print(sorted(r.line for r in t))
""", [CHANGED, SECOND_RECORDS]),
    "failed-reinit": ("""
t = tables.Table(first, Rec)
g = t.find('c')
next(g)
print(outcome(lambda: t.__init__(first + '.missing', Rec)).split(':')[0])
print(outcome(lambda: next(g)))
print(len(t))
""", ["FileNotFoundError", CHANGED, "0"]),
    # a running lookup refuses close, send, throw and next, and goes on
    "close-in-line2tracks": ("""
class Sub(tables.Table):
    def line2tracks(self, line):
        if g is not None:
            every_call(g)
        return super().line2tracks(line)
t = Sub(first, Rec)
g = t.find('a b')
print(sorted(r.line for r in g))
""", [EXECUTING] * 4 + [repr(sorted(WALKED_LINES[:2]))]),
    "close-in-record-class": ("""
class Closing(Rec):
    def __init__(self, line):
        super().__init__(line)
        every_call(g)
t = tables.Table(first, Closing)
g = t.find_src('c')
print(outcome(lambda: next(g).line.split(' ||| ')[0]))
""", [EXECUTING] * 4 + ["'c'"]),
    # the lookup holds the last reference to its table
    "orphan-close-in-tracks2line": ("""
class Sub(tables.Table):
    def tracks2line(self, tracks):
        if g is not None:
            every_call(g)
        return super().tracks2line(tracks)
t = Sub(first, Rec, trg_key=True)
g = t.find_trg('w', 1)
del t
print(sorted(r.line for r in g))
""", [EXECUTING] * 8 + [repr(sorted(WALKED_LINES[1::2]))]),
    "orphan-close-raises-in-tracks2line": ("""
class Sub(tables.Table):
    def tracks2line(self, tracks):
        if g is not None:
            g.close()
        return super().tracks2line(tracks)
t = Sub(first, Rec)
g = t.find('')
del t
print(outcome(lambda: next(g)))
print(outcome(lambda: next(g)))
""", [EXECUTING, "StopIteration: "]),
    # the table initialised again while it loads: the load that was
    # interrupted so raises, and the table keeps what the new load made
    "reinit-in-load-format_src_key": ("""
class Sub(tables.Table):
    armed = True
    def format_src_key(self, src):
        if Sub.armed:
            Sub.armed = False
            self.__init__(second, Rec)
        return src
t = Sub.__new__(Sub)
print(outcome(lambda: t.__init__(first, Rec)))
print(sorted(r.line for r in t))
""", ["RuntimeError: table changed during loading", SECOND_RECORDS]),
    "reinit-in-trg_key-truth": ("""
class Flag:
    def __bool__(self):
        t.__init__(second, Rec)
        return True
t = tables.Table.__new__(tables.Table)
print(outcome(lambda: t.__init__(first, Rec, Flag())))
print(sorted(r.line for r in t), len(t.trg_record_dict))
""", ["None", repr(sorted(WALKED_LINES)) + " 4"]),
    "reinit-in-load-line2tracks": ("""
class Sub(tables.Table):
    armed = True
    def line2tracks(self, line):
        if Sub.armed:
            Sub.armed = False
            self.__init__(second, Rec)
        return super().line2tracks(line)
t = Sub.__new__(Sub)
print(outcome(lambda: t.__init__(first, Rec)))
print(sorted(r.line for r in t))
""", ["RuntimeError: table changed during loading", SECOND_RECORDS]),
    "reinit-in-load-tracks2line": ("""
class Sub(tables.Table):
    armed = True
    def tracks2line(self, tracks):
        line = super().tracks2line(tracks)
        if Sub.armed:
            Sub.armed = False
            self.__init__(second, Rec, trg_key=True)
        return line
t = Sub.__new__(Sub)
print(outcome(lambda: t.__init__(first, Rec, trg_key=True)))
print(sorted(r.line for r in t), [len(d) for d in t.trg_field_record_dicts])
""", ["RuntimeError: table changed during loading", SECOND_RECORDS + " [1, 1]"]),
}


@pytest.mark.parametrize("case", list(REENTRANT_CASES))
def test_reentrant_calls_during_a_step(run_reentrant, case):
    code, expected = REENTRANT_CASES[case]
    assert run_reentrant(code) == expected

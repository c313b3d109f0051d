"""Call-site capture of vak.common.logging: the source caches, the call lookup
and the argument scanner, reached through the module's C-level table exactly
as another extension module would bind them."""

import ctypes
import linecache
import logging
import sys
import types
from ctypes import POINTER, PYFUNCTYPE, Structure, c_char_p, c_int32, c_uint32, c_void_p, py_object

import pytest

from vak.common import logging as vlog


# --- binding the C-level functions -------------------------------------------------

class SourceOpts(Structure):
    _fields_ = [("n", c_int32), ("fallback", py_object), ("frame", py_object)]


class ParseOpts(Structure):
    _fields_ = [("n", c_int32), ("offset", c_uint32), ("depth", c_uint32)]


_capsule_name = ctypes.pythonapi.PyCapsule_GetName
_capsule_name.restype = c_char_p
_capsule_name.argtypes = [py_object]
_capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_capsule_pointer.restype = c_void_p
_capsule_pointer.argtypes = [py_object, c_char_p]
_decref = ctypes.pythonapi.Py_DecRef
_decref.argtypes = [c_void_p]

SOURCE_SIG = "PyObject *(PyObject *, uint32_t, struct vak_logging_source_opts *)"
SIGNATURES = {
    "_get_cached_line": SOURCE_SIG,
    "_get_cached_calls": SOURCE_SIG,
    "_get_call_key": "PyObject *(PyObject *)",
    "_seek_args": SOURCE_SIG,
    "_parse_args": "PyObject *(PyObject *, PyObject *, struct vak_logging_parse_opts *)",
    "_seek_str": "PyObject *(PyObject *, uint32_t)",
}
ARGTYPES = {
    "_get_cached_line": [py_object, c_uint32, POINTER(SourceOpts)],
    "_get_cached_calls": [py_object, c_uint32, POINTER(SourceOpts)],
    "_get_call_key": [py_object],
    "_seek_args": [py_object, c_uint32, POINTER(SourceOpts)],
    "_parse_args": [py_object, py_object, POINTER(ParseOpts)],
    "_seek_str": [py_object, c_uint32],
}


def _bind(name):
    capsule = vlog.__capi__[name]
    # Errors come back as NULL with the interpreter's error set, which
    # PYFUNCTYPE raises; a result is a new reference that we take over.
    raw = PYFUNCTYPE(c_void_p, *ARGTYPES[name])(_capsule_pointer(capsule, SIGNATURES[name].encode()))

    def call(*args):
        address = raw(*args)
        result = ctypes.cast(address, py_object).value
        _decref(address)
        return result

    return call


def _source_opts(optional):
    return ctypes.pointer(SourceOpts(len(optional), *optional)) if optional else None


def get_cached_line(path, lineno, *optional):
    return _bind("_get_cached_line")(path, lineno, _source_opts(optional))


def get_cached_calls(path, lineno, *optional):
    return _bind("_get_cached_calls")(path, lineno, _source_opts(optional))


def seek_args(path, lineno, *optional):
    return _bind("_seek_args")(path, lineno, _source_opts(optional))


def get_call_key(call):
    return _bind("_get_call_key")(call)


def parse_args(buf, feeder, *optional):
    opts = ctypes.pointer(ParseOpts(len(optional), *optional)) if optional else None
    return _bind("_parse_args")(buf, feeder, opts)


def seek_str(buf, offset):
    return _bind("_seek_str")(buf, offset)


@pytest.fixture
def source(tmp_path):
    """Writes a source file (bytes kept exactly as given) and returns its path."""
    counter = iter(range(1000))

    def write(text):
        path = tmp_path / f"src{next(counter)}.py"
        path.write_bytes(text.encode("utf-8"))
        return str(path)

    return write


def test_capi_table_publishes_six_functions_under_their_signature_texts():
    published = {name: _capsule_name(capsule).decode() for name, capsule in vlog.__capi__.items()}
    for name, signature in SIGNATURES.items():
        assert published[name] == signature


# --- the argument scanner ----------------------------------------------------------

# (source, argument texts): the call starts at the column where dprint begins.
WORKED_EXAMPLES = [
    ("x = dprint(a, b)\n", ["a", " b"]),
    ("dprint(f(x, y), 'a, b')\n", ["f(x, y)", " 'a, b'"]),
    ("dprint(a  +   b)\n", ["a + b"]),
    ("dprint(alpha,\n       beta)\n", ["alpha", " beta"]),
    ("dprint(f(a,\n         b), c)\n", ["f(a, b)", " c"]),
    ("dprint([1, 2])\n", ["[1", " 2]"]),
    ("dprint (x)\n", ["x", " "]),
    ("dprint('it\\'s')\n", ["'it\\'s'"]),
    ("dprint()\n", []),
    ("dprint(x,)\n", ["x"]),
    ("dprint(a, )\n", ["a", " "]),
    ("dprint(x)  # note\n", ["x"]),
]


@pytest.mark.parametrize("text, expected", WORKED_EXAMPLES)
def test_seek_args_gives_the_argument_texts_of_the_worked_examples(source, text, expected):
    assert seek_args(source(text), 1) == expected


@pytest.mark.parametrize(
    "text, lineno, expected",
    [
        # leftmost call on the line wins: print(...) is scanned, its argument is the inner call
        ("print(dprint(x))\n", 1, ["dprint(x)"]),
        # a chained call: the first parenthesised group after the start
        ("get(name).debug_print(x)\n", 1, ["name"]),
        # the call's column is a UTF-8 byte offset; text before it is not ASCII
        ('s = "ñandú"; f(a, b)\n', 1, ["a", " b"]),
        ('s = "日本語€"; dprint(len(s))\n', 1, ["len(s)"]),
        ('s = "😀😀"; g("😀", x)\n', 1, ['"😀"', " x"]),
        # a line with no call start, between two calls: the call before it is used
        ("dprint(a,\n  b)\nz = 1\nfoo(c)\n", 3, ["a", " b"]),
        # tabs are ordinary characters; only spaces collapse
        ("dprint(a +\t\tb)\n", 1, ["a +\t\tb"]),
        # triple-quoted literal: closes only at three quotes, commas inside kept
        ('dprint("""a, "b", c""", d)\n', 1, ['"""a, "b", c"""', " d"]),
        # a comment inside a call spanning lines becomes part of an argument
        ("dprint(a,  # why\n       b)\n", 1, ["a", " # why b"]),
        # string literal not closed on its line (continues with a backslash)
        ('dprint("abc\\\ndef")\n', 1, ['"abc\\\n']),
    ],
)
def test_seek_args_call_lookup_and_scanning(source, text, lineno, expected):
    assert seek_args(source(text), lineno) == expected


def test_seek_args_on_an_unfinished_last_line(source, caplog):
    # The two caches read their sources independently, so the line cache can
    # end inside a call the parser saw closed (a file that changed between
    # the two readings). A last line without a line end stops the scan with
    # what it found; one with a line end asks for a line that is not there.
    with_end = source("dprint(a, f(b,\n c))\n")
    vlog._cached_lines[with_end] = ["dprint(a, f(b,\n"]
    without_end = source("dprint(a, f(b,\n c))\n")
    vlog._cached_lines[without_end] = ["dprint(a, f(b, c"]
    with caplog.at_level(logging.ERROR, logger="vak.common.logging"):
        assert seek_args(without_end, 1) == ["a", " f(b, c"]
        assert caplog.records == []
        assert seek_args(with_end, 1, "fb") == "fb"
    assert [r.exc_info[0] for r in caplog.records] == [StopIteration]


@pytest.mark.parametrize(
    "buf, offset, expected",
    [
        ('"abc", x', 0, ('"abc"', 4)),
        ("x = 'a'", 4, ("'a'", 6)),
        ("abc", 0, ("", 0)),
        ("abc", 10, ("", 10)),
        ("'it\\'s' + y", 0, ("'it\\'s'", 6)),
        ('"""a"b""" + c', 0, ('"""a"b"""', 8)),
        ("'''x''", 0, ("'''x''", 6)),  # never closed: runs to the end
        ("'abc\n", 0, ("'abc\n", 5)),
        ("'ab\\", 0, ("'ab\\", 4)),  # escape at the very end
        ("'é€😀'", 0, ("'é€😀'", 4)),
    ],
)
def test_seek_str(buf, offset, expected):
    assert seek_str(buf, offset) == expected


@pytest.mark.parametrize("buf", [None, b"'a'", 5])
def test_seek_str_refuses_a_buffer_that_is_not_text(buf):
    with pytest.raises(TypeError):
        seek_str(buf, 0)


@pytest.mark.parametrize(
    "buf, lines, optional, expected",
    [
        # depth 0 reports the index of the opening parenthesis it stopped at
        ("f(a, (b, c)) + 1", [], (), (["a", " (b, c)"], 1)),
        ("xx f(a)", [], (3,), (["a"], 4)),
        # depth 1 from the start: the caller is already inside the parentheses
        ("a, b) + c", [], (0, 1), (["a", " b"], 4)),
        # deeper: one text, up to and including the closing parenthesis
        ("a, (b)) tail", [], (0, 2), ("a, (b))", 6)),
        ("a, b", [], (0, 3), ("a, b", 4)),  # buffer ran out
        # a line pulled in at a nested level is seen by the enclosing level
        ("f(g(a,\n", ["  b), c)\n"], (), (["g(a, b)", " c"], 1)),
        # brackets and braces do not nest
        ("f({1: 2, 3: 4})", [], (), (["{1: 2", " 3: 4}"], 1)),
        # at depth 0 only spaces, commas and literals before '(' are kept
        ("'s' , f(x)", [], (), (["x", "'s' , "], 7)),
    ],
)
def test_parse_args(buf, lines, optional, expected):
    assert parse_args(buf, iter(lines), *optional) == expected


@pytest.mark.parametrize(
    "buf, feeder, error, message",
    [
        ("a) b", iter([]), Exception, "parse error, unexpected depth"),
        ("f(a,\n", iter([]), StopIteration, None),
        ("f(a,\n", iter([5]), TypeError, None),
        ("f(a,\n", ["b)"], TypeError, "not an iterator"),
        (b"f(a)", iter([]), TypeError, None),
        ("(" * 100000, iter([]), RecursionError, None),
    ],
)
def test_parse_args_failures(buf, feeder, error, message):
    with pytest.raises(error) as caught:
        parse_args(buf, feeder)
    assert type(caught.value) is error
    if message:
        assert message in str(caught.value)


# --- _get_feeder ---------------------------------------------------------------------

@pytest.mark.parametrize(
    "lineno, expected",
    [(1, ["a", "b", "c"]), (2, ["b", "c"]), (3, ["c"]), (4, []), (9, [])],
)
def test_get_feeder_yields_from_the_given_line_to_the_end(lineno, expected):
    assert list(vlog._get_feeder(["a", "b", "c"], lineno)) == expected
    assert list(vlog._get_feeder(lines=["a", "b", "c"], lineno=lineno)) == expected


def test_get_feeder_fixes_its_range_at_the_first_item():
    lines = ["a", "b"]
    feeder = vlog._get_feeder(lines, 1)
    lines.append("c")  # before the first item: counted
    assert next(feeder) == "a"
    lines.append("d")  # after: not counted
    assert list(feeder) == ["b", "c"]


def test_get_feeder_is_lazy_and_checks_its_arguments():
    feeder = vlog._get_feeder(None, 1)  # nothing is evaluated yet
    with pytest.raises(TypeError):
        next(feeder)
    with pytest.raises(TypeError):
        vlog._get_feeder(["a"])


# --- the source caches -------------------------------------------------------------

def test_get_cached_line_serves_the_first_reading(source):
    path = source("one\ntwo\nthree")
    assert get_cached_line(path, 1) == "one\n"
    assert get_cached_line(path, 3) == "three"
    with open(path, "w") as f:
        f.write("changed\n")
    assert get_cached_line(path, 2) == "two\n"
    assert vlog._cached_lines[path] == ["one\n", "two\n", "three"]


@pytest.mark.parametrize("lineno", [0, 4, 2**32 - 1])
def test_get_cached_line_out_of_range_gives_fallback(source, lineno):
    path = source("a\nb\nc\n")
    assert get_cached_line(path, lineno) is None
    assert get_cached_line(path, lineno, "fb") == "fb"


def test_get_cached_line_without_file_or_frame_gives_fallback_and_stores_nothing(tmp_path):
    missing = str(tmp_path / "missing.py")
    assert get_cached_line(missing, 1, "fb") == "fb"
    assert get_cached_line(missing, 1, "fb", None) == "fb"
    assert missing not in vlog._cached_lines


class _Path:
    """A path whose hashing raises the given exception."""

    def __init__(self, error):
        self.error = error

    def __hash__(self):
        raise self.error


@pytest.mark.parametrize("error", [ValueError("boom"), OSError("disk"), RecursionError()])
def test_get_cached_line_turns_ordinary_failures_into_fallback(error):
    assert get_cached_line(_Path(error), 1, "fb") == "fb"


@pytest.mark.parametrize("error", [KeyboardInterrupt, SystemExit])
@pytest.mark.parametrize("function", [get_cached_line, seek_args])
def test_interrupts_and_exit_requests_pass_through(function, error):
    with pytest.raises(error):
        function(_Path(error()), 1, "fb")


def _frames_of(code_text, path):
    """Runs code registered under a path that does not exist on disk (as an
    interactive shell would) and returns the frames it captured."""
    linecache.cache[path] = (len(code_text), None, code_text.splitlines(True), path)
    namespace = {"sys": sys}
    exec(compile(code_text, path, "exec"), namespace)
    return namespace


MODULE_CODE = (
    "x = 1\n"
    "top = sys._getframe()\n"
    "def inner():\n"
    "    return sys._getframe()\n"
    "fun = inner()\n"
)


def test_frame_source_serves_a_path_that_is_not_a_file(tmp_path):
    path = str(tmp_path / "shell-input-1")
    frames = _frames_of(MODULE_CODE, path)
    # module level: the whole module, numbered as the caller's lines
    assert get_cached_line(path, 2, None, frames["top"]) == "top = sys._getframe()\n"
    call = get_cached_calls(path, 5, None, frames["top"])
    assert (call.lineno, call.col_offset) == (5, 6)
    assert seek_args(path, 2, None, frames["top"]) == []

    # inside a function: the function's block, numbered from its own first line
    inner = str(tmp_path / "shell-input-2")
    frames = _frames_of(MODULE_CODE, inner)
    assert get_cached_line(inner, 1, None, frames["fun"]) == "def inner():\n"
    assert get_cached_line(inner, 3, "fb", frames["fun"]) == "fb"


def test_get_cached_calls_picks_the_call_of_the_line(source):
    path = source(
        "a = f(x)(y)\n"     # 1: enclosing call before the one starting at the same place
        "b = 2\n"           # 2: no call
        "print(g(1),\n"     # 3
        "      h(2))\n"     # 4: h starts here, but print's args continue
        "c = 3\n"           # 5: after the last call
    )
    first = get_cached_calls(path, 1)
    assert (first.lineno, first.col_offset) == (1, 4)
    assert first.func.__class__.__name__ == "Call"  # f(x)(y), not f(x)
    # line 2: the last call in sort order before it, the inner f(x)
    assert get_cached_calls(path, 2).func.id == "f"
    assert get_cached_calls(path, 3).func.id == "print"
    assert get_cached_calls(path, 4).func.id == "h"
    assert get_cached_calls(path, 5, "fb") == "fb"
    assert get_cached_calls(path, 0, "fb") == "fb"
    keys = [get_call_key(call) for call in vlog._cached_calls[path]]
    assert keys == sorted(keys) and len(keys) == 5


def test_get_cached_calls_failures_store_nothing(source, tmp_path):
    with pytest.raises(SyntaxError):
        get_cached_calls(source("def (:\n"), 1)
    missing = str(tmp_path / "missing.py")
    with pytest.raises(OSError):
        get_cached_calls(missing, 1, "fb")
    assert missing not in vlog._cached_calls


def test_get_call_key():
    assert get_call_key(types.SimpleNamespace(lineno=3, col_offset=7)) == (3, 7)
    with pytest.raises(AttributeError):
        get_call_key(types.SimpleNamespace(lineno=3))


@pytest.mark.parametrize(
    "text, lineno, planted_calls, error",
    [
        ("x = 1\n", 1, None, AttributeError),  # no call: the fallback has no lineno
        ("f(a)\nz = 1\n", 2, None, AttributeError),  # after the last call
        ("f(a))\n", 1, [types.SimpleNamespace(lineno=1, col_offset=3)], Exception),
        ("def (:\n", 1, None, SyntaxError),
    ],
)
def test_seek_args_logs_ordinary_failures_and_gives_fallback(source, caplog, text, lineno,
                                                             planted_calls, error):
    path = source(text)
    if planted_calls is not None:
        vlog._cached_calls[path] = planted_calls
    with caplog.at_level(logging.ERROR, logger="vak.common.logging"):
        assert seek_args(path, lineno) is None
        assert seek_args(path, lineno, "fb") == "fb"
    assert len(caplog.records) == 2
    for record in caplog.records:
        assert record.name == "vak.common.logging" and record.levelno == logging.ERROR
        assert record.exc_info[0] is error
        assert record.msg is record.exc_info[1]
    if planted_calls is not None:
        assert str(caplog.records[0].msg) == "parse error, unexpected depth"


def test_seek_args_without_file_or_frame_logs_and_gives_fallback(tmp_path, caplog):
    with caplog.at_level(logging.ERROR, logger="vak.common.logging"):
        assert seek_args(str(tmp_path / "gone.py"), 1, "fb") == "fb"
    assert [r.exc_info[0] for r in caplog.records] == [OSError]

"""Text that the package writes to standard output, or to a caller's text stream, is written all,
or the write fails.

Under `python -u` (or PYTHONUNBUFFERED) sys.stdout is the interpreter's text layer straight over a
raw FileIO, whose write() may take a part of what it is given (a file size limit, a nearly full
disk, a pipe write cut short by a signal) and return the count, which the text layer drops. The
help of every command, the lines of fullpath and detect-langcode, the launcher's --help, the
separator lines of calcTreeEditDistance and the rule tools' writes to a caller's stream must
never end with status 0 (or return) with a part of their text lost."""

import io
import os
import subprocess
import sys

import pytest

import vak.__main__ as launcher
from raw_streams import Trickle, file_size_limit, read_while_signalling
from vak.commands import detect_langcode, fullpath
from vak.data_structs import trees
from vak.smt.trans_models import filter as rule_filter
from vak.smt.trans_models import glue_rulegen, records, rule_convert

LIMIT = 100  # bytes the output file may grow to: less than every output below


def clean_env():
    env = {key: value for key, value in os.environ.items()
           if key not in ("VAK_DEBUG", "DEBUG", "VAK_QUIET", "QUIET", "VAK_COLOR", "COLOR")}
    env["VAK_COLOR"] = "0"
    return env


def flat_tree(label, leaves):
    return "(r " + " ".join("(%s)" % label for _ in range(leaves)) + ")"


SEPARATOR = "-" * 23 + "\n"


TREES_CALL = ("from vak.data_structs import trees\n"
              "trees.calcTreeEditDistance(%r, %r)\n" % (flat_tree("a", 30), flat_tree("b", 30)))
FULLPATH_SCRIPT = ("import sys; sys.argv = ['/usr/bin/vak-fullpath', '/' + 'x' * 300]\n"
                   "from vak.commands import fullpath; fullpath.main()\n")

# (arguments of the interpreter, program named in the error line or None for a call that raises,
#  what the output starts with)
CUT_SHORT_BY_A_FILE_SIZE_LIMIT = {
    **{name + " -h": (["-m", "vak", name, "-h"], "python -m vak " + name, "usage: ")
       for name in sorted(launcher.COMMANDS)},
    "python -m vak --help": (["-m", "vak", "--help"], "python -m vak", launcher._help()),
    "fullpath": (["-m", "vak", "fullpath", "/" + "x" * 300], "python -m vak fullpath", "/" + "x" * 300),
    "detect-langcode": (["-m", "vak", "detect-langcode"] + ["a.en"] * 100, "python -m vak detect-langcode",
                        "en " * 100),
    "vak-fullpath": (["-c", FULLPATH_SCRIPT], "vak-fullpath", "/" + "x" * 300),
    "calcTreeEditDistance": (["-c", TREES_CALL], None, SEPARATOR * 40),
}


@pytest.mark.parametrize("unbuffered", ["-u", "PYTHONUNBUFFERED"])
@pytest.mark.parametrize("case", list(CUT_SHORT_BY_A_FILE_SIZE_LIMIT))
def test_text_cut_short_by_a_file_size_limit_is_an_error(tmp_path, case, unbuffered):
    # As on a disk with room for LIMIT bytes: the write takes LIMIT bytes and says so, the next one
    # fails with EFBIG. Taking the first count for the whole ended with status 0.
    args, program, start = CUT_SHORT_BY_A_FILE_SIZE_LIMIT[case]
    env = clean_env()
    flags = []
    if unbuffered == "-u":
        flags = ["-u"]
    else:
        env["PYTHONUNBUFFERED"] = "1"
    with open(tmp_path / "out", "wb") as out:
        done = subprocess.run([sys.executable, *flags, *args], stdout=out, stderr=subprocess.PIPE, env=env,
                              cwd=str(tmp_path), timeout=120, text=True, preexec_fn=file_size_limit(LIMIT))
    if program is None:
        assert done.returncode == 1, done.stderr
        assert done.stderr.splitlines()[-1] == "OSError: [Errno 27] File too large", done.stderr
    else:
        assert (done.returncode, done.stderr) == (1, program + ": write error: File too large\n")
    written = (tmp_path / "out").read_bytes()
    assert len(written) == LIMIT and written.startswith(start.encode()[:LIMIT])


# Each writer as a child runs it, with a handler for SIGUSR1; its whole output.
PIPE_WRITERS = {
    "fullpath": ("from vak.commands import fullpath\n"
                 "sys.argv = ['vak-fullpath'] + ['/' + 'x' * 1000] * 300\n"
                 "fullpath.main()\n",
                 " ".join(["/" + "x" * 1000] * 300) + "\n"),
    "detect-langcode": ("from vak.commands import detect_langcode\n"
                        "detect_langcode.printLangCodeList(['a.en'] * 100000)\n",
                        " ".join(["en"] * 100000) + "\n"),
    "calcTreeEditDistance": ("from vak.data_structs import trees\n"
                             "trees.calcTreeEditDistance(%r, %r)\n" % (flat_tree("a", 60), flat_tree("b", 60)),
                             SEPARATOR * (1 + 4 * 61 * 61)),
}


@pytest.mark.parametrize("writer", list(PIPE_WRITERS))
def test_text_under_u_is_written_all_to_a_pipe_that_signals_interrupt(tmp_path, writer):
    # A signal that lands while a write to a pipe waits for its reader ends the write early, with
    # the count of what went through. The reader here reads slowly while signals keep coming.
    code, expected = PIPE_WRITERS[writer]
    data = read_while_signalling(code, cwd=str(tmp_path), env=clean_env())
    expected = expected.encode()
    # Not compared by pytest's own report, whose diff of texts this long takes minutes.
    same = data == expected
    first_difference = next((k for k, (a, b) in enumerate(zip(data, expected)) if a != b),
                            min(len(data), len(expected)))
    assert same, "%d bytes of %d written, the first difference at %d" % (len(data), len(expected), first_difference)


class Collect(io.BufferedIOBase):
    """A stream that takes all it is given, and no raw one: what the text layer alone writes.
    Neither it nor Trickle can seek, so a layer over either starts in the same state."""

    def __init__(self):
        self.data = io.BytesIO()

    def writable(self):
        return True

    def write(self, b):
        return self.data.write(b)


FILTER_LINES = ["%s ||| t ||| p=1 ||| 2 2 2 ||| 0-0\n" % src for src in ("a", "b", "b c")]
CONVERT_LINES = ['S ( x0:NP "t" ) ||| x0 "u" ||| 1 ||| 0-1\n', "a ||| b ||| 1 ||| 0-0\n"]
GLUE_LINES = ["%s ||| t ||| p=1 ||| 1 1 1 ||| 0-0\n" % src for src in ('"a" @ NN', "x0 x1 @ VP", '"a" "b" @ NP')]


def with_stdout(call):
    def run(stream, monkeypatch):
        monkeypatch.setattr(sys, "stdout", stream)
        call()
    return run


# Each call writes text to the stream it is given: as sys.stdout, or as the caller's output.
CALLS = {
    "printFullPathList": with_stdout(lambda: fullpath.printFullPathList(["/é" * 40, "/x"])),
    "printLangCodeList": with_stdout(lambda: detect_langcode.printLangCodeList(["a.en", "b.ja"] * 20)),
    "calcTreeEditDistance": with_stdout(lambda: trees.calcTreeEditDistance(flat_tree("a", 5), flat_tree("b", 5))),
    "help of -h": with_stdout(lambda: pytest.raises(SystemExit, fullpath.cmdFullPath, ["-h"])),
    "filterTable": lambda stream, monkeypatch: rule_filter.filterTable(list(FILTER_LINES), stream, [], 0,
                                                                       records.TravatarRecord),
    "convertTravatarExtract": lambda stream, monkeypatch: rule_convert.convertTravatarExtract(
        list(CONVERT_LINES), stream),
    "glueRulegen": lambda stream, monkeypatch: glue_rulegen.glueRulegen(list(GLUE_LINES), stream),
}


class Kept(io.StringIO):
    def close(self):  # the rule tools close their output: its text stays readable
        pass


def expected_text(call, monkeypatch):
    stream = Kept()
    with monkeypatch.context() as patch:
        call(stream, patch)
    assert stream.getvalue()
    return stream.getvalue()


def text_layer(raw, monkeypatch, encoding="utf-8", errors="strict"):
    """sys.stdout as the interpreter makes it under -u: a text layer straight over a raw stream,
    standing in for the interpreter's own standard output."""
    layer = io.TextIOWrapper(raw, encoding=encoding, errors=errors, write_through=True)
    monkeypatch.setattr(sys, "__stdout__", layer)
    return layer


@pytest.mark.parametrize("most", [1, 7, 4096])
@pytest.mark.parametrize("call", list(CALLS))
def test_text_layer_over_a_raw_stream_gets_all_of_the_text(monkeypatch, call, most):
    expected = expected_text(CALLS[call], monkeypatch)
    raw = Trickle(most)
    CALLS[call](text_layer(raw, monkeypatch), monkeypatch)
    assert raw.data.getvalue().decode() == expected


@pytest.mark.parametrize(
    "then, error, message",
    [
        (None, BlockingIOError, "write could not complete without blocking"),
        (0, OSError, "write\\(\\) returned 0 for .* bytes: the output took none of them"),
    ],
    ids=["would block", "took nothing"],
)
@pytest.mark.parametrize("call", list(CALLS))
def test_text_layer_over_a_raw_stream_that_stops_taking_raises(monkeypatch, call, then, error, message):
    expected = expected_text(CALLS[call], monkeypatch)
    raw = Trickle(5, writes=2, then=then)
    with pytest.raises(error, match=message):
        CALLS[call](text_layer(raw, monkeypatch), monkeypatch)
    assert raw.data.getvalue() == expected.encode()[:10]


@pytest.mark.parametrize(
    "encoding, before",
    [
        ("utf-8", "é"),
        ("latin-1", "é"),
        ("cp1252", "é"),
        ("utf-16", "x"),  # a byte order mark is the layer's to write (none before each write)
        ("utf-32", ""),
        ("utf-8-sig", "x"),
        ("iso2022_jp", "日本"),  # the caller's text leaves a shift state open
    ],
)
def test_text_layer_over_a_raw_stream_gets_the_bytes_the_layer_makes(monkeypatch, encoding, before):
    def run(layer):
        monkeypatch.setattr(sys, "stdout", layer)
        if before:
            layer.write(before)
        fullpath.printFullPathList(["/dé", "/x"])
        detect_langcode.printLangCodeList(["a.en"])
        layer.flush()

    buffered = Collect()
    run(text_layer(buffered, monkeypatch, encoding, "backslashreplace"))
    raw = Trickle(1 << 20)
    run(text_layer(raw, monkeypatch, encoding, "backslashreplace"))
    assert raw.data.getvalue() == buffered.data.getvalue()


def test_help_of_the_launcher_to_a_raw_stream_that_takes_little(monkeypatch):
    raw = Trickle(3)
    monkeypatch.setattr(sys, "stdout", text_layer(raw, monkeypatch))
    assert launcher.main(["--help"]) == 0
    assert raw.data.getvalue().decode() == launcher._help() + "\n"


@pytest.mark.parametrize(
    "call",
    [
        lambda output: rule_filter.saveRecords(output, [], 0),
        lambda output: rule_convert.convertTravatarExtract([], output),
        lambda output: glue_rulegen.glueRulegen([], output),
    ],
    ids=["saveRecords", "convertTravatarExtract", "glueRulegen"],
)
def test_an_output_without_write_is_refused_also_with_nothing_to_write(call):
    with pytest.raises(AttributeError, match="has no attribute 'write'"):
        call(object())


@pytest.mark.parametrize("call", ["printFullPathList", "filterTable"])
def test_a_text_layer_of_the_program_keeps_its_line_ends(monkeypatch, call):
    # Not a standard stream: the program's layer may translate line ends, so
    # it writes the text itself.
    raw = Trickle(1 << 20)
    layer = io.TextIOWrapper(raw, encoding="utf-8", newline="\r\n", write_through=True)
    CALLS[call](layer, monkeypatch)
    if not layer.closed:  # the rule tools close their output
        layer.flush()
    expected = expected_text(CALLS[call], monkeypatch)
    assert raw.data.getvalue().decode() == expected.replace("\n", "\r\n")

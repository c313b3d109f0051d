"""Reading in large blocks: lines that straddle the blocks of a big input,
and the line ends each reader accepts, give what the line-by-line loops
give; the commands are reachable through `python -m vak` and console
scripts."""

import gzip
import os
import re
import subprocess
import sys

import pytest

from rule_tools_helpers import Sink, error_lines, run_vak

from vak.common import progress
from vak.smt.trans_models import filter as rule_filter
from vak.smt.trans_models import glue_rulegen, records, rule_convert


def big_lines(count, ending):
    """Rules of varying lengths (some longer than a whole block), grouped by source."""
    lines = []
    for i in range(count):
        pad = "w" * ((i * 7919) % 300) if i != count // 2 else "v" * (3 << 20)
        src = 'x0:NP "s%d" @ L%d' % (i // 3, i % 5)
        lines.append('%s ||| "t%d%s" x0:NP ||| egfp=0.%d p=1 ||| %d 4 4 ||| 0-0 1-1%s'
                     % (src, i, pad, i % 9, 1 + i % 3, ending(i)))
    return lines


def test_filter_blocks_match_the_record_loop(tmp_path):
    lines = big_lines(30000, lambda i: "\n")
    src = tmp_path / "big.txt"
    src.write_text("".join(lines)[:-1])  # the last line without its line end
    assert os.path.getsize(src) > 3 * (1 << 20)
    rule_filter.filterTravatarTable(str(src), str(tmp_path / "out.txt"), ["c.c > 1"], 2)
    sink = Sink()
    rule_filter.filterTable(lines, sink, ["c.c > 1"], 2, records.TravatarRecord)
    assert (tmp_path / "out.txt").read_text() == sink.getvalue()


@pytest.mark.parametrize("compressed", [False, True])
def test_converter_and_glue_blocks_with_every_line_end(tmp_path, compressed):
    endings = ["\n", "\r\n", "\r"]
    lines = big_lines(30000, lambda i: endings[i % 3])
    src = tmp_path / ("big.gz" if compressed else "big.txt")
    with (gzip.open if compressed else open)(src, "wb") as f:
        f.write("".join(lines).encode("utf-8"))
    text_lines = [line.rstrip("\r\n") + "\n" for line in lines]
    # Extracted rules of the same sizes: source, target, count, alignment.
    extract = []
    for i, line in enumerate(text_lines):
        fields = line.rstrip("\n").split(" ||| ")
        extract.append(" ||| ".join([fields[0], fields[1], "1", fields[4]]) + "\n")
    extract_path = tmp_path / ("extract.gz" if compressed else "extract.txt")
    with (gzip.open if compressed else open)(extract_path, "wb") as f:
        f.write("".join(line[:-1] + endings[i % 3] for i, line in enumerate(extract)).encode("utf-8"))

    rule_convert.convertTravatarExtract(str(extract_path), str(tmp_path / "out.txt"), reverse=True)
    sink = Sink()
    rule_convert.convertTravatarExtract(extract, sink, reverse=True)
    assert (tmp_path / "out.txt").read_text() == sink.getvalue()
    assert sink.getvalue().count("\n") == 30000

    glue_rulegen.glueRulegen(str(src), str(tmp_path / "glue.txt"))
    sink = Sink()
    glue_rulegen.glueRulegen(text_lines, sink)
    assert (tmp_path / "glue.txt").read_text() == sink.getvalue()
    assert sink.getvalue().count(" @ S ||| x0:L") == 5


def test_strict_gzip_text_refuses_undecodable_bytes(tmp_path):
    # files.open(path, "rt") reads gzip text strictly and plain text with
    # backslash escapes; the block reader keeps both behaviours.
    raw = b'"caf\xe9" ||| t ||| 1 ||| 0-0\n'
    plain = tmp_path / "in.txt"
    plain.write_bytes(raw)
    rule_convert.convertTravatarExtract(str(plain), str(tmp_path / "out.txt"))
    assert (tmp_path / "out.txt").read_text() == '"caf\\xe9" ||| t ||| 1 ||| 0-0\n'
    packed = tmp_path / "in.gz"
    with gzip.open(packed, "wb") as f:
        f.write(raw)
    with pytest.raises(UnicodeDecodeError):
        rule_convert.convertTravatarExtract(str(packed), str(tmp_path / "out.txt"))


TRUNCATED = "Compressed file ended before the end-of-stream marker was reached"


def cut_gzip(path, lines):
    """`lines` gzip-compressed into `path`, cut off at a third of the stream."""
    data = gzip.compress("".join(lines).encode("utf-8"))
    path.write_bytes(data[: len(data) // 3])


def caught_output(run):
    """What `run` wrote before it failed, as it ends on a truncated gzip member."""
    sink = Sink()
    with pytest.raises(EOFError, match=TRUNCATED):
        run(sink)
    return sink.getvalue()


def extract_of(table_lines):
    """Extracted rules (source, target, count, alignment) of table lines."""
    extract = []
    for line in table_lines:
        fields = line.rstrip("\n").split(" ||| ")
        extract.append(" ||| ".join([fields[0], fields[1], "1", fields[4]]) + "\n")
    return extract


# Every line decoded before a gzip member breaks off is processed and written,
# as the line-by-line loops do (a block read must not drop what it decoded).
@pytest.mark.parametrize("tool", ["filter", "convert", "convert progress", "convert caller stream progress"])
def test_lines_before_a_truncation_are_written(tmp_path, tool):
    lines = big_lines(12000, lambda i: "\n")
    src = tmp_path / "cut.gz"
    out = tmp_path / "out.txt"
    if tool == "filter":
        cut_gzip(src, lines)
        expected = caught_output(lambda sink: rule_filter.filterTable(
            progress.view(str(src)), sink, ["c.c > 1"], 2, records.TravatarRecord))
        with pytest.raises(EOFError, match=TRUNCATED):
            rule_filter.filterTravatarTable(str(src), str(out), ["c.c > 1"], 2)
        command = ["filter", src, out, "c.c > 1", "-n", "2"]
    else:
        cut_gzip(src, extract_of(lines))
        expected = caught_output(lambda sink: rule_convert.convertTravatarExtract(
            gzip.open(src, "rt", encoding="utf-8"), sink, reverse=True))
        if tool == "convert caller stream progress":
            got = caught_output(lambda sink: rule_convert.convertTravatarExtract(
                gzip.open(src, "rb"), sink, reverse=True, progress=True))
            assert got == expected
        with pytest.raises(EOFError, match=TRUNCATED):
            rule_convert.convertTravatarExtract(str(src), str(out), reverse=True, progress=tool != "convert")
        command = ["rule-convert", src, out, "--reverse"] + (["-p"] if tool != "convert" else [])
    assert expected.count("\n") > 1000
    assert out.read_text() == expected
    out.unlink()
    result = run_vak(command, tmp_path)
    assert result.returncode == 1
    # the place is that of the line the member broke off in
    assert re.search(r"\] file: %s, line: \d+: EOFError: %s$" % (re.escape(str(src)), TRUNCATED),
                     error_lines(result.stderr)[-1])
    assert out.read_text() == expected


# A table given as /dev/stdin through a pipe, plain or gzip, is read
# completely: the same output as from the file itself.
@pytest.mark.parametrize("compressed", [False, True])
@pytest.mark.parametrize("tool, options", [
    ("filter", ["c.c > 1", "-n", "2"]),
    ("rule-convert", ["--reverse"]),
    ("glue-rulegen", []),
])
def test_commands_read_a_pipe_completely(tmp_path, tool, options, compressed):
    lines = big_lines(3000, lambda i: "\n")
    if tool == "rule-convert":
        lines = extract_of(lines)
    data = "".join(lines).encode("utf-8")
    if compressed:
        data = gzip.compress(data)
    regular = tmp_path / ("table.gz" if compressed else "table.txt")
    regular.write_bytes(data)
    result = run_vak([tool, regular, tmp_path / "expected.txt", *options], tmp_path)
    assert result.returncode == 0, result.stderr
    expected = (tmp_path / "expected.txt").read_text()
    assert expected.count("\n") >= (7 if tool == "glue-rulegen" else 1000)
    result = run_vak([tool, "/dev/stdin", tmp_path / "out.txt", *options], tmp_path, stdin_bytes=data)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "out.txt").read_text() == expected


@pytest.mark.parametrize("command, target", [
    ("filter", "vak.smt.trans_models.filter:main"),
    ("rule-convert", "vak.smt.trans_models.rule_convert:main"),
    ("glue-rulegen", "vak.smt.trans_models.glue_rulegen:main"),
])
def test_launchers(command, target):
    import vak.__main__ as launcher

    assert launcher.COMMANDS[command] == target
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, "pyproject.toml"), encoding="utf-8") as f:
        assert 'vak-%s = "%s"\n' % (command, target) in f.read()


def bad_line_case(tool, count, bad_at):
    """Input lines of `tool` with a blank line near the start and a line that
    the tool refuses at index `bad_at`; with the error that line raises."""
    lines = big_lines(count, lambda i: "\n")
    if tool == "rule-convert":
        lines = extract_of(lines)
        bad = "a ||| b ||| 1 ||| 0-zz\n"
        try:
            records.getRevAlignSet({"0-zz"})
        except ValueError as error:
            expected = error
    else:
        bad = "a ||| b ||| egfp=zz ||| 1 1 1 ||| 0-0\n"
        expected = ValueError("could not convert string to float: 'zz'")
    lines[3] = "\n"
    lines[bad_at] = bad
    return lines, expected


def run_tool(tool, src, out, progress=False):
    if tool == "filter":
        rule_filter.filterTable(src, out, ["c.c > 0"], 0, records.TravatarRecord)
    elif tool == "rule-convert":
        rule_convert.convertTravatarExtract(src, out, reverse=True, progress=progress)
    else:
        glue_rulegen.glueRulegen(src, out, progress)


TOOLS = ["filter", "rule-convert", "glue-rulegen"]


# A bad line deep in a table read in blocks: the command names the file and
# the line (counted from 1, blank lines included) before the error.
@pytest.mark.parametrize("compressed", [False, True], ids=["plain", "gzip"])
@pytest.mark.parametrize("tool", TOOLS)
def test_command_names_the_bad_line(tmp_path, tool, compressed):
    lines, expected = bad_line_case(tool, 20000, 15000)
    src = tmp_path / ("table.gz" if compressed else "table.txt")
    with (gzip.open if compressed else open)(src, "wt", encoding="utf-8") as f:
        f.writelines(lines)
    args = {"filter": ["c.c > 0"], "rule-convert": ["--reverse"], "glue-rulegen": []}[tool]
    result = run_vak([tool, src, tmp_path / "out.txt", *args], tmp_path)
    assert result.returncode == 1
    logged = error_lines(result.stderr)
    assert len(logged) == 1
    assert logged[0].endswith("] file: %s, line: 15001: %s: %s" % (src, type(expected).__name__, expected))


# Library callers get the error itself, its type and message unchanged, with
# the place as a note: the path or the open file's name, or only the line
# number for an input without a name.
# (The filter always reads through the progress view: no progress option.)
@pytest.mark.parametrize("tool, given", [(tool, given) for tool in TOOLS
                                         for given in ("path", "progress path", "open file", "list")
                                         if (tool, given) != ("filter", "progress path")])
def test_library_error_carries_the_place(tmp_path, tool, given):
    lines, expected = bad_line_case(tool, 50, 40)
    path = tmp_path / "table.txt"
    path.write_text("".join(lines), encoding="utf-8")
    progress_on = given == "progress path"
    if given == "list":
        src, place = lines, "line: 41"
    elif given == "open file":
        src = open(path, "rb" if tool == "filter" else "r", encoding=None if tool == "filter" else "utf-8")
        place = "file: %s, line: 41" % path
    else:
        src, place = str(path), "file: %s, line: 41" % path
    with pytest.raises(type(expected)) as caught:
        run_tool(tool, src, Sink(), progress=progress_on)
    if given == "open file":
        src.close()
    assert str(caught.value) == str(expected)
    assert caught.value.__notes__ == [place]


def test_missing_egfp_names_the_record_line(tmp_path):
    lines = ["a ||| b ||| egfp=-1 ||| 1 1 1 ||| 0-0\n", "\n", "a ||| c ||| p=1 ||| 1 1 1 ||| 0-0\n",
             "b ||| c ||| egfp=-1 ||| 1 1 1 ||| 0-0\n"]
    src = tmp_path / "table.txt"
    src.write_text("".join(lines))
    for source, place in ((str(src), "file: %s, line: 3" % src), (lines, "line: 3")):
        with pytest.raises(KeyError) as caught:
            rule_filter.filterTable(source, Sink(), [], 1, records.TravatarRecord)
        assert caught.value.__notes__ == [place]
    result = run_vak(["filter", src, tmp_path / "out.txt", "c.c > 0", "-n", "1"], tmp_path)
    assert result.returncode == 1
    assert error_lines(result.stderr)[0].endswith("] file: %s, line: 3: KeyError: 'egfp'" % src)


# A Ctrl-C can land anywhere in the interpreter's gzip writer, which is
# Python code: between compressing and writing, or before the checksum is
# updated. A profile hook sends SIGINT at the k-th zlib call the writer makes
# (k over the whole run, its close included); the output must still be a
# whole gzip file of a prefix of whole lines, and the interrupt must still
# end the run.
INTERRUPT_SCRIPT = r'''
import gzip, os, signal, sys, zlib
from vak.smt.trans_models import filter as rule_filter, glue_rulegen, records, rule_convert

tool = sys.argv[1]
lines = []
for i in range(40000):
    src = 'x0:NP "s%d" @ L%d' % (i // 3, i % (5 if tool != "glue" else 4000))
    lines.append('%s ||| "t%d%s" x0:NP ||| egfp=0.%d p=1 ||| %d 4 4 ||| 0-0 1-1\n'
                 % (src, i, "w" * (i % 50), i % 9, 1 + i % 3))
with open("table.txt", "w") as f:
    f.writelines(lines)
with open("extract.txt", "w") as f:
    for line in lines:
        fields = line.rstrip("\n").split(" ||| ")
        f.write(" ||| ".join([fields[0], fields[1], "1", fields[4]]) + "\n")

def run(out):
    if tool == "filter":
        rule_filter.filterTravatarTable("table.txt", out, ["c.c > 1"], 2)
    elif tool == "filter records":
        rule_filter.filterTable("table.txt", out, ["c.c > 1"], 2, type("R", (records.TravatarRecord,), {}))
    elif tool == "convert":
        rule_convert.convertTravatarExtract("extract.txt", out, reverse=True)
    else:
        glue_rulegen.glueRulegen("table.txt", out)

calls = [0, 0]
def hook(frame, event, arg):
    if event == "c_call" and frame.f_code.co_filename.endswith("gzip.py"):
        owner = getattr(arg, "__self__", None)
        if owner is zlib or type(owner).__module__ == "zlib":
            calls[0] += 1
            if calls[0] == calls[1]:
                os.kill(os.getpid(), signal.SIGINT)

sys.setprofile(hook)
run("full.gz")
sys.setprofile(None)
total = calls[0]
with gzip.open("full.gz", "rt") as f:
    full = f.read()
assert full.count("\n") > 100 and total > 3, total
for k in sorted({1, 2, 3, 4, 5, 7, total // 3, total // 2, total - 2, total - 1, total}):
    calls[:] = [0, k]
    sys.setprofile(hook)
    try:
        run("cut.gz")
        interrupted = False
    except KeyboardInterrupt:
        interrupted = True
    sys.setprofile(None)
    with gzip.open("cut.gz", "rt") as f:
        got = f.read()
    assert interrupted, k
    assert full.startswith(got) and got.endswith("\n") or not got, k
    # the interpreter's own handler is back in place
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
print("ok", total)
'''


@pytest.mark.parametrize("tool", ["filter", "filter records", "convert", "glue"])
def test_interrupted_gzip_output_is_whole(tmp_path, tool):
    env = {k: v for k, v in os.environ.items() if k not in ("VAK_DEBUG", "DEBUG", "VAK_COLOR", "COLOR")}
    env["VAK_QUIET"] = "1"
    done = subprocess.run([sys.executable, "-c", INTERRUPT_SCRIPT, tool], cwd=str(tmp_path), env=env,
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("ok")

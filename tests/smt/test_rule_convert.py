"""vak.smt.trans_models.rule_convert: field handling, the conversion steps
and their order, streams versus paths, and failures."""

import gzip
import io

import pytest

from rule_tools_helpers import Sink, error_lines, run_vak, table_lines

from vak.smt.trans_models import records
from vak.smt.trans_models import rule_convert

TREE_RULE = 'S ( x0:NP "t" ) ||| x0 "u" ||| 1 ||| 0-1'


def convert(lines, **options):
    sink = Sink()
    rule_convert.convertTravatarExtract(lines, sink, **options)
    assert sink.closed_by_callee
    return sink.getvalue()


@pytest.mark.parametrize(
    "line, options, expected",
    [
        ("a ||| b ||| 1", {}, ""),
        ("", {}, ""),
        ("a ||| b ||| 1 ||| 0-0", {}, "a ||| b ||| 1 ||| 0-0\n"),
        ("a  |||b ||| 1|||0-0", {}, "a ||| b ||| 1 ||| 0-0\n"),
        ("  a|||b|||1|||0-0 ||| f5|||  f6  \n", {}, "a ||| b ||| 1 ||| 0-0 ||| f5 ||| f6\n"),
        # renumbering happens whatever else is asked for
        ("x1 u x0 ||| x0 v x1 ||| 1 ||| 0-0", {}, "x0 u x1 ||| x1 v x0 ||| 1 ||| 0-0\n"),
        # reversal: sides swapped, points reversed, each once, in text order
        ("a ||| b ||| 5 ||| 0-1 2-0 ||| e5 ||| e6", {"reverse": True}, "b ||| a ||| 5 ||| 0-2 1-0 ||| e5 ||| e6\n"),
        ("a ||| b ||| 5 ||| 3-0 12-0", {"reverse": True}, "b ||| a ||| 5 ||| 0-12 0-3\n"),
        ("a ||| b ||| 5 ||| 0-1 0-1", {"reverse": True}, "b ||| a ||| 5 ||| 1-0\n"),
        ("a ||| b ||| 5 ||| 01-2", {"reverse": True}, "b ||| a ||| 5 ||| 2-1\n"),
        ("a ||| b ||| 5 |||", {"reverse": True}, "b ||| a ||| 5 ||| \n"),
        ("x0 u x1 ||| x1 v x0 ||| 1 ||| 0-0", {"reverse": True}, "x0 v x1 ||| x1 u x0 ||| 1 ||| 0-0\n"),
        # the unary filter looks at the source side as the steps before left it
        ("x0 x1 ||| x1 \"v\" x0 ||| 1 ||| 0-0", {"no_unary": True}, ""),
        ('x0 @ "a" ||| "v" ||| 1 ||| 0-0', {"no_unary": True}, ""),
        ('x0 "a" ||| x0 ||| 1 ||| 0-0', {"no_unary": True}, 'x0 "a" ||| x0 ||| 1 ||| 0-0\n'),
        ('x0 "a" ||| x0 ||| 1 ||| 0-0', {"no_unary": True, "reverse": True}, ""),
        ('x0 ||| x0 "v" ||| 1 ||| 0-0', {"no_unary": True, "reverse": True}, 'x0 "v" ||| x0 ||| 1 ||| 0-0\n'),
        (" ||| x1 ||| 1 ||| 0-0", {"no_unary": True}, ""),
        # flat sides are left alone by synchronisation
        ('x0:NP "a" ||| x0 "b" ||| 1 ||| 0-0', {"sync": "scfg"}, 'x0:NP "a" ||| x0 "b" ||| 1 ||| 0-0\n'),
        (TREE_RULE, {"sync": "scfg", "flatten": "scfg"}, 'x0:NP "t" @ S ||| x0:NP "u" @ S ||| 1 ||| 0-1\n'),
        (TREE_RULE, {"sync": "hiero", "flatten": "hiero"}, 'x0:X "t" @ X ||| x0:X "u" @ X ||| 1 ||| 0-1\n'),
        (TREE_RULE, {"sync": "scfg"}, 'S ( x0:NP "t" ) ||| x0:NP "u" @ S ||| 1 ||| 0-1\n'),
        (TREE_RULE, {"flatten": "scfg"}, 'x0:NP "t" @ S ||| x0 "u" ||| 1 ||| 0-1\n'),
        (TREE_RULE, {"sync": "scfg", "flatten": "scfg", "reverse": True},
         'x0:NP "u" @ S ||| x0:NP "t" @ S ||| 1 ||| 1-0\n'),
        (TREE_RULE, {"sync": "", "flatten": None}, TREE_RULE + "\n"),
        # the target side's tree labels the source side
        ('x0 "u" ||| S ( x0:NP "t" ) ||| 1 ||| 1-0', {"sync": "scfg"},
         'x0:NP "u" @ S ||| S ( x0:NP "t" ) ||| 1 ||| 1-0\n'),
    ],
)
def test_conversion(line, options, expected):
    assert convert([line], **options) == expected


def by_records(line, sync=None, flatten=None, reverse=False, no_unary=False):
    """The conversion steps written out with the records module's functions."""
    fields = [f.strip() for f in line.strip().split("|||")]
    if len(fields) <= 3:
        return ""
    src, trg = fields[0].split(" "), fields[1].split(" ")
    if sync:
        src, trg = records.syncTags(src, trg, sync)
        trg, src = records.syncTags(trg, src, sync)
    if flatten:
        src, trg = records.getFlattenSymbols(src, flatten), records.getFlattenSymbols(trg, flatten)
    if reverse:
        src, trg = trg, src
        fields[3] = " ".join(sorted(records.getRevAlignSet(records.getAlignSet(fields[3]))))
    if no_unary and not records.TravatarRecord.getTerms(src):
        return ""
    fields[0], fields[1] = records.TravatarRecord.fixOrderStrings(" ".join(src), " ".join(trg))
    return " ||| ".join(fields) + "\n"


@pytest.mark.parametrize("options", [
    {}, {"reverse": True}, {"sync": "scfg", "flatten": "scfg"}, {"sync": "hiero", "flatten": "tag", "reverse": True},
    {"sync": "tag", "no_unary": True}, {"flatten": "hiero", "no_unary": True, "reverse": True},
])
def test_table_rules_match_the_records_functions(tmp_path, rules_data, options):
    # Extracted rules made from the tree-to-string table: source, target,
    # count, alignment.
    lines = []
    for line in table_lines(rules_data, "bible.rule-table.gz", 3000):
        f = line.rstrip("\n").split(" ||| ")
        lines.append(" ||| ".join([f[0], f[1], f[3].split()[0], f[4]]) + "\n")
    src = tmp_path / "extract.gz"
    with gzip.open(src, "wt", encoding="utf-8") as out:
        out.writelines(lines)
    rule_convert.convertTravatarExtract(str(src), str(tmp_path / "out.txt"), **options)
    expected = "".join(by_records(line, **options) for line in lines)
    assert (tmp_path / "out.txt").read_text(encoding="utf-8") == expected
    assert convert(lines, **options) == expected


LINES = ["x1 u x0 ||| x0 v x1 ||| 1 ||| 0-0\n", "short ||| line ||| 1\n", 'a "w" ||| b ||| 2 ||| 0-1 1-0\n']


@pytest.mark.parametrize("progress", [False, True])
@pytest.mark.parametrize("compressed", [False, True])
def test_paths_streams_and_lists_agree(tmp_path, progress, compressed):
    expected = convert(LINES)
    src = tmp_path / ("in.gz" if compressed else "in.txt")
    opener = gzip.open if compressed else open
    with opener(src, "wt") as f:
        f.writelines(LINES)
    out = tmp_path / ("out.gz" if compressed else "out.txt")
    rule_convert.convertTravatarExtract(str(src), str(out), progress=progress)
    with opener(out, "rt") as f:
        assert f.read() == expected
    if progress and not compressed:
        with open(src, "rb") as stream:
            assert convert(stream, progress=True) == expected
            assert stream.closed  # the progress reader closes it at its end


def test_windows_line_ends_and_lone_carriage_returns(tmp_path):
    src = tmp_path / "in.txt"
    src.write_bytes(b"a ||| b ||| 1 ||| 0-0\r\nc ||| d ||| 1 ||| 0-0\re ||| f ||| 1 ||| 0-0")
    rule_convert.convertTravatarExtract(str(src), str(tmp_path / "out.txt"))
    assert (tmp_path / "out.txt").read_text() == convert(open(src, newline=None).readlines())
    assert (tmp_path / "out.txt").read_text().count("\n") == 3


def test_caller_stream_gets_each_line_in_one_write():
    calls = []

    class Recorder:
        def write(self, text):
            calls.append(text)

        def close(self):
            calls.append("<closed>")

    rule_convert.convertTravatarExtract(iter(LINES), Recorder())
    assert calls == ["x0 u x1 ||| x1 v x0 ||| 1 ||| 0-0\n", 'a "w" ||| b ||| 2 ||| 0-1 1-0\n', "<closed>"]


def test_empty_input(tmp_path):
    src = tmp_path / "empty.txt"
    src.write_text("")
    rule_convert.convertTravatarExtract(str(src), str(tmp_path / "out.gz"))
    with gzip.open(tmp_path / "out.gz", "rb") as f:
        assert f.read() == b""
    assert convert([]) == ""


@pytest.mark.parametrize("line, options, error", [
    ("x1 ||| x2 ||| 1 ||| 0-0", {}, KeyError),
    ("x1  a ||| x1 ||| 1 ||| 0-0", {}, IndexError),
    ("a ||| b ||| 1 ||| 0-1-2", {"reverse": True}, ValueError),
    ("a ||| b ||| 1 ||| 0-x", {"reverse": True}, ValueError),
    ("S ( x0:NP x1 ) ||| x3 ||| 1 ||| 0-0", {"sync": "scfg"}, IndexError),
])
def test_refused_rules_stop_the_conversion(tmp_path, line, options, error):
    good = "a ||| b ||| 1 ||| 0-0\n"
    good_out = convert([good], **options)
    sink = Sink()
    with pytest.raises(error):
        rule_convert.convertTravatarExtract([good, line + "\n", good], sink, **options)
    assert sink.getvalue() == good_out and not sink.closed_by_callee
    src = tmp_path / "in.txt"
    src.write_text(good + line + "\n" + good)
    out = tmp_path / "out.gz"
    with pytest.raises(error):
        rule_convert.convertTravatarExtract(str(src), str(out), **options)
    with gzip.open(out, "rt") as f:  # a complete gzip stream with the lines before
        assert f.read() == good_out
    args = [["--reverse"] if options.get("reverse") else [], ["--sync", options["sync"]] if "sync" in options else []]
    result = run_vak(["rule-convert", src, out, *args[0], *args[1]], tmp_path)
    assert result.returncode == 1
    assert len(error_lines(result.stderr)) == 1 and error.__name__ in result.stderr


def test_input_as_output_is_refused(tmp_path):
    src = tmp_path / "rules.txt"
    src.write_text(LINES[0])
    with pytest.raises(ValueError, match="input and output are the same file: '%s'" % (tmp_path / "rules.txt")):
        rule_convert.convertTravatarExtract(str(src), str(tmp_path / "." / "rules.txt"))
    assert src.read_text() == LINES[0]
    result = run_vak(["rule-convert", src, src], tmp_path)
    assert result.returncode == 1 and src.read_text() == LINES[0]


def test_missing_input_touches_no_output(tmp_path):
    out = tmp_path / "out.txt"
    out.write_text("kept\n")
    with pytest.raises(FileNotFoundError):
        rule_convert.convertTravatarExtract(str(tmp_path / "missing"), str(out), progress=True)
    assert out.read_text() == "kept\n"


def test_command(tmp_path):
    src = tmp_path / "extract.gz"
    with gzip.open(src, "wt") as f:
        f.write(TREE_RULE + "\n")
    result = run_vak(["rule-convert", src, tmp_path / "out.txt", "--sync", "scfg", "--flatten", "scfg",
                      "--reverse", "--no-unary", "-p"], tmp_path)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "out.txt").read_text() == 'x0:NP "u" @ S ||| x0:NP "t" @ S ||| 1 ||| 1-0\n'
    assert rule_convert.CONVERT_OPTIONS == ["scfg", "hiero", "tag"]


@pytest.mark.parametrize("args", [["--sync", "foo"], ["--flatten", "SCFG"], []])
def test_command_usage_errors_open_nothing(tmp_path, args):
    operands = [tmp_path / "missing.txt", tmp_path / "out.txt"] if args else [tmp_path / "missing.txt"]
    result = run_vak(["rule-convert", *operands, *args], tmp_path)
    assert result.returncode == 2
    assert not (tmp_path / "out.txt").exists()


def test_command_help(tmp_path):
    result = run_vak(["rule-convert", "--help"], tmp_path)
    assert result.returncode == 0
    text = " ".join(result.stdout.split())
    for help_text in ("source rule table", "save path", "transfer the phrase tags from subtrees",
                      "flatten the trees into symbols string in specified style",
                      "reverse the trasnlation direction of records", "avoid unary cycle", "--progress, -p show progress"):
        assert help_text in text


@pytest.mark.parametrize("line", [
    "a ||| b ||| 5 ||| +1-2 1_0-3 007-0 0-0",
    "a ||| b ||| 5 ||| 99999999999999999999-1",
    "a ||| b ||| 5 ||| \u0661-2",
    "x1 \"a\" x0 ||| x0 x1 ||| 5 ||| 0-1 1-0",
    "S ( x1:NP x0:VP ) ||| x0 x1 ||| 5 ||| 0-1",
])
@pytest.mark.parametrize("options", [{"reverse": True}, {"sync": "scfg", "flatten": "hiero", "reverse": True}])
def test_unusual_points_and_sides_match_the_records_functions(line, options):
    assert convert([line], **options) == by_records(line, **options)

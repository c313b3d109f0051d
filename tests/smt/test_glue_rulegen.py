"""vak.smt.trans_models.glue_rulegen: which source sides give labels and
tags, the order and form of the glue lines, inputs and outputs."""

import gzip

import pytest

from rule_tools_helpers import Sink, error_lines, run_vak

from vak.smt.trans_models import glue_rulegen, records

JOIN = "x0:X x1:X @ X ||| x0:X x1:X @ X ||| glue=1 unk=1\n"


def label(name):
    return "x0:%s @ S ||| x0:%s @ S ||| glue=1\n" % (name, name)


def tag(name):
    return "x0:X @ %s ||| x0:X @ %s ||| glue=1 unk=1\n" % (name, name)


def rule(src):
    return "%s ||| t ||| p=1 ||| 1 1 1 ||| 0-0\n" % src


def generate(lines):
    sink = Sink()
    glue_rulegen.glueRulegen(lines, sink)
    assert not sink.closed_by_callee
    return sink.getvalue()


@pytest.mark.parametrize(
    "sources, expected",
    [
        ([], [label("X"), JOIN]),
        (['"a" @ NN'], [label("X"), tag("NN"), JOIN]),
        (["x0:NP @ S"], [label("X"), JOIN]),              # three symbols, no quoted terminal: nothing
        (['"a" b NN'], [label("X"), JOIN]),               # no "@" in the middle
        (['a" @ NN'], [label("X"), JOIN]),                # only the first character counts
        (['"a @ NN'], [label("X"), tag("NN"), JOIN]),
        (["x0:NP x1:VP @ S"], [label("X"), JOIN]),        # S is collected but gets no label rule
        (['"a" @ X', '"b" @ S'], [label("X"), tag("S"), JOIN]),
        (['"a" "b" @ NP'], [label("NP"), label("X"), JOIN]),
        (['"a"  @ NN'], [label("NN"), label("X"), JOIN]),  # two blanks: four symbols, a head label
        (["S ( x0:NP x1:VP )"], [label("X"), JOIN]),
        (["x0 x1 @ VP", "x0 x1 @ NP", "x2 x3 @ VP"], [label("NP"), label("VP"), label("X"), JOIN]),
        (['"a" @ NP', "x0 x1 @ NP"], [label("NP"), label("X"), tag("NP"), JOIN]),
        (["x0 x1 @ b", "x0 x1 @ Z", "x0 x1 @ é", "x0 x1 @ _"],
         [label("X"), label("Z"), label("_"), label("b"), label("é"), JOIN]),  # code-point order
        (["x", "x0 @"], [label("X"), JOIN]),
    ],
)
def test_labels_tags_and_order(sources, expected):
    lines = [rule(src) for src in sources]
    assert generate(lines) == "".join(expected)
    assert generate([line.encode("utf-8") for line in lines]) == "".join(expected)


TABLE = [rule('"a" @ NN'), "\n", rule("x0 x1 @ VP"), "   \n", rule("x0 x1 @ NP"), "\n"]
EXPECTED = label("NP") + label("VP") + label("X") + tag("NN") + JOIN


@pytest.mark.parametrize("progress", [False, True])
@pytest.mark.parametrize("compressed", [False, True])
def test_paths_give_the_same_glue_file(tmp_path, progress, compressed):
    src = tmp_path / ("table.gz" if compressed else "table.txt")
    with (gzip.open if compressed else open)(src, "wt") as f:
        f.writelines(TABLE)
    out = tmp_path / "glue.txt"
    glue_rulegen.glueRulegen(str(src), str(out), progress)
    assert out.read_text() == EXPECTED == generate(TABLE)


def test_gz_output_is_compressed(tmp_path):
    glue_rulegen.glueRulegen(TABLE, str(tmp_path / "glue.gz"))
    with gzip.open(tmp_path / "glue.gz", "rt") as f:
        assert f.read() == EXPECTED


def test_unreadable_line_leaves_an_empty_output(tmp_path):
    src = tmp_path / "table.txt"
    src.write_text(rule("x0 x1 @ NP") + "only ||| two fields\n")
    out = tmp_path / "glue.txt"
    out.write_text("earlier\n")
    with pytest.raises(IndexError):
        glue_rulegen.glueRulegen(str(src), str(out))
    assert out.read_text() == ""
    sink = Sink()
    with pytest.raises(IndexError):
        glue_rulegen.glueRulegen(open(src), sink)
    assert sink.getvalue() == ""


def test_input_as_output_is_refused(tmp_path, monkeypatch):
    src = tmp_path / "table.txt"
    src.write_text("".join(TABLE))
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError, match="^input and output are the same file: 'table.txt'$"):
        glue_rulegen.glueRulegen(str(src), "table.txt")
    assert src.read_text() == "".join(TABLE)
    result = run_vak(["glue-rulegen", "table.txt", src], tmp_path)
    assert result.returncode == 1 and len(error_lines(result.stderr)) == 1
    assert src.read_text() == "".join(TABLE)


def test_missing_input_touches_no_output(tmp_path):
    out = tmp_path / "glue.txt"
    for progress in (False, True):
        with pytest.raises(FileNotFoundError):
            glue_rulegen.glueRulegen(str(tmp_path / "missing.txt"), str(out), progress)
        assert not out.exists()


def test_command(tmp_path):
    src = tmp_path / "table.gz"
    with gzip.open(src, "wt") as f:
        f.writelines(TABLE)
    for extra in ([], ["-p"]):
        result = run_vak(["glue-rulegen", src, tmp_path / "glue.txt", *extra], tmp_path)
        assert result.returncode == 0, result.stderr
        assert (tmp_path / "glue.txt").read_text() == EXPECTED
    result = run_vak(["glue-rulegen", "-h"], tmp_path)
    assert "generate glue rules from travatar rule table" in result.stdout
    assert "show progress bar (pv command should be installed\n" in result.stdout
    result = run_vak(["glue-rulegen", src], tmp_path)
    assert result.returncode == 2
    result = run_vak(["glue-rulegen", tmp_path / "missing", tmp_path / "new.txt"], tmp_path)
    assert result.returncode == 1 and len(error_lines(result.stderr)) == 1
    assert not (tmp_path / "new.txt").exists()


@pytest.mark.parametrize("fields", [
    "egfp ||| 1 1 1 ||| 0-0", "egfp=1=2 ||| ||| ", "egfp=x ||| |||", "egfp=800 ||| |||", "egfp=7e2 ||| |||",
    "egfp=699 ||| |||", "egfp=-800 ||| |||", "p=800 ||| |||", "p=nan ||| |||", "p=inf ||| |||", "egfp=1e999 ||| |||",
    "p=1_0 ||| |||", "p=\u0661 ||| |||", "p=1\u00a0q=2 ||| |||", "p=1 ||| 1 x 1 |||", "p=1 ||| 1e39 1 1 |||",
    "p=1 ||| 1 1 |||", "p=1 ||| 2 3 4", "p=.5 q=-0.25e-3 ||| 0005 1.0 +2 ||| 0-0", "p=1\x0bq=2 ||| 1 1 1 |||",
    "egfp=\u00e9 ||| 1 1 1 ||| 0-0", "p=1 ||| 1 \u0661\u00e9 1 |||",
])
def test_table_lines_read_as_the_record_class_reads_them(tmp_path, fields):
    line = "x0:A x1:B @ NP ||| t ||| %s\n" % fields
    try:
        records.TravatarRecord(line)
        refused = None
    except Exception as error:  # noqa: BLE001 - the class's own verdict
        refused = error
    src = tmp_path / "table.txt"
    src.write_text(line, encoding="utf-8")
    if refused is None:
        glue_rulegen.glueRulegen(str(src), str(tmp_path / "glue.txt"))
        assert (tmp_path / "glue.txt").read_text() == label("NP") + label("X") + JOIN
    else:
        with pytest.raises(type(refused)) as caught:
            glue_rulegen.glueRulegen(str(src), str(tmp_path / "glue.txt"))
        assert type(caught.value) is type(refused) and str(caught.value) == str(refused)


def test_command_reports_the_record_error(tmp_path):
    src = tmp_path / "table.txt"
    src.write_text(rule("x0 x1 @ NP") + "a ||| b ||| egfp=\u00e9 ||| 1 1 1 ||| 0-0\n", encoding="utf-8")
    result = run_vak(["glue-rulegen", src, tmp_path / "glue.txt"], tmp_path)
    assert result.returncode == 1
    lines = error_lines(result.stderr)
    assert len(lines) == 1
    assert lines[0].endswith("] file: %s, line: 2: ValueError: could not convert string to float: '\u00e9'" % src)

"""vak.smt.trans_models.filter: filtering rules, source groups, the n-best
cut, and what happens to input and output files.

Most behaviour is checked through both loops of filterTable: paths at both
ends (the C++ line loop) and a caller's list and stream (one record object
per line through the record class), which must write the same lines."""

import gzip
import io
import os

import pytest

from rule_tools_helpers import Sink, error_lines, run_vak, table_lines

from vak.smt.trans_models import filter as rule_filter
from vak.smt.trans_models import records


def tline(src, egfp=None, counts="2 2 2", trg="t", extra=""):
    features = ("egfp=%s " % egfp if egfp is not None else "") + "p=1" + extra
    return "%s ||| %s ||| %s ||| %s ||| 0-0\n" % (src, trg, features, counts)


def written(line, cls=records.TravatarRecord):
    return cls(line).to_str() + "\n"


def run_filter(tmp_path, how, lines, rules, nbest, cls=records.TravatarRecord):
    """The text filterTable writes for `lines`, through paths or objects."""
    if how == "paths":
        src = tmp_path / "table.txt"
        src.write_text("".join(lines), encoding="utf-8")
        out = tmp_path / "out.txt"
        rule_filter.filterTable(str(src), str(out), rules, nbest, cls)
        return out.read_text(encoding="utf-8")
    sink = Sink()
    rule_filter.filterTable(list(lines), sink, rules, nbest, cls)
    assert sink.closed_by_callee
    return sink.getvalue()


LOOPS = ["paths", "objects"]

A1 = tline("a", 0.5, trg="t1")
A2 = tline("a", 0.7, trg="t2")
A3 = tline("a", 0.5, trg="t3")


@pytest.mark.parametrize("how", LOOPS)
@pytest.mark.parametrize(
    "lines, rules, nbest, kept",
    [
        # the later of two equal egfp values comes first; the first 0.5 is cut
        ([A1, A2, A3], [], 2, [A2, A3]),
        # a group no larger than n is still written in descending egfp order
        ([A1, A2, A3], [], 5, [A2, A3, A1]),
        # no limit: input order, for 0 and for a negative value
        ([A1, A2, A3], [], 0, [A1, A2, A3]),
        ([A1, A2, A3], [], -3, [A1, A2, A3]),
        # the rules act before the cut: the best record fails c.c > 1
        ([tline("a", 0.9, counts="1 5 5"), tline("a", 0.2, counts="3 5 5", trg="u"),
          tline("a", 0.1, counts="4 5 5", trg="v")],
         ["c.c > 1"], 1, [tline("a", 0.2, counts="3 5 5", trg="u")]),
        # a group none of whose records pass writes nothing; its neighbours do
        ([tline("a", 0.1, counts="5 5 5"), tline("b", 0.1, counts="1 5 5"), tline("c", 0.1, counts="5 5 5")],
         ["c.c > 1"], 1, [tline("a", 0.1, counts="5 5 5"), tline("c", 0.1, counts="5 5 5")]),
        # a source side that comes back starts a group of its own
        ([tline("a", 0.1), tline("b", 0.2), tline("a", 0.3, trg="u")], [], 1,
         [tline("a", 0.1), tline("b", 0.2), tline("a", 0.3, trg="u")]),
        # blank lines make no record and do not end a group
        ([A1, "\n", "  \t \n", A2, A3, "\n"], [], 1, [A2]),
        # a limit of any size: past every group it keeps all, in egfp order;
        # a very negative one sets no limit
        ([A1, A2, A3], [], 2**63, [A2, A3, A1]),
        ([A1, A2, A3], [], 2**64, [A2, A3, A1]),
        ([A1, A2, A3], [], 10**40, [A2, A3, A1]),
        ([A1, A2, A3], [], -2**64, [A1, A2, A3]),
        ([A1, A2, A3], [], -10**40, [A1, A2, A3]),
    ],
)
def test_groups_rules_and_nbest(tmp_path, how, lines, rules, nbest, kept):
    assert run_filter(tmp_path, how, lines, rules, nbest) == "".join(written(line) for line in kept)


# Counts are 32-bit floats: 0.1 is stored as 0.100000001490116...
@pytest.mark.parametrize("how", LOOPS)
@pytest.mark.parametrize(
    "counts, rules, passes",
    [
        ("2 0.1 3", ["c.s == 0.1"], False),
        ("2 0.1 3", ["c.s > 0.1"], True),
        ("2 0.1 3", ["c.s >= 1e-1"], True),
        ("2 1 3", ["c.c >= 2"], True),
        ("2 1 3", ["c.c == 2"], True),
        ("2 1 3", ["c.c == 2.0", "c.t < 3"], False),
        ("2 1 3", ["c.c == +2", "c.t <= 3", "c.s > -.5"], True),
        ("1 5 5", ["c.s >= 2", "c.c > 1"], False),
        ("2 5 5", ["c.s >= 2", "c.c > 1"], True),
        ("0.5 5 5", [], True),
    ],
)
def test_counts_compare_as_32_bit_values(tmp_path, how, counts, rules, passes):
    line = tline("a", 0.5, counts=counts)
    expected = written(line) if passes else ""
    assert run_filter(tmp_path, how, [line], rules, 0) == expected
    assert rule_filter.matchRules(records.TravatarRecord(line), rules) is passes


@pytest.mark.parametrize(
    "rule",
    ["c.c>1", "c.c  > 1", "c.c > 1 ", " c.c > 1", "c.c\t> 1", "c.c != 1", "c.c => 1", "c.x > 1", "C.c > 1",
     "c.c > one", "c.c > 1.2.3", "c.c > inf", "c.c > nan", "c.c > 1e", "c.c > 1_000", "c.c > c.s",
     "c.c > 1 + 1", "c.c > 1 and c.s > 1", "", "c.c >"],
)
def test_rules_outside_the_form_are_refused_before_any_file(tmp_path, rule):
    src = tmp_path / "table.txt"
    src.write_text(tline("a", 0.5))
    out = tmp_path / "out.txt"
    with pytest.raises(ValueError, match="invalid filtering rule"):
        rule_filter.filterTable(str(src), str(out), ["c.s > 0", rule], 0)
    assert not out.exists()
    with pytest.raises(ValueError):
        rule_filter.matchRules(records.TravatarRecord(tline("a")), [rule])
    result = run_vak(["filter", src, out, "c.s > 0", rule], tmp_path)
    assert result.returncode == 2
    assert "invalid filtering rule" in result.stderr
    assert not out.exists()


@pytest.mark.parametrize("how", LOOPS)
def test_missing_egfp_matters_only_for_the_nbest_cut(tmp_path, how):
    first = tline("a", 0.5)
    no_egfp = tline("b")
    assert run_filter(tmp_path, how, [first, no_egfp], [], 0) == written(first) + written(no_egfp)
    with pytest.raises(KeyError, match="egfp"):
        run_filter(tmp_path, how, [first, no_egfp, tline("b", 0.3, trg="u")], [], 1)
    if how == "paths":
        # the group written before the error stays in the output
        assert (tmp_path / "out.txt").read_text() == written(first)


@pytest.mark.parametrize("how", LOOPS)
def test_phrase_table_flavour(tmp_path, how):
    lines = [
        "a ||| x ||| 0.1 0.2 0.3 0.4 ||| 0-0 ||| 4 3 2\n",
        "a ||| y ||| 0.1 0.2 0.9 0.4 ||| 0-0 ||| 4 3 1\n",
        "a ||| z ||| 0.1 0.2 0.6 0.4 ||| 0-0 1-1 ||| 4 3 3\n",
        "b ||| w ||| 1 1 1 1 ||| ||| 1 1 0.1\n",
    ]
    out = run_filter(tmp_path, how, lines, ["c.c >= 2"], 5, records.MosesRecord)
    assert out == "".join(written(lines[i], records.MosesRecord) for i in (2, 0))


@pytest.mark.parametrize("flavour, name, cls, rules", [
    ("tree-to-string", "bible.rule-table.gz", records.TravatarRecord, ["c.c > 1"]),
    ("phrase", "bible.phrase-table.gz", records.MosesRecord, ["c.c > 1", "c.s >= 2"]),
])
@pytest.mark.parametrize("nbest", [0, 3])
def test_real_tables_same_through_both_loops(tmp_path, rules_data, flavour, name, cls, rules, nbest):
    lines = table_lines(rules_data, name, 4000)
    src = tmp_path / "slice.gz"
    with gzip.open(src, "wt", encoding="utf-8") as f:
        f.writelines(lines)
    out = tmp_path / "filtered.gz"
    rule_filter.filterTable(str(src), str(out), rules, nbest, cls)
    with gzip.open(out, "rt", encoding="utf-8") as f:
        fast = f.read()
    sink = Sink()
    rule_filter.filterTable(lines, sink, rules, nbest, cls)
    assert fast == sink.getvalue()
    assert fast.count("\n") > 100


@pytest.mark.parametrize("how", LOOPS)
def test_undecodable_bytes_are_escaped_alike(tmp_path, how):
    raw = b'"caf\xe9" ||| t ||| egfp=0.5 ||| 2 2 2 ||| 0-0\n'
    if how == "paths":
        src = tmp_path / "table.txt"
        src.write_bytes(raw)
        rule_filter.filterTravatarTable(str(src), str(tmp_path / "out.txt"), [], 0)
        text = (tmp_path / "out.txt").read_text(encoding="utf-8")
    else:
        sink = Sink()
        rule_filter.filterTable(io.BytesIO(raw), sink, [], 0, records.TravatarRecord)
        text = sink.getvalue()
    assert text.startswith('"caf\\xe9" ||| t ||| egfp=0.5')


def test_empty_input(tmp_path):
    src = tmp_path / "empty.txt"
    src.write_text("")
    rule_filter.filterMosesTable(str(src), str(tmp_path / "out.gz"), ["c.c > 1"], 2)
    with gzip.open(tmp_path / "out.gz", "rb") as f:
        assert f.read() == b""
    sink = Sink()
    rule_filter.filterMosesTable([], sink, [], 0)
    assert sink.closed_by_callee and sink.getvalue() == ""


def test_caller_stream_left_open_on_error():
    sink = Sink()
    good = tline("a", 0.5)
    with pytest.raises(IndexError):
        rule_filter.filterTravatarTable([good, tline("b", 0.5), "only ||| two\n"], sink, [], 0)
    assert not sink.closed_by_callee
    assert sink.getvalue() == written(good)


def record_error(cls, line):
    """The error the record class itself raises for `line`."""
    with pytest.raises(Exception) as caught:
        cls(line)
    return caught.value


MOSES_GOOD = "a ||| x ||| 0.1 0.2 0.3 0.4 ||| 0-0 ||| 4 3 2\n"


@pytest.mark.parametrize("how", LOOPS)
@pytest.mark.parametrize("cls, bad", [
    (records.TravatarRecord, "b ||| b ||| egfp ||| 1 1 1 ||| \n"),
    # numbers outside ASCII are read by the interpreter's float()
    (records.TravatarRecord, "b ||| b ||| egfp=\u00e9 ||| 1 1 1 ||| 0-0\n"),
    (records.TravatarRecord, "b ||| b ||| egfp=0.5 ||| 1 \u00e9 1 ||| 0-0\n"),
    (records.MosesRecord, "b ||| b ||| 1 1 \u00e9 1 ||| 0-0 ||| 1 1 1\n"),
    (records.MosesRecord, "b ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 1 \u0661\u00e9\n"),
])
def test_unreadable_line_raises_the_record_error(tmp_path, how, cls, bad):
    good = tline("a", 0.5) if cls is records.TravatarRecord else MOSES_GOOD
    pending = "c" + good[1:]  # a group still open at the error
    expected = record_error(cls, bad)
    with pytest.raises(Exception) as caught:
        run_filter(tmp_path, how, [good, pending, bad], [], 0, cls)
    assert type(caught.value) is type(expected) and str(caught.value) == str(expected)
    if how == "paths":
        # the group written before the error stays in the output
        assert (tmp_path / "out.txt").read_text(encoding="utf-8") == written(good, cls)


def test_record_error_of_a_non_ascii_number_reaches_every_caller(tmp_path):
    message = "could not convert string to float: '\u00e9'"
    src = tmp_path / "moses.txt"
    src.write_text("a ||| b ||| 1 1 \u00e9 1 ||| 0-0 ||| 1 1 1\n", encoding="utf-8")
    with pytest.raises(ValueError) as caught:
        rule_filter.filterMosesTable(str(src), str(tmp_path / "out.txt"), [], 0)
    assert str(caught.value) == message and caught.value.__cause__ is None
    src = tmp_path / "rules.txt"
    src.write_text(tline("a", 0.5) + "a ||| b ||| egfp=\u00e9 ||| 1 1 1 ||| 0-0\n", encoding="utf-8")
    result = run_vak(["filter", src, tmp_path / "out.txt", "c.c > 0"], tmp_path)
    assert result.returncode == 1
    lines = error_lines(result.stderr)
    # the log says where the line is before what is wrong with it
    assert len(lines) == 1 and lines[0].endswith("] file: %s, line: 2: ValueError: %s" % (src, message))


def test_own_record_class_is_used(tmp_path):
    class Upper(records.TravatarRecord):
        def to_str(self, s=" ||| "):
            return records.TravatarRecord.to_str(self, s).upper()

    src = tmp_path / "table.txt"
    src.write_text(tline("a", 0.5))
    rule_filter.filterTable(str(src), str(tmp_path / "out.txt"), [], 0, Upper)
    assert (tmp_path / "out.txt").read_text() == written(tline("a", 0.5)).upper()


def test_save_records_writes_two_pieces_per_record():
    recs = [records.TravatarRecord(tline("a", v, trg=t)) for v, t in ((0.5, "x"), (0.7, "y"))]
    calls = []

    class Recorder:
        def write(self, text):
            calls.append(text)

    rule_filter.saveRecords(Recorder(), recs, 1)
    assert calls == [recs[1].to_str(), "\n"]


@pytest.mark.parametrize("spelling", ["same", "relative", "symlink", "hardlink"])
def test_input_as_output_is_refused(tmp_path, monkeypatch, spelling):
    src = tmp_path / "table.txt"
    content = tline("a", 0.5) * 3
    src.write_text(content)
    monkeypatch.chdir(tmp_path)
    out = {"same": str(src), "relative": "./table.txt"}.get(spelling)
    if out is None:
        link = tmp_path / "link.txt"
        (os.symlink if spelling == "symlink" else os.link)(src, link)
        out = str(link)
    with pytest.raises(ValueError) as caught:
        rule_filter.filterTravatarTable(str(src), out, ["c.c > 1"], 1)
    assert str(caught.value) == "input and output are the same file: '%s'" % out
    assert src.read_text() == content
    result = run_vak(["filter", src, out, "c.c > 1"], tmp_path)
    assert result.returncode == 1
    assert len(error_lines(result.stderr)) == 1
    assert "input and output are the same file" in result.stderr
    assert src.read_text() == content


def test_missing_input_leaves_the_output_alone(tmp_path):
    out = tmp_path / "out.txt"
    out.write_text("earlier result\n")
    with pytest.raises(FileNotFoundError):
        rule_filter.filterTravatarTable(str(tmp_path / "missing.gz"), str(out), [], 0)
    assert out.read_text() == "earlier result\n"
    result = run_vak(["filter", tmp_path / "missing.gz", tmp_path / "new.gz", "c.c > 1"], tmp_path)
    assert result.returncode == 1
    lines = error_lines(result.stderr)
    assert len(lines) == 1 and "No such file or directory" in lines[0]
    assert not (tmp_path / "new.gz").exists()


def test_command(tmp_path):
    lines = [tline("a", 0.5, counts="2 3 3"), tline("a", 0.7, counts="1 3 3", trg="u"),
             tline("a", 0.6, counts="5 3 3", trg="v"), tline("a", 0.4, counts="3 3 3", trg="w"),
             tline("b", 0.1, counts="9 9 9")]
    src = tmp_path / "t.gz"
    with gzip.open(src, "wt") as f:
        f.writelines(lines)
    expected = "".join(written(lines[i]) for i in (2, 0, 4))
    for extra in ([], ["-p"], ["--progress"]):
        result = run_vak(["filter", src, tmp_path / "out.gz", "c.c > 1", "-n", "2", *extra], tmp_path)
        assert result.returncode == 0, result.stderr
        with gzip.open(tmp_path / "out.gz", "rt") as f:
            assert f.read() == expected


def test_command_usage(tmp_path):
    result = run_vak(["filter", "-h"], tmp_path)
    assert result.returncode == 0
    assert "filter travatar rule-table by supplied rules" in result.stdout
    assert ("\neach rule should be as '{varname} {<,<=,==,>=,>} {value}'\nvarnames:\n    c.s : source count\n"
            "    c.t : target count\n    c.c : co-occurrence count\nexample:\n"
            "    python -m vak filter model/rule-table.gz model/filtered-table.gz 'c.c > 1'\n") in result.stdout
    assert "show progress bar (pv command should be installed\n" in result.stdout
    for args in (["in.gz", "out.gz"], ["in.gz", "out.gz", "c.c > 1", "-n", "two"]):
        result = run_vak(["filter", *args], tmp_path)
        assert result.returncode == 2
        assert not (tmp_path / "out.gz").exists()


@pytest.mark.parametrize("nbest, kept", [("9223372036854775808", [A2, A3, A1]),
                                         ("-99999999999999999999999", [A1, A2, A3])])
def test_command_takes_an_nbest_of_any_size(tmp_path, nbest, kept):
    src = tmp_path / "table.txt"
    src.write_text(A1 + A2 + A3)
    result = run_vak(["filter", src, tmp_path / "out.gz", "c.c > 0", "-n", nbest], tmp_path)
    assert result.returncode == 0, result.stderr
    with gzip.open(tmp_path / "out.gz", "rt") as f:
        assert f.read() == "".join(written(line) for line in kept)

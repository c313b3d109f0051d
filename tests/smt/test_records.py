"""vak.smt.trans_models.records: counts, point sets, the record classes of
both rule-table flavours, symbols and the conversion helpers."""
import gzip
import itertools
import math
import os
import struct

import pytest

from vak.smt.trans_models import records
from vak.smt.trans_models.records import CoOccurrence, MosesRecord, Record, TravatarRecord

FULL = "vak.smt.trans_models.records.CoOccurrence"


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def counts_of(c):
    return (c.src, c.trg, c.cooc)


@pytest.fixture
def unraisable(monkeypatch):
    """Failures reported as ignored (sys.unraisablehook), collected."""
    seen = []
    monkeypatch.setattr("sys.unraisablehook", seen.append)
    return seen


# ---- small fixture of both flavours -----------------------------------------

TRAVATAR_LINES = [
    'x0:NP ||| x0:NP ||| egfp=0 p=1 ||| 2 4 3 ||| 0-0',
    ' -LRB- ( "(" ) ||| "(" @ -LRB- ||| egfl=-0.527633 egfp=-0.105361 fgel=-1.56437 fgep=0.0 p=1 w=1 ||| 45.0 50.0 45.0 ||| 0-0\n',
    'S ( x0:NP VP ( x1:VBD "la" ) ) ||| x1 "the" x0 ||| egfp=-1.5 glue=1 lfreq=0.25 egf=1 ||| 0.1 3 7 ||| 10-2 2-1 1-10',
    'NP ( "caf\u00e9" ) ||| "coffee" @ NP ||| p2=1 p=2.5 Up=3 ||| 0.0000004 1 1 ||| 0-0 0-0',
    'x0:X @ S ||| x0:X @ S ||| glue=1 ||| 1 2 ||| ',
    # (egfp=-800 reads as 0.0, whose logarithm does not exist: it writes 0.0
    # with a warning and reads back as 1.0, which is how it is meant to be; see
    # test_log_failure_warns_and_writes_value.)
    'a|||b|||egfp=-0.5 unk=1|||0 5 7|||0-1|||extra field',
]

MOSES_LINES = [
    "! ||| ! ||| 0.714286 0.512755 0.858209 0.609091 ||| 0-0 ||| 161.0 134.0 115.0\n",
    "a b ||| c d ||| 0.5 0.25 1 0.125 ||| 0-0 1-1 ||| 2 4 1",
    "casa ||| house ||| 1e-05 0.5 2.5e+16 7 ||| 1-0 0-1 10-2 ||| 0.1 0.333333333 0",
    "\u00e1rbol ||| tree ||| 0.5 0.5 0.5 0.5 |||  ||| 3 5 7 ||| sixth",
]


# ---- co-occurrence counts ---------------------------------------------


class TestCoOccurrence:
    def test_defaults_and_relative_frequencies(self):
        c = CoOccurrence()
        assert counts_of(c) == (0, 0, 0)
        assert (c.egfp, c.fgep) == (0, 0)
        c = CoOccurrence(3, 0, 2)
        assert c.egfp == 0.6666666865348816 and c.fgep == 0
        assert c.calcEGFP() == c.egfp and c.calcFGEP() == c.fgep
        assert math.isnan(CoOccurrence(float("nan"), 0, 1).egfp)

    def test_32_bit_storage_on_every_path(self):
        c = CoOccurrence(0.1, trg=0.1, cooc=True)
        assert counts_of(c) == (0.10000000149011612, 0.10000000149011612, 1.0)
        c.src = 0.2
        assert c.src == f32(0.2)
        c.setCounts(cooc=1e40)
        assert c.cooc == math.inf

    @pytest.mark.parametrize("kwargs", [{"src": None}, {"trg": "3"}, {"cooc": b"1"}, {"other": 1}])
    def test_constructor_refuses(self, kwargs):
        with pytest.raises(TypeError):
            CoOccurrence(**kwargs)
        with pytest.raises(TypeError):
            CoOccurrence(1, 2, 3, 4)

    def test_assignment_refused_keeps_value_and_delete_refused(self):
        c = CoOccurrence(1, 2, 3)
        with pytest.raises(TypeError):
            c.src = "x"
        assert c.src == 1
        with pytest.raises(NotImplementedError, match="__del__"):
            del c.trg
        with pytest.raises(AttributeError):
            c.anything = 1

    @pytest.mark.parametrize(
        "args, expected",
        [
            ((0, 5, None), (1, 5, 3)),
            ((), (1, 2, 3)),
            ((7, "x", 9), (7, 2, 3)),  # stops at the failure, raises nothing
            ((0.0, "", [4]), (1, 2, 3)),  # a true list has no float conversion: stops there
            ((-1, 0.5, 8), (-1, 0.5, 8)),
        ],
    )
    def test_set_counts_truth_rule(self, args, expected, unraisable):
        c = CoOccurrence(1, 2, 3)
        assert c.setCounts(*args) is None
        assert counts_of(c) == expected

    def test_set_counts_reports_ignored_failure(self, unraisable):
        CoOccurrence().setCounts(src="x")
        assert len(unraisable) == 1 and "setCounts" in str(unraisable[0].object)
        assert isinstance(unraisable[0].exc_value, TypeError)

    def test_get_reversed_is_plain_and_leaves_original(self):
        class Derived(CoOccurrence):
            pass

        c = Derived(1, 2, 3)
        r = c.getReversed()
        assert type(r) is CoOccurrence
        assert counts_of(r) == (2, 1, 3) and counts_of(c) == (1, 2, 3)

    @pytest.mark.parametrize(
        "counts, margin, text",
        [
            ((1, 2, 0.5), None, "src = 1, trg = 2, cooc = 0.5"),
            ((0.1, 0, 0), None, "src = 0.10000000149011612, trg = 0, cooc = 0"),
            ((0.1, 0, 0), 0.2, "src = 0, trg = 0, cooc = 0"),
            ((2 ** 24 + 1, -0.0, 1e-5), None, "src = 16777216, trg = 0, cooc = 9.999999747378752e-06"),
            ((2.999, 0, 1e30), 0.01, "src = 3, trg = 0, cooc = 1000000015047466219876688855040"),
        ],
    )
    def test_to_str(self, counts, margin, text):
        c = CoOccurrence(*counts)
        got = c.to_str() if margin is None else c.to_str(margin)
        assert got == FULL + "(" + text + ")"
        if margin is None:
            assert str(c) == got == c.to_str(0) == c.to_str(margin=0)

    @pytest.mark.parametrize("value, error", [(math.inf, OverflowError), (math.nan, ValueError)])
    def test_to_str_of_non_finite(self, value, error):
        with pytest.raises(error):
            CoOccurrence(cooc=value).to_str()
        with pytest.raises(TypeError):
            CoOccurrence().to_str("x")

    def test_overrides_are_reached_through_the_table(self):
        class Counted(CoOccurrence):
            def calcEGFP(self):
                return 42.0

            def to_str(self, margin=0):
                return "mine"

        c = Counted(1, 2, 3)
        assert c.egfp == 42.0 and str(c) == "mine"
        assert CoOccurrence.to_str(c) == "test_records.Counted(src = 1, trg = 2, cooc = 3)"


class TestNumbers:
    @pytest.mark.parametrize(
        "args, expected",
        [
            (("3",), 3),
            (("3.0",), 3),
            ((" 7 ",), 7),
            (("3.25",), 3.25),
            (("1_000",), 1000),
            ((b"2.5",), 2.5),
            (("-0",), 0),
            (("1e400",), None),
            ((2.5, 0.6), 2),
            ((3.5, 0.6), 4),
            ((2.5, 0.5), 2.5),
            ((2.9999, 0.001), 3),
            ((3.0, -1), 3),
            ((3.25, -1), 3.25),
        ],
    )
    def test_get_number(self, args, expected):
        if expected is None:
            with pytest.raises(OverflowError):
                records.getNumber(*args)
            return
        got = records.getNumber(*args)
        assert got == expected and type(got) is type(expected)

    @pytest.mark.parametrize("text, error", [("abc", ValueError), ("nan", ValueError), ("-inf", OverflowError), ("1__0", ValueError)])
    def test_get_number_errors(self, text, error):
        with pytest.raises(error):
            records.getNumber(text)

    def test_get_number_reads_what_the_interpreter_reads(self):
        # non-ASCII digits are read by float() itself
        assert records.getNumber("\u0663.5") == 3.5
        assert records.getNumber("0.1") == 0.1 and records.getNumber("1e-7") == 1e-07

    @pytest.mark.parametrize(
        "field, expected",
        [("", []), ("  \t", []), ("2 1 1.5", [2, 1, 1.5]), ("1e3", [1000]), ("\u00a05\u30002", [5, 2])],
    )
    def test_get_counts(self, field, expected):
        got = records.getCounts(field)
        assert got == expected and [type(x) for x in got] == [type(x) for x in expected]

    def test_get_counts_errors(self):
        with pytest.raises(ValueError):
            records.getCounts("1 abc")
        with pytest.raises(AttributeError):
            records.getCounts(3)


# ---- alignment point sets ---------------------------------------------


class TestAlignments:
    def test_get_align_set(self):
        assert records.getAlignSet(" 0-0  1-2\t3-1\n") == {"0-0", "1-2", "3-1"}
        assert records.getAlignSet("") == set() and records.getAlignSet("x 1-1 1-1") == {"x", "1-1"}
        with pytest.raises(TypeError):
            records.getAlignSet(strField="0-0")

    @pytest.mark.parametrize(
        "points, expected",
        [(["0-1", "1-0"], {"0-1", "1-0"}), (["01-2"], {"2-1"}), ([], set()), ({"1-2", "2-1"}, {"2-1", "1-2"}),
         (["123456789012345678901-2"], {"2-123456789012345678901"})],
    )
    def test_get_rev_align_set(self, points, expected):
        got = records.getRevAlignSet(points)
        assert type(got) is set and got == expected

    @pytest.mark.parametrize("point, message", [("1", "got 1"), ("a-b", "invalid literal"), ("1-2-3", "too many"), ("-1-2", "invalid literal")])
    def test_bad_points(self, point, message):
        with pytest.raises(ValueError, match=message):
            records.getRevAlignSet([point])
        with pytest.raises(ValueError, match=message):
            records.getAlignMap([point])

    @pytest.mark.parametrize(
        "points, reverse, expected",
        [
            (["0-1", "0-2", "1-2"], False, {0: [1, 2], 1: [2]}),
            (["0-1", "0-2", "1-2"], True, {1: [0], 2: [0, 1]}),
            (["0-1", "0-2", "1-2"], "yes", {1: [0], 2: [0, 1]}),
            (["0-1", "0-1"], False, {0: [1, 1]}),
            (set(), False, {}),
        ],
    )
    def test_get_align_map(self, points, reverse, expected):
        assert records.getAlignMap(points, reverse=reverse) == expected
        if reverse is False:
            assert records.getAlignMap(points) == expected

    def test_non_iterable(self):
        with pytest.raises(TypeError):
            records.getRevAlignSet(None)
        with pytest.raises(AttributeError):
            records.getRevAlignSet([3])


# ---- record base ------------------------------------------------------


class TestRecord:
    def test_new_records_are_empty_and_unshared(self):
        a, b = Record(), Record("ignored", key=1)
        for r in (a, b):
            assert (r.src, r.trg, r.features, r.aligns, r.data) == ("", "", {}, set(), None)
            assert counts_of(r.counts) == (0, 0, 0)
        assert a.features is not b.features and a.aligns is not b.aligns and a.counts is not b.counts

    @pytest.mark.parametrize(
        "field, value, message",
        [
            ("src", 1, "Expected unicode, got int"),
            ("trg", b"x", "Expected unicode, got bytes"),
            ("aligns", [], "Expected set, got list"),
            ("aligns", frozenset(), "Expected set, got frozenset"),
            ("features", [], "Expected dict, got list"),
            ("counts", 1, "Cannot convert int to " + FULL),
        ],
    )
    @pytest.mark.parametrize("cls", [Record, TravatarRecord, MosesRecord])
    def test_typed_setters(self, cls, field, value, message):
        r = cls()
        before = getattr(r, field)
        with pytest.raises(TypeError) as info:
            setattr(r, field, value)
        assert str(info.value) == message
        assert getattr(r, field) is before

    def test_none_and_deletion(self):
        class Sub(CoOccurrence):
            pass

        r = Record()
        for field in ("src", "trg", "features", "counts", "aligns", "data"):
            setattr(r, field, None)
            assert getattr(r, field) is None
        r = Record()
        del r.src
        assert r.src is None
        r.counts = Sub()
        r.data = object()

    def test_attributes(self):
        for obj in (Record(), TravatarRecord(), CoOccurrence()):
            with pytest.raises(AttributeError):
                obj.new_attribute = 1
        m = MosesRecord()
        m.new_attribute = 1
        assert m.new_attribute == 1 and m.delim == "|||"

    def test_base_symbols_and_terms(self):
        assert Record.getTerms("a  b") == ["a", "", "b"]
        assert Record.getTerms("") == [""]
        tokens = ["x"]
        assert Record.getSymbols(tokens) is tokens
        with pytest.raises(TypeError):
            Record.getSymbols("a", hiero=True)
        assert not hasattr(Record, "srcSymbols")
        r = Record()
        r.src, r.trg = "a b", None
        assert (r.src_symbols, r.srcTerms, r.trgSymbols, r.trgTerms) == (["a", "b"], ["a", "b"], None, None)

    def test_reversal(self):
        r = Record()
        r.src, r.trg = "a b c", "x y"
        r.features = {"egfp": 0.5, "fgel": 0.25, "p": 1, "zz": 3}
        r.aligns = {"0-1", "2-1"}
        r.counts = CoOccurrence(1, 2, 3)
        r.data = "mine"
        rev = r.getReversed()
        assert type(rev) is Record and (rev.src, rev.trg) == ("x y", "a b c")
        assert list(rev.features.items()) == [("fgep", 0.5), ("egfl", 0.25), ("p", 1), ("w", 3)]
        assert rev.aligns == {"1-0", "1-2"} and counts_of(rev.counts) == (2, 1, 3) and rev.data is None
        assert r.features == {"egfp": 0.5, "fgel": 0.25, "p": 1, "zz": 3} and counts_of(r.counts) == (1, 2, 3)
        assert Record().getReversed().features == {"w": 1}
        assert Record().fixOrder() is False

    @pytest.mark.parametrize("field", ["features", "aligns", "counts"])
    def test_reversal_of_none_field(self, field):
        r = Record()
        setattr(r, field, None)
        with pytest.raises(TypeError):
            r.getReversed()

    def test_align_maps_and_overrides(self):
        r = Record()
        r.aligns = {"0-1", "2-1"}
        assert r.alignMap == {0: [1], 2: [1]}
        assert sorted(r.alignMapRev[1]) == [0, 2]

        class Sub(Record):
            def getAlignMap(self):
                return "overridden"

        assert Sub().alignMap == "overridden"
        r.aligns = None
        with pytest.raises(TypeError):
            r.getAlignMap()

    def test_script_subclass_reversal_uses_its_class(self):
        class Sub(Record):
            pass

        assert type(Sub().getReversed()) is Sub


# ---- tree-to-string records -------------------------------------------


TRAVATAR_CASES = [
    # line, to_str(), features
    ('x0:NP ||| x0:NP ||| egfp=0 p=1 ||| 2 4 3 ||| 0-0', 'x0:NP ||| x0:NP ||| egfp=0.0 p=1 ||| 2.0 4.0 3.0 ||| 0-0',
     {"egfp": 1.0, "p": 1}),
    # Keys longer than three characters come back as written (the writer mirrors the reader).
    ('a ||| b ||| glue=1 lfreq=0.25 egf=1 fge=2 ||| ||| ', 'a ||| b ||| egf=1 fge=2 glue=1.0 lfreq=0.25 |||  ||| ',
     {"glue": math.e, "lfreq": math.e ** 0.25, "egf": 1, "fge": 2}),
    ('a ||| b ||| egfp=0.1234567 p=1.0 w=2.5 ||| ||| ', 'a ||| b ||| egfp=0.123457 p=1 w=2.5 |||  ||| ',
     {"egfp": math.e ** 0.1234567, "p": 1, "w": 2.5}),
    ('a ||| b ||| p2=1 p=1 Zed=0 pa=1 ||| ||| ', 'a ||| b ||| Zed=0 p2=1 p=1 pa=1 |||  ||| ', None),
    ('a ||| b ||| egfl=-1 w=3 glue=2 unk=1 ||| ||| ', 'a ||| b ||| egfl=-1.0 glue=2.0 unk=1 w=3 |||  ||| ',
     {"egfl": 0.36787944117144233, "w": 3, "glue": 7.3890560989306495, "unk": 1}),
    ('  a  |||b   b|||p=1 p=2|||1 2|||1-1  ||| extra ||| more', 'a ||| b   b ||| p=2 |||  ||| 1-1', {"p": 2}),
    ('a ||| b ||| ||| 0 5 7 ||| ', 'a ||| b |||  |||  ||| ', {}),
    ('a ||| b ||| ||| 0.0000004 1 1 ||| ', 'a ||| b |||  |||  ||| ', {}),
    ('a ||| b ||| ||| 0.1 1 1 ||| 10-2 2-1 1-10 2-1', 'a ||| b |||  ||| 0.1 1.0 1.0 ||| 1-10 10-2 2-1', {}),
    ('a ||| b ||| ||| 0.1234567 1e9 3 ||| ', 'a ||| b |||  ||| 0.123457 1000000000.0 3.0 ||| ', {}),
    ('a ||| b ||| p=1e16 q=1e-05 ||| ||| ', 'a ||| b ||| p=10000000000000000 q=1e-05 |||  ||| ', None),
]


class TestTravatarRecord:
    def test_empty_record(self):
        for r in (TravatarRecord(), TravatarRecord(""), TravatarRecord(delim=None)):
            assert (r.src, r.trg, r.features, r.aligns, r.data) == ("", "", {}, set(), None)
            assert r.to_str() == " |||  |||  |||  ||| "

    @pytest.mark.parametrize("line, text, features", TRAVATAR_CASES)
    def test_line_to_record_to_text(self, line, text, features):
        r = TravatarRecord(line)
        if features is not None:
            assert r.features == features
            assert [type(v) for v in r.features.values()] == [type(v) for v in features.values()]
        assert r.to_str() == text

    def test_fields_as_read(self):
        r = TravatarRecord('x0:NP ||| x0:NP ||| egfp=0 p=1 ||| 2 4 3 ||| 0-0')
        assert (r.src, r.trg, r.aligns) == ("x0:NP", "x0:NP", {"0-0"})
        assert counts_of(r.counts) == (4, 3, 2)
        assert type(r.features["p"]) is int

    @pytest.mark.parametrize("line", ["\n", "   ", None, "x0:X @ S ||| x0:X @ S ||| glue=1", "a ||| b ||| ||| 1 1 1"])
    def test_too_few_fields(self, line):
        with pytest.raises(IndexError):
            TravatarRecord(line)

    @pytest.mark.parametrize(
        "line, error",
        [
            ("a ||| b ||| egfp=0.5=1 ||| ||| ", ValueError),
            ("a ||| b ||| egfp ||| ||| ", ValueError),
            ("a ||| b ||| p=x ||| ||| ", ValueError),
            ("a ||| b ||| p=inf ||| ||| ", OverflowError),
            ("a ||| b ||| egfp=710 ||| ||| ", OverflowError),
            ("a ||| b ||| ||| 1 x 3 ||| ", ValueError),
        ],
    )
    def test_reading_errors_leave_earlier_fields_replaced(self, line, error):
        with pytest.raises(error):
            TravatarRecord(line)
        r = TravatarRecord("s ||| t ||| p=5 ||| 1 2 3 ||| 1-1")
        with pytest.raises(error):
            r.loadLine(line)
        assert (r.src, r.trg) == ("a", "b")
        assert r.aligns == {"1-1"} and counts_of(r.counts) == (2, 3, 1)

    def test_reloading_keeps_counts_for_zeros(self):
        r = TravatarRecord("a ||| b ||| ||| 1 2 3 ||| ")
        r.loadLine("c ||| d ||| ||| 0 5 0 ||| ")
        assert counts_of(r.counts) == (5, 3, 1)
        r.loadLine("c ||| d ||| ||| 1 2 ||| ")
        assert counts_of(r.counts) == (5, 3, 1)
        r.loadLine("")
        assert r.src == "c"

    def test_delimiters(self):
        assert TravatarRecord("a|||b|||p=1|||1 2 3|||0-1").to_str() == TravatarRecord("a ||| b ||| p=1 ||| 1 2 3 ||| 0-1").to_str()
        assert TravatarRecord("a\tb\tp=1\t1 2 3\t0-1", "\t").to_str("|") == "a|b|p=1|1.0 2.0 3.0|0-1"
        assert TravatarRecord(" a b p=1 7 0-0 ", None).to_str() == "a ||| b ||| p=1 |||  ||| 0-0"
        with pytest.raises(ValueError, match="empty separator"):
            TravatarRecord("a ||| b", "")

    def test_bytes_and_other_lines_go_through_crossver(self):
        r = TravatarRecord(b"a ||| \xc3\xa9 ||| p=1 ||| ||| 0-0 \xff")
        assert r.trg == "\u00e9" and r.aligns == {"0-0", "\\xff"}
        # text that UTF-8 cannot hold (a lone surrogate) passes through unchanged
        line = "\udc80 \u00e9 x ||| \U0001f600 y ||| p=1 ||| ||| \udc81-1"
        moses_line = "\udc80 \u00e9 x ||| \U0001f600 y ||| 1 1 1 1 ||| \udc81-1 ||| 1 1 1"
        for cls, text in ((TravatarRecord, line), (MosesRecord, moses_line)):
            r = cls(text)
            assert (r.src, r.trg, r.aligns) == ("\udc80 \u00e9 x", "\U0001f600 y", {"\udc81-1"})
            assert cls(r.to_str()).to_str() == r.to_str()

    @pytest.mark.parametrize(
        "call",
        [
            lambda: TravatarRecord("a", delim=1),
            lambda: TravatarRecord("a", "|||", "x"),
            lambda: TravatarRecord().loadLine(1),
            lambda: TravatarRecord().loadLine("a", delim=b"|"),
            lambda: TravatarRecord().to_str(1),
        ],
    )
    def test_argument_types(self, call):
        with pytest.raises(TypeError):
            call()

    def test_log_failure_warns_and_writes_value(self, monkeypatch):
        warned = []
        monkeypatch.setattr(records.logging, "warn", warned.append)
        r = TravatarRecord("a ||| b ||| egfp=-800 ||| ||| ")
        assert r.features == {"egfp": 0.0}
        assert r.to_str() == "a ||| b ||| egfp=0.0 |||  ||| "
        assert warned == [("egfp", 0.0)]
        assert records.getStrTravatarFeatures({"egfp": 0, "fgep": 0.25, "long": "text"}) == "egfp=0 fgep=-1.386294 long=text"
        assert warned[1:] == [("egfp", 0), ("long", "text")]

    def test_feature_writer_arguments(self):
        assert records.getStrTravatarFeatures({}) == ""
        assert records.getStrTravatarFeatures({"p2": 1, "p": 1}) == "p2=1 p=1"
        assert records.getStrTravatarFeatures({"egfp": 10 ** 400}) == "egfp=921.034037"
        with pytest.raises(AttributeError):
            records.getStrTravatarFeatures(None)
        with pytest.raises(TypeError):
            records.getStrTravatarFeatures({1: 1})
        with pytest.raises(TypeError):
            records.getStrTravatarFeatures([])
        with pytest.raises(AttributeError):
            records.getTravatarFeatures(None)

    def test_writing_does_not_change_the_record(self):
        r = TravatarRecord("a ||| b ||| egfp=-0.5 ||| 0.0000004 0.1234567 3 ||| 0-0")
        before = (counts_of(r.counts), dict(r.features), set(r.aligns), r.counts.egfp)
        assert r.to_str() == "a ||| b ||| egfp=-0.5 |||  ||| 0-0"
        assert (counts_of(r.counts), r.features, r.aligns, r.counts.egfp) == before

    @pytest.mark.parametrize("field, value, error", [("features", None, AttributeError), ("aligns", None, TypeError),
                                                     ("src", None, TypeError), ("counts", None, TypeError)])
    def test_writing_none_fields(self, field, value, error):
        r = TravatarRecord("a ||| b ||| p=1 ||| 1 2 3 ||| 0-0")
        setattr(r, field, value)
        with pytest.raises(error):
            r.to_str()

    def test_overrides_reached_through_the_table(self):
        class Loader(TravatarRecord):
            def loadLine(self, line, delim="|||"):
                self.data = ("seen", line, delim)

        assert Loader("x", delim=None).data == ("seen", "x", None)

        class Counts(CoOccurrence):
            def setCounts(self, src=None, trg=None, cooc=None):
                self.src = 99

        r = TravatarRecord()
        r.counts = Counts()
        r.loadLine("a ||| b ||| ||| 1 2 3 ||| ")
        assert counts_of(r.counts) == (99, 0, 0)

        class Writer(TravatarRecord):
            def to_str(self, s=" ||| "):
                return "mine"

        assert Writer().to_str() == "mine" and TravatarRecord.to_str(Writer()) == " |||  |||  |||  ||| "


# ---- tree-to-string symbols -------------------------------------------


SYMBOL_CASES = [
    ('x0:NP "of" x1:NP @ NP', ["[NP]", "of", "[NP]"], ["[X]", "of", "[X]"], ["of"]),
    ('NP ( x0:DT "rule" )', ["[DT]", "rule"], ["[X]", "rule"], ["rule"]),
    ('"a" x0: x1', ["a", "[X]", "[X]"], ["a", "[X]", "[X]"], ["a"]),
    ("x12:NP", ["[:NP]"], ["[X]"], []),
    ('NP ( DT ( "the" ) NN ( "rule" ) )', ["the", "rule"], ["the", "rule"], ["the", "rule"]),
    ("", [], [], []),
    ('@ "a" x0:NP', [], [], []),
    ('"" x\u0663:\u00e9t\u00e9 "\u00e9"', ["", "[\u00e9t\u00e9]", "\u00e9"], ["", "[X]", "\u00e9"], ["", "\u00e9"]),
]


class TestSymbols:
    @pytest.mark.parametrize("side, symbols, hiero, terms", SYMBOL_CASES)
    def test_symbols_and_terms(self, side, symbols, hiero, terms):
        assert TravatarRecord.getSymbols(side) == symbols
        assert TravatarRecord.getSymbols(rule=side, hiero=True) == hiero
        assert TravatarRecord.getTerms(side) == terms
        r = TravatarRecord()
        r.src = r.trg = side
        assert (r.src_symbols, r.srcTerms, r.trgSymbols, r.trgTerms) == (symbols, terms, symbols, terms)

    def test_terms_of_token_lists(self):
        assert TravatarRecord.getTerms(['x0:NP', '"of"', "@", '"to"']) == ["of"]
        assert TravatarRecord.getTerms(('"a"', "x")) == ["a"]
        with pytest.raises(TypeError):
            TravatarRecord.getTerms([1])
        with pytest.raises(AttributeError):
            TravatarRecord.getSymbols(None)

    @pytest.mark.parametrize(
        "src, trg, expected",
        [
            ('x1:NP "of" x0:NP', "x0:NP x1:NP @ NP", ('x0:NP "of" x1:NP', "x1:NP x0:NP @ NP")),
            ("NP ( x1:DT x0:NN )", "x0:NN x1:DT @ NP", ("NP ( x0:DT x1:NN )", "x1:NN x0:DT @ NP")),
            ("x0:A x0:B", "x0:C", ("x0:A x1:B", "x1:C")),
            ("x0:NP", "x2:NP", ("x0:NP", "x2:NP")),
            ("x0:NP", None, ("x0:NP", None)),
        ],
    )
    def test_fix_order_strings(self, src, trg, expected):
        got = TravatarRecord.fixOrderStrings(src, trg)
        assert got == expected and type(got) is tuple

    def test_fix_order_strings_keeps_the_same_texts(self):
        src, trg = 'x0:NP "of" x1:NP', "x1:NP x0:NP @ NP"
        got = TravatarRecord.fixOrderStrings(src, trg)
        assert got[0] is src and got[1] is trg

    @pytest.mark.parametrize(
        "src, trg, error",
        [
            ("x1:NP", "x2:NP", KeyError),
            ("x0:NP  x1:NP", "", IndexError),
            ("", "", IndexError),
            ("x", "", IndexError),
            ("x1:A", "x1:B  x", IndexError),
            ("x1:A", None, AttributeError),
            (None, "", AttributeError),
            (b"x", "", TypeError),
        ],
    )
    def test_fix_order_strings_errors(self, src, trg, error):
        with pytest.raises(error):
            TravatarRecord.fixOrderStrings(src, trg)

    def test_fix_order(self):
        with pytest.raises(IndexError):
            TravatarRecord().fixOrder()
        r = TravatarRecord()
        r.src, r.trg = "x0:NP x1:VP", "x1:VP x0:NP"
        src, trg = r.src, r.trg
        assert r.fixOrder() is False and r.src is src and r.trg is trg
        r.src, r.trg = "x1:NP x0:VP", "x0:VP x1:NP"
        assert r.fixOrder() is True and (r.src, r.trg) == ("x0:NP x1:VP", "x1:VP x0:NP")

    def test_reversal(self):
        r = TravatarRecord('a ||| b ||| p=1 ||| 2 4 3 ||| 0-1')
        r.src = '"a" x0:NP "b" @ NP'
        r.features = {"egfp": 0.5, "fgep": 0.25, "egfl": 0.1, "fgel": 0.2, "p": 1, "glue": 2.718281828459045}
        rev = r.getReversed()
        assert type(rev) is TravatarRecord
        assert rev.features == {"fgep": 0.5, "egfp": 0.25, "fgel": 0.1, "egfl": 0.2, "p": 1, "w": 2}
        assert counts_of(rev.counts) == (3, 4, 2) and rev.aligns == {"1-0"}
        assert (rev.src, rev.trg) == ("b", '"a" x0:NP "b" @ NP')
        assert counts_of(r.counts) == (4, 3, 2) and r.aligns == {"0-1"} and "glue" in r.features
        assert TravatarRecord().getReversed().features == {"w": 0}

        class Sub(TravatarRecord):
            pass

        assert type(Sub().getReversed()) is TravatarRecord


# ---- tag synchronisation (syncTags(sync=False)) -------------------------


class TestSyncTags:
    @staticmethod
    def record(src, trg):
        r = TravatarRecord()
        r.src, r.trg = src, trg
        return r

    @pytest.mark.parametrize(
        "src, trg, sync, new_src, new_trg",
        [
            ("S ( x0:NP VP ( x1:VBD x2:NP ) )", 'x1 "a" x2 x0', True, None, 'x1:VBD "a" x2:NP x0:NP @ S'),
            ("S ( x0:NP VP ( x1:VBD x2:NP ) )", 'x1 "a" x2 x0', False, None, 'x1:X "a" x2:X x0:X @ X'),
            ("S ( x0:NP VP ( x1:VBD x2:NP ) )", "x1 x0 @ S", True, None, "x1 x0 @ S"),
            ("S ( x0:NP x1:VP )", "@", False, None, "@ @ X"),
            ("S ( x0:NP x1:VP )", "x12 x0:", False, None, "x12:X x0::X @ X"),
            ("S ( x0:NP x1:VP )", "x12", True, None, "x1:VP @ S"),
            ("S ( x0:NP x1:VP )", "", True, None, " @ S"),
            ("x0:NP @ NP", "x0 y", True, "", "x0 y"),
            ("x0:NP @ VP", "x0 y", True, None, "x0 y"),
            ("x1:NP @ NP", "x0 y", True, None, "x0 y"),
            ("a b c d", "x0", True, None, "x0"),
            ('"a" b "a"', "x0", True, None, "x0"),
        ],
    )
    def test_sync_tags(self, src, trg, sync, new_src, new_trg):
        r = self.record(src, trg)
        assert r.syncTags(sync) is None
        assert r.src == (src if new_src is None else new_src) and r.trg == new_trg
        r = self.record(src, trg)
        r.syncTags(sync=sync)
        assert r.trg == new_trg

    def test_default_labels_with_x_and_results_are_interned(self):
        a, b = self.record("S ( x0:NP x1:VP )", "x1 x0"), self.record("S ( x0:NP x1:VP )", "x1 x0")
        a.syncTags()
        b.syncTags()
        assert a.trg == "x1:X x0:X @ X" and a.trg is b.trg

    def test_errors_leave_record(self):
        r = self.record("S ( x0:NP x1:VP )", "x2")
        with pytest.raises(IndexError):
            r.syncTags(True)
        assert r.trg == "x2"
        r = self.record(None, "x0")
        with pytest.raises(AttributeError):
            r.syncTags()


# ---- phrase-table records --------------------------------------


MOSES_CASES = [
    ("a b ||| c d ||| 0.5 0.25 1 0.125 ||| 0-0 1-1 ||| 2 4 1", "a b ||| c d ||| 0.5 0.25 1 0.125 ||| 0-0 1-1 ||| 2.0 4.0 1.0"),
    ("a ||| b ||| 0.5 0.25 1.0 0.125 ||| 1-0 0-1 ||| 10 20 5", "a ||| b ||| 0.5 0.25 1 0.125 ||| 0-1 1-0 ||| 10.0 20.0 5.0"),
    ("a ||| b ||| 1 1 1 1 |||  ||| 0.1 0.333333333 1", "a ||| b ||| 1 1 1 1 |||  ||| 0.10000000149011612 0.33333298563957214 1.0"),
    ("a ||| b ||| 1 1 1 1 ||| ||| 1 2 3 4 ||| six ||| seven", "a ||| b ||| 1 1 1 1 |||  ||| 1.0 2.0 3.0"),
    ("a ||| b ||| 1e-05 2.5e+16 1e16 -0.0 ||| ||| 0.0000004 1 1", "a ||| b ||| 1e-05 25000000000000000 10000000000000000 0 |||  ||| 0.0 1.0 1.0"),
]


class TestMosesRecord:
    def test_class(self):
        assert MosesRecord.__module__ == "vak.smt.trans_models.records"
        assert MosesRecord.__qualname__ == "MosesRecord" and MosesRecord.__doc__ is None
        assert MosesRecord.__bases__ == (Record,)
        assert {"__init__", "loadLine", "to_str"} <= set(vars(MosesRecord))
        import inspect

        assert str(inspect.signature(MosesRecord)) == "(line='', delim='|||')"
        assert str(inspect.signature(MosesRecord.loadLine)) == "(self, line, delim='|||')"
        assert str(inspect.signature(MosesRecord.to_str)) == "(self, s=' ||| ')"

    def test_empty(self):
        m = MosesRecord()
        assert (m.src, m.trg, m.features, m.aligns, m.data, m.delim) == ("", "", {}, set(), None, "|||")
        assert counts_of(m.counts) == (0, 0, 0)
        assert m.to_str() == " |||  ||| 0 0 0 0 |||  ||| 0.0 0.0 0.0"
        assert MosesRecord("", delim="\t").delim == "\t"

    @pytest.mark.parametrize("line, text", MOSES_CASES)
    def test_line_to_record_to_text(self, line, text):
        assert MosesRecord(line).to_str() == text

    def test_fields_as_read(self):
        m = MosesRecord("a b ||| c d ||| 0.5 0.25 1 0.125 ||| 0-0 1-1 ||| 2 4 1")
        assert (m.src, m.trg, m.aligns) == ("a b", "c d", {"0-0", "1-1"})
        assert list(m.features.items()) == [("fgep", 0.5), ("fgel", 0.25), ("egfp", 1), ("egfl", 0.125)]
        assert type(m.features["egfp"]) is int
        assert counts_of(m.counts) == (4, 2, 1)

    def test_phrases_are_interned(self):
        a = MosesRecord("casa blanca ||| white house ||| 1 1 1 1 ||| ||| 1 1 1")
        b = MosesRecord("casa  blanca ".replace("  ", " ") + "||| a white house ||| 1 1 1 1 ||| ||| 1 1 1")
        assert a.src is b.src

    def test_reload_keeps_counts_for_zeros_and_separators(self):
        m = MosesRecord("a ||| b ||| 1 1 1 1 ||| ||| 1 2 3")
        m.loadLine("c ||| d ||| 1 1 1 1 ||| ||| 0 5 0")
        assert counts_of(m.counts) == (5, 1, 3)
        assert MosesRecord("a\tb\t1 1 1 1\t0-0\t1 2 3", "\t").to_str("|") == "a|b|1 1 1 1|0-0|1.0 2.0 3.0"

    @pytest.mark.parametrize(
        "line, error, src",
        [
            ("a ||| b", IndexError, "a"),
            ("   ", IndexError, ""),
            ("a ||| b ||| 1 2 3 4", IndexError, "a"),
            ("a ||| b ||| 1 2 3 ||| ||| 1 1 1", IndexError, "a"),
            ("a ||| b ||| 1 1 1 1 ||| ||| 1 2", IndexError, "a"),
            ("a ||| b ||| 1 1 1 x ||| ||| 1 2 3", ValueError, "a"),
            ("a ||| b ||| 1 1 1 1 ||| ||| 1 2 x", ValueError, "a"),
        ],
    )
    def test_reading_errors(self, line, error, src):
        with pytest.raises(error):
            MosesRecord(line)
        m = MosesRecord()
        with pytest.raises(error):
            m.loadLine(line)
        assert m.src == src

    def test_writing_does_not_change_counts(self):
        m = MosesRecord("a ||| b ||| 1 1 1 1 ||| ||| 0.1234567 4e-7 3")
        before = counts_of(m.counts)
        assert m.to_str() == "a ||| b ||| 1 1 1 1 |||  ||| 0.12345699965953827 0.0 3.0"
        assert counts_of(m.counts) == before

    def test_reversal(self):
        m = MosesRecord("a ||| b c ||| 0.1 0.2 0.3 0.4 ||| 0-1 ||| 10 20 5", delim="|||")
        m.delim = "other"
        rev = m.getReversed()
        assert type(rev) is MosesRecord and rev.delim == "|||"
        assert rev.features == {"fgep": 0.3, "fgel": 0.4, "egfp": 0.1, "egfl": 0.2, "w": 1}
        assert rev.to_str() == "b c ||| a ||| 0.3 0.4 0.1 0.2 ||| 1-0 ||| 20.0 10.0 5.0"

    def test_score_helpers(self):
        with pytest.raises(IndexError):
            records.getMosesFeatures("1 2 3")
        assert records.getMosesFeatures("1 2 3 4 5") == {"fgep": 1, "fgel": 2, "egfp": 3, "egfl": 4}
        with pytest.raises(ValueError):
            records.getMosesFeatures("0.5 0.5 0.5 0.5 x")
        assert records.getStrMosesFeatures({"egfp": 0.5}) == "0 0 0.5 0"
        assert records.getStrMosesFeatures({}) == "0 0 0 0"
        with pytest.raises(AttributeError):
            records.getStrMosesFeatures(None)

    @pytest.mark.parametrize("field, value, error", [("features", None, AttributeError), ("counts", None, AttributeError),
                                                     ("aligns", None, TypeError), ("trg", None, TypeError)])
    def test_writing_none_fields(self, field, value, error):
        m = MosesRecord("a ||| b ||| 1 1 1 1 ||| ||| 1 2 3")
        setattr(m, field, value)
        with pytest.raises(error):
            m.to_str()
        with pytest.raises(TypeError):
            MosesRecord().to_str(3)

    def test_script_subclass_load_line_is_called(self):
        class Sub(MosesRecord):
            def loadLine(self, line, delim="|||"):
                self.seen = (line, delim)

        s = Sub("x", "y")
        assert s.seen == ("x", "y") and s.delim == "y"


# ---- round trips over both flavours -----------------------------------------


def table_lines(rules_data, name, limit=3000):
    with gzip.open(os.path.join(rules_data, name), "rt", encoding="utf-8") as stream:
        return list(itertools.islice(stream, limit))


def features_close(a, b):
    assert a.keys() == b.keys()
    for key in a:
        if isinstance(a[key], float) and len(key) > 3 and a[key] > 0:
            assert math.isclose(math.log(a[key]), math.log(b[key]), abs_tol=1e-6), key
        else:
            assert a[key] == b[key], key


@pytest.mark.parametrize("cls, name, fixture", [(TravatarRecord, "bible.rule-table.gz", TRAVATAR_LINES),
                                               (MosesRecord, "bible.phrase-table.gz", MOSES_LINES)])
def test_round_trips(cls, name, fixture, rules_data, monkeypatch):
    monkeypatch.setattr(records.logging, "warn", lambda message: None)
    lines = fixture + table_lines(rules_data, name)
    for line in lines:
        try:
            first = cls(line)
        except IndexError:
            continue  # lines of too few fields do not read
        state = (first.src, first.trg, dict(first.features), counts_of(first.counts), set(first.aligns))
        text = first.to_str()
        assert (first.src, first.trg, first.features, counts_of(first.counts), first.aligns) == state
        second = cls(text)
        assert second.to_str() == text, line
        features_close(first.features, second.features)
        assert second.aligns == first.aligns and (second.src, second.trg) == (first.src, first.trg)


# ---- conversion helpers -----------------------------------------------

TREE = ["S", "(", "NP", "(", "x0:DT", '"dog"', ")", "x1:VP", ")"]


class TestConversionHelpers:
    @pytest.mark.parametrize(
        "symbols, expected",
        [(["NP", "(", "x0:DT", ")"], True), (["NP", "(", ")"], False), (["NP", "x0:DT", "(", ")"], False), ("N(xy", True)],
    )
    def test_is_tree(self, symbols, expected):
        assert records.isTree(symbols) is expected

    @pytest.mark.parametrize(
        "grammar, expected",
        [
            ("scfg", ["x0:DT", '"dog"', "x1:VP", "@", "S"]),
            ("hiero", ["x0:X", '"dog"', "x1:X", "@", "X"]),
            ("tag", ["x0:X", '"dog"', "x1:X", "@", "S"]),
        ],
    )
    def test_flatten(self, grammar, expected):
        assert records.getFlattenSymbols(TREE, grammar) == expected
        flat = ["x0:NP", '"barks"', "@", "S"]
        assert records.getFlattenSymbols(flat, grammar) is flat
        assert records.getFlattenSymbols(["S", "(", "x1", ")"], grammar)[0] == ("x1" if grammar == "scfg" else "x1:X")

    @pytest.mark.parametrize(
        "src, trg, style, expected",
        [
            (["S", "(", "x0:NP", "x1:VP", ")"], ["x1", '"a"', "x0"], "scfg", ["x1:VP", '"a"', "x0:NP", "@", "S"]),
            (["S", "(", "x0:NP", "x1:VP", ")"], ["x1", '"a"', "x0"], "hiero", ["x1:X", '"a"', "x0:X", "@", "X"]),
            (["S", "(", "x0:NP", "x1:VP", ")"], ["x1", '"a"', "x0"], "tag", ["x1", '"a"', "x0", "@"]),
            (["S", "(", "x1:NP", "x0:VP", ")"], ["x0"], "scfg", ["x1:NP", "@", "S"]),
            (["S", "(", "x1:NP", "x0:VP", ")"], ["x0", "@", "S"], "scfg", ["x0", "@", "S"]),
            (["S", "(", "x1:NP", "x0:VP", ")"], ["x0:NP"], "scfg", ["x0:NP", "@", "S"]),
            (["S", "(", "x1:NP", "x0:VP", ")"], [], "scfg", ["@", "S"]),
            (["S", "(", "x1:NP", "x0:VP", ")"], ["x12"], "scfg", ["x0:VP", "@", "S"]),
            (["S", "(", "x1:NP", "x0:VP", ")"], ["x2"], "hiero", ["x2:X", "@", "X"]),
            (["x1:NP", "x0:VP"], ["x2"], "hiero", ["x2"]),
        ],
    )
    def test_sync_tags(self, src, trg, style, expected):
        got = records.syncTags(src, trg, style)
        assert got[0] is src and got[1] is trg and trg == expected

    def test_sync_tags_index_error_keeps_changes(self):
        trg = ["x0", "x2"]
        with pytest.raises(IndexError):
            records.syncTags(src_symbols=["S", "(", "x0:NP", "x1:VP", ")"], trgSymbols=trg, sync="scfg")
        assert trg == ["x0:NP", "x2"]
        with pytest.raises(TypeError):
            records.syncTags(TREE, [])


# ---- the module --------------------------------------------------------


def test_module_names():
    assert records.__doc__ == "classes handling rule table records"
    assert records.MATCH == ["tree", "tag", "string", "ftree"] and type(records.MATCH) is list
    import math as math_module
    from vak.common import crossver, logging, numbers

    assert records.math is math_module and records.crossver is crossver
    assert records.logging is logging and records.numbers is numbers
    for cls in (CoOccurrence, Record, TravatarRecord, MosesRecord):
        assert cls.__module__ == "vak.smt.trans_models.records"
    assert records.getStrMosesFeatures.__doc__.endswith("convert back the feature dictionary to score string separated by space\n") \
        or "convert back the feature dictionary" in records.getStrMosesFeatures.__doc__
    assert "convert features dict into string" in records.getStrTravatarFeatures.__doc__
    assert records.getNumber(3.0) == 3 and type(records.getNumber(3.0)) is int
    assert isinstance(Record.__dict__["src_symbols"], property) and not hasattr(Record, "srcSymbols")
    assert isinstance(TravatarRecord.__dict__["getSymbols"], staticmethod)


def test_import_does_not_depend_on_streams(run_python):
    done = run_python(
        "import sys, io; sys.stdout = io.StringIO(); sys.stderr = io.StringIO(); sys.stdin = None\n"
        "from vak.smt.trans_models import records\n"
        "sys.stdout = sys.__stdout__; print(records.TravatarRecord('a ||| b ||| p=1 ||| 1 2 3 ||| 0-0').to_str())",
        env={"PYTHONPATH": os.environ.get("PYTHONPATH", "")},
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout == "a ||| b ||| p=1 ||| 1.0 2.0 3.0 ||| 0-0\n"


def test_nested_records_while_reading_and_writing():
    """A script override that makes and writes other records in the middle of
    a line being read or written gets its own working space."""

    class Nesting(CoOccurrence):
        def setCounts(self, src=None, trg=None, cooc=None):
            inner = TravatarRecord("x ||| y ||| p=2 ||| 4 5 6 ||| 3-3 4-4")
            assert inner.to_str() == "x ||| y ||| p=2 ||| 4.0 5.0 6.0 ||| 3-3 4-4"
            assert MosesRecord("u ||| v ||| 1 1 1 1 ||| 0-0 ||| 1 2 3").to_str() == "u ||| v ||| 1 1 1 1 ||| 0-0 ||| 1.0 2.0 3.0"
            CoOccurrence.setCounts(self, src, trg, cooc)

    class Loud:
        def __str__(self):
            return MosesRecord("p ||| q ||| 1 1 1 1 ||| 9-9 ||| 1 1 1").to_str().replace(" ", "_")

    r = TravatarRecord()
    r.counts = Nesting()
    r.loadLine("a ||| b ||| p=1 ||| 1 2 3 ||| 0-1 1-2")
    assert r.to_str() == "a ||| b ||| p=1 ||| 1.0 2.0 3.0 ||| 0-1 1-2"
    m = MosesRecord("a ||| b ||| 1 1 1 1 ||| 0-1 ||| 1 2 3")
    m.features["fgep"] = Loud()
    assert m.to_str() == "a ||| b ||| p_|||_q_|||_1_1_1_1_|||_9-9_|||_1.0_1.0_1.0 1 1 1 ||| 0-1 ||| 1.0 2.0 3.0"


def test_six_place_rounding_and_float_text_are_the_interpreters():
    # The writer of a key longer than three characters prints repr(round(log(v), 6)):
    # compared with the interpreter over values of every size, ties near
    # 0.0000005 steps and the range where the product with 1e6 loses digits.
    import random

    rng = random.Random(7)
    values = [rng.uniform(1e-300, 1) ** rng.uniform(0, 3) for _ in range(3000)]
    values += [math.exp(k / 1e6 + 5e-7) for k in range(-3000, 3000, 7)]
    values += [math.exp(rng.uniform(-700, 700)) for _ in range(2000)]
    values += [1.0, 2.0, math.e, 1e-320, 1.7e308]
    for v in values:
        assert records.getStrTravatarFeatures({"long": v}) == "long=" + repr(round(math.log(v), 6)), v
        assert records.getStrTravatarFeatures({"p": v}) == "p=" + repr(v)


def test_counts_and_number_reading_against_the_interpreter():
    import random

    rng = random.Random(11)
    for _ in range(3000):
        counts = [rng.choice([rng.uniform(0, 2), rng.uniform(0, 1e7), 10 ** rng.uniform(-9, 9)]) for _ in range(3)]
        r = TravatarRecord()
        r.counts = CoOccurrence(*counts)
        m = MosesRecord()
        m.counts = CoOccurrence(*counts)
        src, trg, cooc = (f32(round(f32(x), 6)) for x in counts)
        want = " ".join(repr(round(x, 6)) for x in (cooc, src, trg)) if cooc > 0 else ""
        assert r.to_str().split(" ||| ")[3] == want
        assert m.to_str().split(" ||| ")[4] == "%r %r %r" % (trg, src, cooc)
        text = rng.choice(["%.*f" % (rng.randint(0, 17), counts[0]), repr(counts[1]), "%.*e" % (rng.randint(0, 20), counts[2]),
                           "-%.*g" % (rng.randint(1, 25), counts[2] * 1e-30)])
        value = float(text)
        want_number = int(value) if value == round(value) else value
        got = records.getNumber(text)
        assert got == want_number and type(got) is type(want_number), text


# ---- objects made on the per-line path ------------------------------------


@pytest.mark.parametrize("cls", [MosesRecord, TravatarRecord])
@pytest.mark.parametrize("src, trg, sep, point", [
    ("caf\u00e9 ol\u00e9", "\u00a1s\u00ed!", " ||| ", "0-0"),           # one byte per character
    ("\u65e5\u672c", "caf\u00e9", " ||| ", "0-1"),                      # two bytes
    ("a", "\U0001f600 b", " \u2192 ", "1-0"),                          # four bytes
    ("a", "b", " ||| ", "\u00e9-1"),                                   # a point beyond ASCII
    ("", "", "", "0-0"),
])
def test_writing_texts_of_every_width(cls, src, trg, sep, point):
    r = cls("a ||| b ||| fgep=1 egfp=0.5 ||| 1 2 3 ||| 0-0" if cls is TravatarRecord
            else "a ||| b ||| 1 1 0.5 1 ||| 0-0 ||| 1 2 3")
    r.src, r.trg, r.aligns = src, trg, {point, "2-2"}
    r.features = {"fgep": 1, "egfp": 0.5, "n\u00e4me": "v\u00e4lue\U0001f600"}
    got = r.to_str(sep)
    parts = got.split(sep) if sep else None
    if parts is not None:
        assert parts[:2] == [src, trg]
        assert parts[-1 if cls is TravatarRecord else 3] == " ".join(sorted({point, "2-2"}))
    assert got == r.to_str(sep) and got.encode("utf-8", "surrogatepass").decode("utf-8", "surrogatepass") == got
    assert (got == "\u00e9") is False and hash(got) == hash(str(got))
    if cls is MosesRecord:
        assert got == sep.join([src, trg, "1 0 0.5 0", " ".join(sorted({point, "2-2"})), "1.0 2.0 3.0"])
    else:
        assert "n\u00e4me=v\u00e4lue\U0001f600" in got


def test_written_text_compares_as_any_other_text():
    """A line written with wide characters equals and hashes as the same text made otherwise."""
    r = MosesRecord("caf\u00e9 ||| \u65e5 ||| 1 1 1 1 ||| 0-0 ||| 1 2 3")
    text = r.to_str()
    same = "caf\u00e9 ||| \u65e5 ||| 1 1 1 1 ||| 0-0 ||| 1.0 2.0 3.0"
    assert text == same and hash(text) == hash(same) and {text: 1}[same] == 1
    ascii_text = MosesRecord("a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3").to_str()
    assert ascii_text.isascii() and ascii_text == "a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1.0 2.0 3.0"


def test_second_init_keeps_objects_made_on_the_line_path():
    m = MosesRecord("a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3")
    t = TravatarRecord("a ||| b ||| p=1 ||| 1 2 3 ||| 0-0")
    for r, counts in ((m, (2.0, 1.0, 3.0)), (t, (2.0, 3.0, 1.0))):
        assert counts_of(r.counts) == counts
        CoOccurrence.__init__(r.counts, 7, 7, 7)
        assert counts_of(r.counts) == counts
        Record.__init__(r)
        assert r.src == "a" and r.aligns == {"0-0"}
    c = CoOccurrence(1, 2, 3)
    CoOccurrence.__init__(c, 7, 7, 7)
    assert counts_of(c) == (1.0, 2.0, 3.0)


def test_records_made_on_the_line_path_find_their_objects():
    m = MosesRecord("a b ||| c ||| 1 1 1 1 ||| 0-0 1-0 ||| 1 2 3")
    assert type(m.getReversed()) is MosesRecord and m.getReversed().src == "c"
    assert m.getSrcSymbols() == ["a", "b"] and m.srcTerms == ["a", "b"]
    t = TravatarRecord('x0:NP VP ( "a" ) ||| x0 "b" ||| p=1 ||| 1 2 3 ||| 0-0')
    assert type(t.getReversed()) is TravatarRecord and t.getReversed().trg == t.src
    assert str(t.counts) == "vak.smt.trans_models.records.CoOccurrence(src = 2, trg = 3, cooc = 1)"


def test_override_set_on_the_phrase_class_is_reached(run_python):
    done = run_python(
        "from vak.smt.trans_models.records import MosesRecord\n"
        "MosesRecord.getAlignMap = lambda self: ('mine', self.src)\n"
        "m = MosesRecord('a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3')\n"
        "print(m.alignMap, m.alignMap)\n"
        "del m\n"
        "print(MosesRecord('c ||| d ||| 1 1 1 1 ||| 0-0 ||| 1 2 3').alignMap)\n",
        env={"PYTHONPATH": os.environ.get("PYTHONPATH", "")},
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout == "('mine', 'a') ('mine', 'a')\n('mine', 'c')\n"


@pytest.mark.parametrize("cls", [MosesRecord, TravatarRecord])
@pytest.mark.parametrize("src, trg", [
    ("caf\u00e9", "\u00bfs\u00ed?"),
    ("\u00a0caf\u00e9\x85", "\u00e9 \u00a0"),          # no-break space and NEL are white space
    ("\u00e2\x80\x80a\u00e2", "\u00c2\x85\u00ff"),     # Latin-1 runs that are UTF-8 white space bytes
    ("\u00e9\u3000", "\u2000\u00e9 \u65e5"),
])
@pytest.mark.parametrize("delim", ["|||", "\u2192"])
def test_reading_lines_beyond_ascii(cls, src, trg, delim):
    """Sides beyond ASCII are read exactly as the interpreter's strip and split take them."""
    rest = ("fgep=1 p=1", "1 2 3", "0-0") if cls is TravatarRecord else ("1 1 1 1", "0-0", "1 2 3")
    line = (" " + delim + " ").join([src, trg, *rest])
    fields = line.strip().split(delim)
    r = cls(line, delim)
    assert (r.src, r.trg) == (fields[0].strip(), fields[1].strip())


@pytest.mark.parametrize("cls, line, error, text", [
    (MosesRecord, "caf\u00e9 ||| b ||| 1 1 1 \u00bd ||| 0-0 ||| 1 2 3", ValueError, "'\u00bd'"),
    (MosesRecord, "caf\u00e9 ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 \u00e93", ValueError, "'\u00e93'"),
    (TravatarRecord, "caf\u00e9 ||| b ||| p=\u00e9 ||| 1 2 3 ||| 0-0", ValueError, "'\u00e9'"),
])
def test_reading_errors_in_fields_beyond_ascii(cls, line, error, text):
    with pytest.raises(error) as raised:
        cls(line)
    assert text in str(raised.value)


def test_fields_beyond_ascii_after_the_sides():
    t = TravatarRecord("caf\u00e9 ||| b ||| n\u00e4me=1 ||| 1 2 3 ||| 0-0 \u00e9-1")
    assert t.src == "caf\u00e9" and t.features == {"n\u00e4me": math.e} and t.aligns == {"0-0", "\u00e9-1"}
    m = MosesRecord("caf\u00e9 ||| b ||| 1 1 1 1 ||| 0-0 \u00e9-1 ||| 1 2 3")
    assert m.src == "caf\u00e9" and m.aligns == {"0-0", "\u00e9-1"}


def test_init_assigned_on_the_classes_is_reached(run_python):
    done = run_python(
        "from vak.smt.trans_models.records import MosesRecord, TravatarRecord, Record\n"
        "for cls in (MosesRecord, TravatarRecord):\n"
        "    own = cls.__init__\n"
        "    print(cls('a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3' if cls is MosesRecord else\n"
        "              'a ||| b ||| p=1 ||| 1 2 3 ||| 0-0', delim='|||').to_str())\n"
        "    def init(self, *args, **kwargs):\n"
        "        print('init', args, kwargs); own(self, 'c ||| d ||| 1 1 1 1 ||| 0-0 ||| 1 2 3' if cls is MosesRecord\n"
        "                                         else 'c ||| d ||| p=1 ||| 1 2 3 ||| 0-0')\n"
        "    cls.__init__ = init\n"
        "    print(cls('x', delim='y').to_str())\n",
        env={"PYTHONPATH": os.environ.get("PYTHONPATH", "")},
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout == ("a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1.0 2.0 3.0\n"
                           "init ('x',) {'delim': 'y'}\nc ||| d ||| 1 1 1 1 ||| 0-0 ||| 1.0 2.0 3.0\n"
                           "a ||| b ||| p=1 ||| 1.0 2.0 3.0 ||| 0-0\n"
                           "init ('x',) {'delim': 'y'}\nc ||| d ||| p=1 ||| 1.0 2.0 3.0 ||| 0-0\n")


def test_float_text_of_decimals_is_repr():
    """Values of up to six decimal places and their neighbours print as repr() does."""
    import random

    rng = random.Random(9)
    values = [0.5, 161.0, 0.714286, 0.00551133, 1e-4, 9.99999e-5, 123456789.123456, 999999999.999999, 1e9,
              1e16, -2.5, -0.000123, 0.1, 1 / 3, 0.12345699965953827, 5e-324, 1.7976931348623157e308]
    for _ in range(20000):
        x = round(rng.random() * rng.choice([1, 10, 1000, 1e6, 1e9]), rng.randint(0, 7)) * rng.choice([1, -1])
        values += [x, math.nextafter(x, math.inf), math.nextafter(x, -math.inf), f32(x)]
    for x in values:
        assert records.getStrMosesFeatures({"fgep": x}).split()[0] == repr(x)

"""Objects of the record classes are usable from the moment they exist:
made by __new__ alone, by a subclass whose __init__ reads them first or never
calls the base __init__, or refused as a class when two compiled bases
conflict. Also the feature reader past a handful of keys, override results
of the relative frequencies and allocation failures inside the line
readers."""
import os
import textwrap

import pytest

from vak.smt.trans_models import records
from vak.smt.trans_models.records import CoOccurrence, MosesRecord, Record, TravatarRecord

PRELUDE = "from vak.smt.trans_models import records\nfrom vak.smt.trans_models.records import *\n"
ENV = {"PYTHONPATH": os.environ.get("PYTHONPATH", "")}

# Each runs in a fresh interpreter: until these were sound, most of them
# ended the process with a signal. `code` prints what the object gives, or
# the name of the exception the misuse raises.
MISUSES = [
    pytest.param("print(str(CoOccurrence.__new__(CoOccurrence)))",
                 "vak.smt.trans_models.records.CoOccurrence(src = 0, trg = 0, cooc = 0)", id="counts-by-new"),
    pytest.param("r = Record.__new__(Record).getReversed()\nprint(type(r).__name__, repr(r.src), r.features)",
                 "Record '' {'w': 1}", id="reverse-record-by-new"),
    pytest.param("t = TravatarRecord.__new__(TravatarRecord)\nprint(t.loadLine('a ||| b ||| ||| ||| '), t.to_str())",
                 "None a ||| b |||  |||  ||| ", id="load-travatar-by-new"),
    pytest.param("t = TravatarRecord.__new__(TravatarRecord)\nprint(Record.__init__(t), repr(t.to_str()))",
                 "None ' |||  |||  |||  ||| '", id="base-init-of-travatar"),
    pytest.param("m = MosesRecord.__new__(MosesRecord)\nprint(m.to_str(), vars(m))\n"
                 "m.__init__('a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3')\nprint(m.to_str(), m.delim)",
                 " |||  ||| 0 0 0 0 |||  ||| 0.0 0.0 0.0 {}\na ||| b ||| 1 1 1 1 ||| 0-0 ||| 1.0 2.0 3.0 |||",
                 id="moses-by-new-then-init"),
    pytest.param("c = CoOccurrence.__new__(CoOccurrence)\nc.__init__(1, 2, 3)\nc.__init__(7, 7, 7)\nprint(c)",
                 "vak.smt.trans_models.records.CoOccurrence(src = 1, trg = 2, cooc = 3)", id="counts-new-then-init"),
    pytest.param("try:\n    X = type('X', (MosesRecord, TravatarRecord), {})\n"
                 "    X('a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3')\nexcept TypeError as e:\n    print('TypeError', e)",
                 "TypeError X: multiple bases have instance lay-out conflict", id="two-record-bases"),
    pytest.param("from vak.data_structs.da_trie import Trie\n"
                 "for bases in ((Trie, Record), (Record, Trie), (Trie, CoOccurrence), (CoOccurrence, Record),\n"
                 "              (TravatarRecord, Record), (Trie, MosesRecord)):\n"
                 "    try:\n        type('X', bases, {'__init__': lambda self: print(self.src)})()\n"
                 "    except TypeError as e:\n        print(e)",
                 "\n".join(["X: multiple bases have instance lay-out conflict"] * 6), id="other-compiled-bases"),
    pytest.param("""
        class C(CoOccurrence):
            def __init__(self):
                print(self.egfp, self.fgep, self.src, self)
                super().__init__(1, 2, 3)
        print(C().egfp)""",
                 "0.0 0.0 0.0 __main__.C(src = 0, trg = 0, cooc = 0)\n3.0", id="counts-read-before-base-init"),
    pytest.param("""
        class T(TravatarRecord):
            def __init__(self):
                self.loadLine('a ||| b ||| p=1 ||| 1 2 3 ||| 0-0')
                print(self.to_str())
                super().__init__()
        print(T().getReversed().to_str())""",
                 "a ||| b ||| p=1 ||| 1.0 2.0 3.0 ||| 0-0\nb ||| a ||| p=1 w=0 ||| 1.0 3.0 2.0 ||| 0-0",
                 id="travatar-load-before-base-init"),
    pytest.param("""
        class M(MosesRecord):
            def __init__(self, line=''):
                self.loadLine(line)
                if line:
                    print(self.to_str(), self.alignMap)
        print(M('a ||| b ||| 1 1 1 1 ||| 0-1 ||| 1 2 3').getReversed().to_str())""",
                 "a ||| b ||| 1 1 1 1 ||| 0-1 ||| 1.0 2.0 3.0 {0: [1]}\nb ||| a ||| 1 1 1 1 ||| 1-0 ||| 2.0 1.0 3.0",
                 id="moses-without-base-init"),
    pytest.param("""
        class R(Record):
            def __init__(self):
                print(repr(self.src), self.features, self.aligns, self.counts.src, self.srcTerms, self.alignMap)
        print(type(R().getReversed()).__name__)""",
                 "'' {} set() 0.0 [''] {}\n" * 2 + "R", id="record-fields-without-base-init"),
    pytest.param("""
        class C(CoOccurrence):
            def calcEGFP(self):
                return 'x'
            def calcFGEP(self):
                return 10 ** 400
        for name in ('egfp', 'fgep'):
            try:
                getattr(C(), name)
            except (TypeError, OverflowError) as e:
                print(type(e).__name__)""",
                 "TypeError\nOverflowError", id="override-frequency-results"),
]


@pytest.mark.parametrize("code, expected", MISUSES)
def test_misuse_in_a_fresh_interpreter(run_python, code, expected):
    done = run_python(PRELUDE + textwrap.dedent(code), env=ENV)
    assert done.returncode == 0, done.stderr
    assert done.stdout == expected + "\n"


@pytest.mark.parametrize("cls", [Record, TravatarRecord, MosesRecord, CoOccurrence])
def test_subclass_need_not_call_the_base_init(cls):
    class Tagged(cls):
        def __init__(self, tag):
            self.tag = tag

    first, second = Tagged("x"), Tagged("y")
    assert first.tag == "x"
    if cls is CoOccurrence:
        assert (first.src, first.trg, first.cooc) == (0.0, 0.0, 0.0)
        assert str(first) == "test_records_objects.Tagged(src = 0, trg = 0, cooc = 0)"
        return
    assert (first.src, first.trg, first.features, first.aligns, first.data) == ("", "", {}, set(), None)
    assert (first.counts.src, first.counts.trg, first.counts.cooc) == (0.0, 0.0, 0.0)
    assert first.features is not second.features and first.aligns is not second.aligns
    assert first.counts is not second.counts
    if cls is not Record:
        assert first.to_str() in (" |||  |||  |||  ||| ", " |||  ||| 0 0 0 0 |||  ||| 0.0 0.0 0.0")


def test_initial_fields_are_made_once():
    """Fields a new record shows before any line are its own from then on."""
    r = TravatarRecord()
    features, aligns = r.features, r.aligns
    features["p"] = 1
    aligns.add("0-0")
    assert r.features is features and r.aligns is aligns
    assert r.to_str() == " |||  ||| p=1 |||  ||| 0-0"


def reference_features(field):
    """getTravatarFeatures as the interpreter would build it."""
    import math

    features = {}
    for token in field.split():
        key, value = token.split("=")
        number = records.getNumber(value)
        features[key] = math.e ** number if len(key) > 3 else number
    return features


@pytest.mark.parametrize("distinct, repeats", [
    (3, [0, 2]),
    (15, [14, 0]),
    (16, [15, 0, 3]),       # the repeat comes right when the keys are no longer scanned
    (17, [16, 0]),
    (300, [0, 299, 150, 17, 16, 15]),
])
def test_features_past_a_handful_of_keys(distinct, repeats):
    tokens = ["k%d=%d" % (i, i) for i in range(distinct)]
    tokens += ["k%d=-%d" % (i, n + 1) for n, i in enumerate(repeats)]
    tokens += ["long%d=0.5" % i for i in range(0, distinct, 7)]
    field = " ".join(tokens)
    got = records.getTravatarFeatures(field)
    want = reference_features(field)
    assert got == want and list(got) == list(want)
    record = TravatarRecord("a ||| b ||| %s ||| ||| " % field)
    assert record.features == want and list(record.features) == list(want)


# Allocation failures inside the line readers of the classes (their own
# C-level methods) raise MemoryError; a line of many alignment points asks
# the reader for four times its size, beyond the room left to the process.
OUT_OF_MEMORY = textwrap.dedent("""
    import resource
    from vak.smt.trans_models import records
    line = 'a ||| b ||| {fields}'.replace('P', '0-0 ' * 20000000)
    with open('/proc/self/status') as status:
        used = next(int(row.split()[1]) * 1024 for row in status if row.startswith('VmSize:'))
    resource.setrlimit(resource.RLIMIT_AS, (used + 200 * 2 ** 20, resource.RLIM_INFINITY))
    try:
        records.{cls}(line)
    except MemoryError:
        print('MemoryError')
""")


@pytest.mark.skipif(not os.path.exists("/proc/self/status"), reason="needs /proc")
@pytest.mark.parametrize("cls, fields", [("MosesRecord", "1 1 1 1 ||| P ||| 1 2 3"),
                                         ("TravatarRecord", "p=1 ||| 1 2 3 ||| P")])
def test_allocation_failure_while_reading_is_memory_error(run_python, cls, fields):
    done = run_python(OUT_OF_MEMORY.format(fields=fields, cls=cls), env=ENV)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "MemoryError\n"

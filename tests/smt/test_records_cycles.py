"""Records take part in cycle collection: a record reachable from its own
fields (directly, through a container, through a script subclass's
instance dictionary or a counts subclass) is freed by the collector."""
import gc
import os
import textwrap
import weakref

import pytest

from vak.smt.trans_models.records import CoOccurrence, MosesRecord, Record, TravatarRecord


class Holder:
    """A hashable object that can point back at a record (for aligns)."""


class Counts(CoOccurrence):
    """A counts subclass with an instance dictionary."""


class Sub(TravatarRecord):
    """A script subclass whose instances have a dictionary."""


def through_data(r):
    r.data = [r]


def through_features(r):
    r.features = {"s": r}


def through_aligns(r):
    holder = Holder()
    holder.record = r
    r.aligns = {holder}


def through_counts(r):
    counts = Counts()
    counts.record = r
    r.counts = counts


def through_src(r):
    # A text cannot hold the record, but a cycle through another field must
    # still be found when the sides are set.
    r.src, r.trg = "a b", "c"
    r.data = {"self": r}


def through_instance_dict(r):
    r.me = r


CLASSES = [Record, TravatarRecord, MosesRecord, Sub]
LINKS = [through_data, through_features, through_aligns, through_counts, through_src]
# Plain records take no attributes of their own.
CASES = [pytest.param(cls, link, id=f"{cls.__name__}-{link.__name__}") for cls in CLASSES for link in LINKS]
CASES += [pytest.param(cls, through_instance_dict, id=f"{cls.__name__}-instance-dict") for cls in (MosesRecord, Sub)]


@pytest.mark.parametrize("cls, link", CASES)
def test_cycle_through_a_record_is_collected(cls, link):
    r = cls()
    link(r)
    ref = weakref.ref(r)
    del r
    gc.collect()
    assert ref() is None


def test_records_of_a_rule_table_line_in_a_cycle_are_collected():
    line = "a ||| b ||| egfp=-0.5 p=1 ||| 1 2 3 ||| 0-0 1-1\n"
    refs = []
    for _ in range(200):
        for r in (TravatarRecord(line), MosesRecord("a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3")):
            r.data = r
            refs.append(weakref.ref(r))
    del r
    gc.collect()
    assert all(ref() is None for ref in refs)


def test_a_collected_cycle_leaves_a_live_field_value_alone():
    features = {"egfp": 0.5}
    r = TravatarRecord()
    r.features = features
    r.data = [r]
    del r
    gc.collect()
    assert features == {"egfp": 0.5}


def test_memory_of_many_cycles_comes_back(run_python):
    # 50,000 records with a cycle each held about 120 MB before they took
    # part in collection; the collector running at every allocation also
    # meets records whose fields are still being made.
    code = textwrap.dedent("""
        import gc
        from vak.smt.trans_models.records import MosesRecord, TravatarRecord
        def rss():
            return int(open('/proc/self/statm').read().split()[1]) * 4096
        def make(n):
            for _ in range(n):
                r = TravatarRecord("a ||| b ||| egfp=-0.5 ||| 1 2 3 ||| 0-0")
                r.data = [r, "x" * 1000]
                m = MosesRecord("a ||| b ||| 1 1 1 1 ||| 0-0 ||| 1 2 3")
                m.features = {"s": m}
        make(1000)
        gc.collect()
        before = rss()
        make(50000)
        gc.set_threshold(1)
        make(2000)
        gc.collect()
        print((rss() - before) // 2**20)
    """)
    done = run_python(code, env={"PYTHONPATH": os.environ.get("PYTHONPATH", "")}, timeout=120)
    assert done.returncode == 0, done.stderr
    assert int(done.stdout) < 20

"""Script code that runs in the middle of a record operation (a key's
__eq__, a value's __str__) and replaces or changes the record's fields:
the operation goes on with what it was reading, as the interpreter's own
code would, or raises the interpreter's RuntimeError for a dict changed
while it is walked. Never a read of freed memory.

Each case runs in a fresh interpreter, once as it is and once with the
interpreter's debugging allocator, which fills freed memory so that a read
of it shows (these cases ended the process with a signal, or wrote another
dict's contents, before they were sound)."""
import os
import textwrap

import pytest

PRELUDE = "from vak.smt.trans_models import records\nfrom vak.smt.trans_models.records import *\n"

# Key: hashes as "egfp", so the reversal's lookup of "egfp" calls its
# __eq__, which gives the record another features dict and lets the old one go.
REVERSE_WITH_KEY_EQ = """
    r = {cls}()
    class Key:
        def __hash__(self):
            return hash("egfp")
        def __eq__(self, other):
            r.features = {{}}
            return False
    r.features = {{Key(): 1, "p": 2, "egfl": 0.5}}
    print(r.getReversed().features, r.features)
"""

# A feature value whose text form replaces the record's features; the dicts
# made after it take the memory the old dict had.
MOSES_VALUE_STR_REPLACES = """
    r = MosesRecord("a ||| b ||| 0 1 2 3 ||| 0-0 ||| 1 2 3")
    kept = []
    class Evil:
        def __str__(self):
            r.features = {}
            kept.append({"fgep": "HACKED", "fgel": "FROM", "egfp": "ANOTHER", "egfl": "DICT"})
            return "evil"
    r.features = {"fgep": Evil(), "fgel": 1.0, "egfp": 2.0, "egfl": 3.0}
    print(r.to_str())
"""

MOSES_VALUE_STR_CHANGES = """
    r = MosesRecord("a ||| b ||| 0 1 2 3 ||| 0-0 ||| 1 2 3")
    class Evil:
        def __str__(self):
            r.features["fgel"] = "HACKED"
            r.features.pop("egfl", None)
            return "evil"
    r.features = {"fgep": Evil(), "fgel": 1.0, "egfp": 2.0, "egfl": 3.0}
    print(r.to_str())
    print(records.getStrMosesFeatures(r.features))
"""

TRAVATAR_VALUE_STR_REPLACES = """
    r = TravatarRecord("a ||| b ||| p=1 ||| 1 2 3 ||| 0-0")
    kept = []
    class Evil:
        def __str__(self):
            r.features = {}
            kept.append({"p": "HACKED", "q": "FROM", "zz": "ANOTHER-DICT"})
            return "evil"
    r.features = {"e": Evil(), "p": 1, "q": 2, "zz": 3}
    print(r.to_str())
"""

# The interpreter's dict walk after a change: a new size fails at the next
# step; the same size with other keys fails when the walk meets more
# entries than the dict had.
TRAVATAR_VALUE_STR_GROWS = """
    r = TravatarRecord("a ||| b ||| p=1 q=2 ||| 1 2 3 ||| 0-0")
    class Grow:
        def __str__(self):
            r.features["zz"] = 1
            return "g"
    r.features["pp"] = Grow()
    try:
        print(r.to_str())
    except RuntimeError as e:
        print("RuntimeError:", e, sorted(r.features))
"""

FEATURES_VALUE_STR_SWAPS_KEYS = """
    d = {"a": 1}
    class Swap:
        def __str__(self):
            del d["a"]
            d["b"] = 2
            return "s"
    d["c"] = Swap()
    try:
        print(records.getStrTravatarFeatures(d))
    except RuntimeError as e:
        print("RuntimeError:", e)
"""

FEATURES_VALUE_STR_REMOVES = """
    d = {"a": 1, "b": 2}
    class Shrink:
        def __str__(self):
            del d["a"]
            return "s"
    d["c"] = Shrink()
    d["d"] = 4
    try:
        print(records.getStrTravatarFeatures(d))
    except RuntimeError as e:
        print("RuntimeError:", e)
"""

CASES = [
    pytest.param(REVERSE_WITH_KEY_EQ.format(cls="Record"), "{'fgel': 0.5, 'p': 2, 'w': 1} {}",
                 id="record-reversal-key-eq-replaces-features"),
    pytest.param(REVERSE_WITH_KEY_EQ.format(cls="MosesRecord"), "{'fgel': 0.5, 'p': 2, 'w': 1} {}",
                 id="moses-reversal-key-eq-replaces-features"),
    pytest.param(REVERSE_WITH_KEY_EQ.format(cls="TravatarRecord"), "{'fgel': 0.5, 'p': 2, 'w': 0} {}",
                 id="travatar-reversal-key-eq-replaces-features"),
    pytest.param(MOSES_VALUE_STR_REPLACES, "a ||| b ||| evil 1.0 2.0 3.0 ||| 0-0 ||| 1.0 2.0 3.0",
                 id="moses-to-str-value-str-replaces-features"),
    # The four scores are taken before any is written.
    pytest.param(MOSES_VALUE_STR_CHANGES, "a ||| b ||| evil 1.0 2.0 3.0 ||| 0-0 ||| 1.0 2.0 3.0\nevil HACKED 2.0 0",
                 id="moses-to-str-value-str-changes-features"),
    pytest.param(TRAVATAR_VALUE_STR_REPLACES, "a ||| b ||| e=evil p=1 q=2 zz=3 ||| 1.0 2.0 3.0 ||| 0-0",
                 id="travatar-to-str-value-str-replaces-features"),
    pytest.param(TRAVATAR_VALUE_STR_GROWS,
                 "RuntimeError: dictionary changed size during iteration ['p', 'pp', 'q', 'zz']",
                 id="travatar-to-str-value-str-adds-a-feature"),
    pytest.param(FEATURES_VALUE_STR_SWAPS_KEYS, "RuntimeError: dictionary keys changed during iteration",
                 id="feature-writer-value-str-swaps-keys"),
    pytest.param(FEATURES_VALUE_STR_REMOVES, "RuntimeError: dictionary changed size during iteration",
                 id="feature-writer-value-str-removes-a-key"),
]


@pytest.mark.parametrize("malloc", ["default", "debug"])
@pytest.mark.parametrize("code, expected", CASES)
def test_script_code_during_a_record_operation(run_python, code, expected, malloc):
    env = {"PYTHONPATH": os.environ.get("PYTHONPATH", "")}
    if malloc == "debug":
        env["PYTHONMALLOC"] = "debug"
    done = run_python(PRELUDE + textwrap.dedent(code), env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout == expected + "\n"

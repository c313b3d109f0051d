"""Running out of memory in the containers of vak.data_structs.trie and da_trie: every store,
registration and removal that raises MemoryError leaves the container exactly as it was before
the call, and the container goes on right afterwards.

Each case runs in a fresh interpreter. Before every call under test the child takes every block
malloc can still give (address_limits.EXHAUSTION), so the call's first allocation fails, whichever
it is; then it checks the container, repeats the call with memory back and checks the id or value
it gives against a model of the container kept in plain Python."""

import json
import textwrap

import address_limits
import pytest

CHILD = address_limits.PRELUDE + address_limits.EXHAUSTION + textwrap.dedent(
    """
    from vak.data_structs import da_trie, trie

    KIND, WIDTH, COUNT, OBJECTS = ARGUMENTS
    MAPS = ("IDMap", "TwoWayIDMap")
    container = da_trie.Trie() if KIND == "Trie" else getattr(trie, KIND)()
    model = {}   # key -> id (the maps) or value (Dict, Trie)
    freed = []   # ids freed, the last one handed out next
    MISSING = object()
    problems = []
    failures = 0

    def registered(key):
        if KIND in MAPS:
            return container.str2id(key) >= 0
        if KIND == "Dict":
            return container.get(key, MISSING) is not MISSING
        return key in container

    def next_id():
        return freed[-1] if freed else len(model) + 1

    # The call's result goes to a slot made beforehand: nothing but the call allocates under the
    # exhaustion, so a MemoryError is the call's.
    result = [None]

    def call(operation, objects=False):
        taken = exhaust(objects)
        try:
            result[0] = operation()
            return True
        except MemoryError:
            return False
        finally:
            release(taken)

    def add(step, key):
        # Ways in to the same store, by turns; the value of a step is its number.
        if KIND == "Dict":
            return (lambda: container.__setitem__(key, step)) if step % 2 else (lambda: container.setdefault(key, step))
        if KIND == "Trie":
            return lambda: container.__setitem__(key, step)
        return (lambda: container.append(key)) if step % 2 else (lambda: container[key])

    def remove(step, key):
        if KIND == "Dict" or (KIND in MAPS and step % 2):
            return lambda: container.remove(key)
        return lambda: container.__delitem__(key)

    keys = ["k%0*d" % (WIDTH, number) for number in range(COUNT)]
    for step, key in enumerate(keys):
        if step % 5 == 4:
            # Every fifth step removes the key added three steps before.
            key = keys[step - 3]
            before = model[key]
            if not call(remove(step, key), OBJECTS):
                failures += 1
                if not registered(key) or len(container) != len(model):
                    problems.append("removal of %s failed and changed the container" % key)
                remove(step, key)()
            del model[key]
            if KIND in MAPS:
                freed.append(before)
            continue
        operation = add(step, key)
        if not call(operation, OBJECTS and step % 3 == 0):
            failures += 1
            if registered(key) or len(container) != len(model):
                problems.append("store of %s failed and left the key (len %d, model %d)"
                                % (key, len(container), len(model)))
            result[0] = operation()
        expected = next_id() if KIND in MAPS else step
        if KIND in MAPS:
            if result[0] != expected:
                problems.append("%s got id %r, not %r" % (key, result[0], expected))
            if freed and expected == freed[-1]:
                freed.pop()
        model[key] = expected

    # Everything the container says agrees with the model.
    if len(container) != len(model):
        problems.append("length %d, model %d" % (len(container), len(model)))
    if KIND == "IDMap":
        if dict(container.items()) != model or sorted(container.ids()) != sorted(model.values()):
            problems.append("items or ids differ")
    elif KIND == "TwoWayIDMap":
        by_id = sorted((number, key) for key, number in model.items())
        if list(container.items()) != by_id or any(container.id2str(n) != k for n, k in by_id):
            problems.append("items or id2str differ")
    elif KIND == "Dict":
        if dict(container.items()) != model or sorted(container.values()) != sorted(model.values()):
            problems.append("items or values differ")
    elif dict(container.items()) != model:
        problems.append("items differ")
    print(json.dumps({"failures": failures, "problems": problems[:5]}), file=sys.__stdout__)
    """
)


# Short keys fit in a string's own storage; long ones need a block of their own each, so that a
# TwoWayIDMap allocates for every new key.
@pytest.mark.parametrize("kind", ["IDMap", "TwoWayIDMap", "Dict", "Trie"])
@pytest.mark.parametrize("width", [6, 40])
def test_a_failed_store_or_removal_leaves_no_trace(run_python, kind, width):
    result = run_python("ARGUMENTS = (%r, %d, 3000, False)\n" % (kind, width) + CHILD, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    report = json.loads(result.stdout)
    assert report["failures"] > 0, report  # memory did run out
    assert report["problems"] == [], report


# With the interpreter's small-object memory gone too, an id past the small ints cannot be made
# into an int object once the key is in: the registration is taken back.
@pytest.mark.parametrize("kind", ["IDMap", "TwoWayIDMap"])
def test_an_id_that_cannot_be_returned_is_not_registered(run_python, kind):
    result = run_python("ARGUMENTS = (%r, 6, 1500, True)\n" % kind + CHILD, timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    report = json.loads(result.stdout)
    assert report["failures"] > 0, report
    assert report["problems"] == [], report


REINITIALISE = address_limits.PRELUDE + address_limits.EXHAUSTION + textwrap.dedent(
    """
    from vak.data_structs import trie

    m = getattr(trie, KIND)()
    for key in ("a", "b", "c", ""):
        if KIND == "Dict":
            m[key] = 1
        else:
            m.append(key)
    del m["b"]
    taken = exhaust()
    try:
        m.__init__()
        outcome = "initialised"
    except MemoryError:
        outcome = "MemoryError"
    release(taken)
    # A failed initialisation keeps the keys, their ids and the freed id together.
    if KIND == "Dict":
        m["d"] = 2
        state = sorted(m.items())
    else:
        state = [m.append("d"), m.str2id("c"), m.str2id(""), len(m)]
        if KIND == "TwoWayIDMap":
            state.append([m.id2str(n) for n in (2, 3)])
    print(json.dumps({"outcome": outcome, "state": state}), file=sys.__stdout__)
    """
)


@pytest.mark.parametrize(
    "kind, state",
    [
        ("IDMap", [2, 3, 0, 4]),
        ("TwoWayIDMap", [2, 3, 0, 4, ["d", "c"]]),
        ("Dict", [["", 1], ["a", 1], ["c", 1], ["d", 2]]),
    ],
)
def test_a_failed_initialisation_keeps_the_map(run_python, kind, state):
    result = run_python("KIND = %r\n" % kind + REINITIALISE)
    assert result.returncode == 0, result.stderr[-2000:]
    report = json.loads(result.stdout)
    assert report == {"outcome": "MemoryError", "state": state}


WALK = address_limits.PRELUDE + address_limits.EXHAUSTION + textwrap.dedent(
    """
    from vak.data_structs import da_trie, trie

    container = da_trie.Trie() if KIND == "Trie" else getattr(trie, KIND)()
    for number in range(3000):
        key = "key%05d" % number
        if KIND in ("Trie", "Dict"):
            container[key] = number
        else:
            container.append(key)
    walk = getattr(container, WALK)()
    next(walk)
    numbers = list(range(1, 3001))
    kept = [None] * 3001

    # The handler is in a short function on purpose: entering a handler, the
    # interpreter makes an int of the instruction's offset, and with every
    # object taken an offset past the small cached ints cannot be made; the
    # interpreter then enters the same handler again and again for ever.
    # (It stores its outcome in a list made beforehand: nothing to allocate.)
    drained = ["", 0]

    def drain():
        try:
            for seen, entry in zip(numbers, walk):
                kept[seen] = entry
                drained[1] = seen
            drained[0] = "ended"
        except MemoryError:
            drained[0] = "MemoryError"

    taken = exhaust(True)
    drain()
    release(taken)
    outcome, seen = drained
    print(json.dumps({"outcome": outcome, "seen": seen, "after": len(list(walk)),
                      "again": len(list(getattr(container, WALK)()))}), file=sys.__stdout__)
    """
)


# A walk that ran out of memory half-way to its next key ends there, like a generator that
# raised: it neither skips the key nor reads a cursor left half-moved.
@pytest.mark.parametrize(
    "kind, walk",
    [("Trie", "keys"), ("Trie", "items"), ("Trie", "nodes"), ("IDMap", "keys"), ("IDMap", "items"),
     ("TwoWayIDMap", "keys"), ("TwoWayIDMap", "items"), ("Dict", "items"), ("Dict", "values")],
)
def test_a_walk_that_ran_out_of_memory_ends(run_python, kind, walk):
    result = run_python("KIND, WALK = %r, %r\n" % (kind, walk) + WALK)
    assert result.returncode == 0, result.stderr[-2000:]
    report = json.loads(result.stdout)
    assert report["outcome"] == "MemoryError" and report["seen"] < 2999, report
    assert report["after"] == 0 and report["again"] == 3000, report

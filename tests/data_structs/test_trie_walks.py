"""Walks of IDMap, TwoWayIDMap and Dict while the container changes: a walk starts at its first
step; after that, any change of the keys (a key registered or removed, the empty key included, the
container initialised again) makes every later step raise RuntimeError, and everything else
leaves the walk going on as if nothing happened."""

import random
import textwrap

import pytest

from vak.data_structs import trie

WALKS = {"IDMap": ("ids", "keys", "items"), "TwoWayIDMap": ("ids", "keys", "items"),
         "Dict": ("keys", "items", "values")}
CASES = [(kind, walk) for kind, walks in WALKS.items() for walk in walks]


def add(container, key):
    if isinstance(container, trie.Dict):
        container[key] = "value of %r" % (key,)
    else:
        container.append(key)


def remove(container, key):
    container.remove(key)


def filled(kind, keys):
    container = getattr(trie, kind)()
    for key in keys:
        add(container, key)
    return container


def initialise_again_and_fill(container):
    # The new keys take the ids that the walked ones had: still not the walked map.
    container.__init__()
    for key in "xyz":
        add(container, key)


@pytest.mark.parametrize("kind, walk", CASES)
@pytest.mark.parametrize("keys, change", [
    ("abc", lambda c: add(c, "z")),            # a new key after the walked ones: the map grows
    ("abc", lambda c: add(c, "0")),            # a new key before them
    ("abc", lambda c: remove(c, "a")),
    ("abc", lambda c: remove(c, "c")),
    ("abc", lambda c: add(c, "")),             # the empty key, which lives outside the trie
    ("abc", lambda c: add(c, None)),
    (["", "a", "b"], lambda c: remove(c, "")),
    (["", "a", "b"], lambda c: remove(c, None)),
    ("abc", lambda c: (remove(c, "c"), add(c, "c"))),  # the same keys again, through a change
    ("abc", lambda c: c.__init__()),
    ("abc", initialise_again_and_fill),
], ids=["grow", "before", "remove-walked", "remove-ahead", "empty", "none", "remove-empty",
        "remove-none", "out-and-in", "init", "init-fill"])
@pytest.mark.parametrize("steps", ["one", "all"])
def test_every_step_after_a_change_raises(kind, walk, keys, change, steps):
    container = filled(kind, keys)
    iterator = getattr(container, walk)()
    count = 1 if steps == "one" else len(list(getattr(container, walk)()))
    for _ in range(count):
        next(iterator)
    change(container)
    for _ in range(2):
        with pytest.raises(RuntimeError, match="changed during iteration"):
            next(iterator)


@pytest.mark.parametrize("kind, walk", CASES)
@pytest.mark.parametrize("change", [
    lambda c: add(c, "z"),
    lambda c: remove(c, "a"),
    lambda c: add(c, ""),
    lambda c: c.__init__(),
    initialise_again_and_fill,
], ids=["add", "remove", "empty", "init", "init-fill"])
def test_a_walk_starts_at_its_first_step(kind, walk, change):
    # As a generator does: a walk that made no step yet walks what the container holds at its
    # first step, whatever changed since the walk was made.
    container = filled(kind, "abc")
    iterator = getattr(container, walk)()
    change(container)
    assert list(iterator) == list(getattr(container, walk)())


@pytest.mark.parametrize("kind, walk", CASES)
@pytest.mark.parametrize("keys, change", [
    (["", "a", "b", "c"], lambda c: add(c, "a")),   # a known key, registered again
    (["", "a", "b", "c"], lambda c: add(c, "")),
    (["", "a", "b", "c"], lambda c: add(c, None)),
    (["a", "b", "c"], lambda c: pytest.raises(KeyError, remove, c, "")),
    (["a", "b", "c"], lambda c: pytest.raises(KeyError, remove, c, "x")),
], ids=["known", "empty-known", "none-known", "remove-absent-empty", "remove-absent"])
def test_what_changes_no_key_leaves_walks_going(kind, walk, keys, change):
    container = filled(kind, keys)
    expected = list(getattr(container, walk)())
    iterator = getattr(container, walk)()
    seen = [next(iterator)]
    change(container)
    assert seen + list(iterator) == expected


@pytest.mark.parametrize("walk", WALKS["Dict"])
def test_a_dict_walk_reads_values_stored_while_it_runs(walk):
    d = filled("Dict", "abc")
    iterator = getattr(d, walk)()
    seen = [next(iterator)]
    d["c"] = "new"
    assert seen + list(iterator) == list(getattr(d, walk)())


@pytest.mark.parametrize("walk", WALKS["TwoWayIDMap"])
def test_a_purge_is_no_change(walk):
    m = filled("TwoWayIDMap", "abcd")
    m.remove("d")
    expected = list(getattr(m, walk)())
    iterator = getattr(m, walk)()
    seen = [next(iterator)]
    m.purge()
    assert seen + list(iterator) == expected


# Code run by callers while a walk is made or stepped: a finaliser that the collector runs when
# the walk is allocated, a candidate's __eq__ during `in`, a value's method between steps. Each
# runs in a fresh interpreter under the debugging allocator, which makes a read of freed memory
# crash or show; the last line printed is compared.
REENTRANT_PRELUDE = textwrap.dedent("""
    import gc
    from vak.data_structs import trie

    def filled(cls):
        c = cls()
        for key in ("a", "b", "c"):
            if cls is trie.Dict:
                c[key] = key.upper()
            else:
                c.append(key)
        return c

    class Finaliser:
        # Runs `action` when the collector frees it: arm() leaves one in a cycle, and with the
        # threshold at 1 the next allocation of a tracked object (the walk) collects it.
        def __init__(self, action):
            self.action, self.cycle = action, self

        def __del__(self):
            self.action()

    def during_allocation(action, make):
        Finaliser(action)
        gc.set_threshold(1)
        try:
            return make()
        finally:
            gc.set_threshold(700)

    def refill(c):
        c.__init__()
        c["z"] = "Z"

    class Candidate:
        # Equal to nothing; its first comparison runs `action`.
        def __init__(self, action):
            self.action = action

        def __eq__(self, other):
            if self.action is not None:
                action, self.action = self.action, None
                action()
            return False

        __hash__ = None

    def outcome(call):
        try:
            return repr(call())
        except Exception as error:
            return "%s: %s" % (type(error).__name__, error)
""")


@pytest.mark.parametrize("code, expected", [
    # The collector re-initialises the Dict while its walk is being made: the walk walks what
    # the Dict holds once it exists.
    ("d = filled(trie.Dict)\n"
     "it = during_allocation(lambda: refill(d), lambda: trie.Dict.keys(d))\n"
     "print(outcome(lambda: list(it)))", "['z']"),
    ("d = filled(trie.Dict)\n"
     "it = during_allocation(lambda: refill(d), lambda: trie.Dict.items(d))\n"
     "print(outcome(lambda: list(it)))", "[('z', 'Z')]"),
    ("d = filled(trie.Dict)\n"
     "it = during_allocation(lambda: refill(d), lambda: trie.Dict.values(d))\n"
     "print(outcome(lambda: list(it)))", "['Z']"),
    ("d = filled(trie.Dict)\n"
     "print(outcome(lambda: during_allocation(lambda: refill(d), lambda: trie.Dict.__has__(d, 5))))",
     "False"),
    # A candidate's __eq__ changes the container under `in` and __has__.
    ("m = filled(trie.IDMap)\n"
     "print(outcome(lambda: Candidate(lambda: m.__init__()) in m))",
     "RuntimeError: map changed during iteration"),
    ("m = filled(trie.TwoWayIDMap)\n"
     "print(outcome(lambda: Candidate(lambda: (m.__init__(), m.append('x'), m.append('y'))) in m))",
     "RuntimeError: map changed during iteration"),
    ("m = filled(trie.TwoWayIDMap)\n"
     "print(outcome(lambda: Candidate(lambda: m.append('')) in m))",
     "RuntimeError: map changed during iteration"),
    ("d = filled(trie.Dict)\n"
     "print(outcome(lambda: Candidate(lambda: refill(d)) in d))",
     "RuntimeError: dictionary changed during iteration"),
    ("d = filled(trie.Dict)\n"
     "print(outcome(lambda: d.__has__(Candidate(lambda: refill(d)))))",
     "RuntimeError: dictionary changed during iteration"),
    ("d = filled(trie.Dict)\n"
     "print(outcome(lambda: d.__has__(Candidate(lambda: d.__setitem__('', 0)))))",
     "RuntimeError: map changed during iteration"),
    # Code between steps drops the container's last reference but the walk's.
    ("d = filled(trie.Dict)\n"
     "it = d.items()\n"
     "first = next(it)\n"
     "del d\n"
     "gc.collect()\n"
     "print(outcome(lambda: [first] + list(it)))", "[('a', 'A'), ('b', 'B'), ('c', 'C')]"),
    ("m = filled(trie.TwoWayIDMap)\n"
     "it = m.items()\n"
     "next(it)\n"
     "m.__init__()\n"
     "del m\n"
     "gc.collect()\n"
     "print(outcome(lambda: list(it)))", "RuntimeError: map changed during iteration"),
    # A value's method initialises the Dict again between two steps of its walk.
    ("class Value:\n"
     "    def __init__(self, d):\n"
     "        self.d = d\n"
     "    def use(self):\n"
     "        self.d.__init__()\n"
     "        self.d = None\n"
     "d = trie.Dict()\n"
     "d['a'], d['b'] = Value(d), Value(d)\n"
     "def walk():\n"
     "    for key, value in d.items():\n"
     "        value.use()\n"
     "print(outcome(walk))", "RuntimeError: dictionary changed during iteration"),
], ids=["dict-keys-made", "dict-items-made", "dict-values-made", "dict-has-made", "idmap-in-eq",
        "two-way-in-eq", "two-way-in-eq-empty", "dict-in-eq", "dict-has-eq", "dict-has-eq-empty",
        "dict-dropped", "two-way-dropped", "dict-value-method"])
def test_code_run_during_a_walk_reads_no_freed_memory(run_python, code, expected):
    result = run_python(REENTRANT_PRELUDE + code, env={"PYTHONMALLOC": "debug"})
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[-1] == expected


# ---------------------------------------------------------------- random differential test

KEY_POOL = ["", None, "a", "b", "ab", "abc", "b\x00", "\xe9", "\xe9a", "z\u20ac", "\U0001F600",
            "k1", "k2", "k10"]


class Model:
    """What a container should hold: ids handed out as IDMap does, values for Dict, and a
    version that every change of the keys (or a new initialisation) moves on."""

    def __init__(self, kind):
        self.kind = kind
        self.ids, self.values, self.unused = {}, {}, []
        self.version = 0

    def initialise_again(self):
        self.ids, self.values, self.unused = {}, {}, []
        self.version += 1

    def add(self, key, value=None):
        if key not in self.ids:
            self.version += 1
            if key == "":
                self.ids[key] = 0
            else:
                self.ids[key] = self.unused.pop() if self.unused else sum(1 for k in self.ids if k) + 1
        if self.kind == "Dict":
            self.values[key] = value
        return self.ids[key]

    def remove(self, key):
        self.version += 1
        ident = self.ids.pop(key)
        if ident:
            self.unused.append(ident)
        return self.values.pop(key, None)

    def walk(self, walk):
        """What a walk started now yields, as a list of functions of the model (Dict values are
        read at the step that yields them)."""
        if self.kind == "TwoWayIDMap":
            by_id = sorted((ident, key) for key, ident in self.ids.items())
            if walk == "ids":
                return [lambda i=i: i for i, _ in by_id]
            by_id = [(i, k) for i, k in by_id if k]
            if walk == "keys":
                return [lambda k=k: k for _, k in by_id]
            return [lambda i=i, k=k: (i, k) for i, k in by_id]
        keys = sorted(self.ids)
        if walk == "ids":
            return [lambda k=k: self.ids[k] for k in keys]
        if walk == "keys":
            return [lambda k=k: k for k in keys]
        if walk == "values":
            return [lambda k=k: self.values[k] for k in keys]
        if self.kind == "Dict":
            return [lambda k=k: (k, self.values[k]) for k in keys]
        return [lambda k=k: (k, self.ids[k]) for k in keys]


class WalkCheck:
    """A walk of the container and what the model says its next step gives."""

    def __init__(self, container, walk):
        self.iterator = getattr(container, walk)()
        self.walk = walk
        self.expected = None  # taken at the first step, as the walk starts there
        self.version = None
        self.state = "walking"

    def step(self, model):
        if self.state == "walking" and self.expected is None:
            self.expected, self.version, self.position = model.walk(self.walk), model.version, 0
        elif self.state == "walking" and self.version != model.version:
            self.state = "changed"
        if self.state == "changed":
            with pytest.raises(RuntimeError, match="changed during iteration"):
                next(self.iterator)
            return
        if self.state == "done" or self.position == len(self.expected):
            self.state = "done"
            with pytest.raises(StopIteration):
                next(self.iterator)
            return
        assert next(self.iterator) == self.expected[self.position]()
        self.position += 1


def check_container(container, model):
    kind = model.kind
    assert len(container) == len(model.ids)
    for key in KEY_POOL:
        name = "" if key is None else key
        if kind == "Dict":
            assert container.get(key, "absent") == model.values.get(name, "absent")
        else:
            assert container.str2id(key) == model.ids.get(name, -1)
    if kind == "TwoWayIDMap":
        for key, ident in model.ids.items():
            assert container.id2str(ident) == key


def run_random_mix(kind, seed, operations):
    rng = random.Random(seed)
    container = getattr(trie, kind)()
    model = Model(kind)
    walks = []
    for step in range(operations):
        choice = rng.random()
        key = rng.choice(KEY_POOL)
        name = "" if key is None else key
        if choice < 0.3:
            if kind == "Dict":
                value = ("v", step)
                if rng.random() < 0.5:
                    container[key] = value
                    model.add(name, value)
                else:
                    present = name in model.ids
                    got = container.setdefault(key, value)
                    assert got == (model.values[name] if present else value)
                    if not present:
                        model.add(name, value)
            else:
                got = container.append(key) if rng.random() < 0.5 else container[key]
                assert got == model.add(name)
        elif choice < 0.5:
            by_deletion = rng.random() < 0.3
            if name in model.ids:
                ident = model.ids[name]
                if by_deletion:
                    del container[key]
                    model.remove(name)
                else:
                    got = container.remove(key)
                    value = model.remove(name)
                    assert got == {"IDMap": ident, "TwoWayIDMap": 0, "Dict": value}[kind]
            else:
                with pytest.raises(KeyError):
                    container.remove(key) if not by_deletion else container.__delitem__(key)
        elif choice < 0.53:
            container.__init__()
            model.initialise_again()
        elif choice < 0.58:
            if kind == "TwoWayIDMap":
                container.purge()
            elif kind == "Dict" and name in model.ids:
                container[key] = ("replaced", step)
                model.values[name] = ("replaced", step)
        elif choice < 0.68:
            if len(walks) < 4:
                walks.append(WalkCheck(container, rng.choice(WALKS[kind])))
        elif choice < 0.72:
            if walks:
                walks.pop(rng.randrange(len(walks)))
        elif choice < 0.75:
            check_container(container, model)
        else:
            if walks:
                for _ in range(rng.randint(1, 3)):
                    rng.choice(walks).step(model)
    check_container(container, model)


@pytest.mark.parametrize("kind", list(WALKS))
@pytest.mark.parametrize("seed", [1, 2, 3])
def test_random_walks_and_changes_agree_with_a_model(kind, seed):
    run_random_mix(kind, seed, 1500)

import gc

import pytest

from vak.data_structs import trie

StrSub = type("StrSub", (str,), {})


@pytest.fixture
def ab():
    """A dictionary with d['a'] = 1 and d['b'] = 2."""
    d = trie.Dict()
    d["a"] = 1
    d["b"] = 2
    return d


def test_new_dictionary():
    d = trie.Dict()
    assert len(d) == 0
    assert list(d.keys()) == list(d.items()) == list(d.values()) == []
    assert d.get("a") is None and d.get("a", 7) == 7 and d.get(key="a", default=8) == 8


def test_store_read_replace(ab):
    assert ab["a"] == 1 and ab.get("b") == 2 and len(ab) == 2
    assert list(ab.items()) == [("a", 1), ("b", 2)]
    ab["a"] = [3]
    assert ab["a"] == [3] and len(ab) == 2
    assert list(ab.values()) == [[3], 2] and list(ab) == ["a", "b"]


def test_remove_frees_the_slot_for_the_next_key(ab):
    assert ab.remove("a") == 1
    with pytest.raises(KeyError) as info:
        ab["a"]
    assert info.value.args == ("a",)
    assert ab.get("a") is None and len(ab) == 1
    ab["c"] = 3
    assert ab.get("c") == 3 and ab["b"] == 2
    assert list(ab.items()) == [("b", 2), ("c", 3)]


def test_unregistered_removal(ab):
    for remove in (ab.remove, ab.__delitem__):
        with pytest.raises(KeyError) as info:
            remove("x")
        assert info.value.args == ("x",)
    assert len(ab) == 2


def test_setdefault():
    d = trie.Dict()
    assert d.setdefault("k", 5) == 5
    assert d.setdefault(key="k", value=6) == 5 and d["k"] == 5
    with pytest.raises(TypeError):
        d.setdefault("k")


@pytest.mark.parametrize("stored_as, given", [("", None), (None, ""), (None, None), ("", "")])
def test_setdefault_never_overwrites_the_empty_key(stored_as, given):
    d = trie.Dict()
    d[stored_as] = "first"
    assert d.setdefault(given, "second") == "first"
    assert d.get("") == "first" and len(d) == 1


def test_the_empty_key(ab):
    ab[""] = 0
    assert ab[""] == 0 and list(ab.keys())[0] == "" and len(ab) == 3
    ab[None] = 5
    assert ab.get(None) == 5 and ab[""] == 5
    with pytest.raises(KeyError) as info:
        ab[None]
    assert info.value.args == (None,)
    for key in ("", None):
        with pytest.raises(KeyError):
            ab.__has__(key)
    assert ab.__has__("a") is True and ab.__has__("z") is False


def test_membership_and_foreign_keys(ab):
    assert "a" in ab and "z" not in ab and 5 not in ab and None not in ab
    with pytest.raises(KeyError) as info:
        ab[5]
    assert info.value.args == (5,)
    assert ab.__has__(5) is False
    with pytest.raises(TypeError):
        ab[StrSub("a")]  # found by the walk, then refused by get
    with pytest.raises(KeyError):
        ab[StrSub("z")]
    for call in (lambda: ab.__setitem__(b"a", 1), lambda: ab.get(b"a"), lambda: ab.remove(1),
                 lambda: ab.setdefault(StrSub("q"), 1), lambda: ab.__delitem__(b"a")):
        with pytest.raises(TypeError):
            call()
    assert list(ab.items()) == [("a", 1), ("b", 2)]


def test_a_stored_none_is_a_value(ab):
    ab["n"] = None
    assert ab["n"] is None and ab.get("n", 1) is None and len(ab) == 3


def test_redefined_operations_are_used():
    calls = []

    class Logged(trie.Dict):
        def get(self, key, default=None):
            calls.append(("get", key))
            return trie.Dict.get(self, key, default)

        def remove(self, key):
            calls.append(("remove", key))
            return trie.Dict.remove(self, key)

    d = Logged()
    d["a"] = 1
    assert d["a"] == 1
    assert d.setdefault("a", 2) == 1
    del d["a"]
    assert calls == [("get", "a"), ("get", "a"), ("remove", "a")]


def test_enumerations_stop_when_keys_change(ab):
    for walk in ("keys", "items", "values"):
        iterator = getattr(ab, walk)()
        next(iterator)
        ab["new" + walk] = 0
        with pytest.raises(RuntimeError):
            next(iterator)
    values = ab.values()
    ab["a"] = "changed"  # a value, not a key: walks go on
    assert next(values) == "changed"


def test_reference_cycles_are_collected():
    released = []

    class Marker:
        def __del__(self):
            released.append(True)

    d = trie.Dict()
    d["self"] = d
    d["marker"] = Marker()
    del d
    gc.collect()
    assert released == [True]


def test_subclass_without_the_initialiser():
    class Bare(trie.Dict):
        def __init__(self):
            pass

    d = Bare()
    with pytest.raises(TypeError):
        len(d)
    with pytest.raises(AttributeError):
        d.get("a")
    with pytest.raises(AttributeError):
        d["a"] = 1


@pytest.mark.parametrize("walk", ["keys", "items", "values"])
@pytest.mark.parametrize("started", [1, 2])
def test_a_walk_made_before_the_initialiser_ran_again_stops(ab, walk, started):
    # Whether it made some steps or all of them: the next step raises.
    iterator = getattr(ab, walk)()
    for _ in range(started):
        next(iterator)
    ab.__init__()
    ab["a"] = "new"
    with pytest.raises(RuntimeError):
        next(iterator)


@pytest.mark.parametrize("walk", ["keys", "items", "values"])
def test_removing_the_last_key_before_the_walks_end_is_refused(walk):
    d = trie.Dict()
    d["only"] = 1
    iterator = getattr(d, walk)()
    next(iterator)
    d.remove("only")
    with pytest.raises(RuntimeError):
        next(iterator)

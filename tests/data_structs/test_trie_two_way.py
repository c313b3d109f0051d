import random

import pytest

from vak.data_structs import trie


@pytest.fixture
def abc():
    """A two-way map holding 'a', 'b' and 'c' at ids 1 to 3."""
    m = trie.TwoWayIDMap()
    for key in "abc":
        m.append(key)
    return m


def test_new_map():
    m = trie.TwoWayIDMap()
    assert len(m) == 0
    assert list(m.ids()) == list(m.keys()) == list(m.items()) == []
    for num in (0, 1, -1):
        with pytest.raises(IndexError) as info:
            m.id2str(num)
        assert info.value.args == ("",)


def test_ids_and_keys_both_ways():
    m = trie.TwoWayIDMap()
    assert [m.append("a"), m.append("b"), m.append("a")] == [1, 2, 1]
    assert m.id2str(2) == "b"
    assert list(m.items()) == [(1, "a"), (2, "b")]
    assert m.append("") == 0 and m.append(None) == 0
    assert m.id2str(0) == ""
    assert list(m.ids()) == [0, 1, 2]
    assert list(m.keys()) == ["a", "b"] == list(m)
    assert len(m) == 3
    assert "" not in m and m.__has__("") is True
    assert m.remove("") == 0
    with pytest.raises(IndexError):
        m.id2str(0)


def test_remove_frees_the_slot_for_the_next_key(abc):
    assert abc.remove("a") == 0
    with pytest.raises(IndexError):
        abc.id2str(1)
    assert list(abc.ids()) == [2, 3]
    assert abc.append("x") == 1 and abc.id2str(1) == "x"


def test_purge_then_append_at_the_end(abc):
    abc.remove("c")
    abc.purge()
    assert abc.append("d") == 3 and abc.id2str(3) == "d"
    assert list(abc.items()) == [(1, "a"), (2, "b"), (3, "d")]


def test_append_past_the_purged_end_keeps_every_key(abc):
    # Ids 2 and 3 freed in that order, both slots purged: the next key gets
    # 3 while the list holds slots 0 and 1 only.
    abc.remove("b")
    abc.remove("c")
    abc.purge()
    assert abc.append("x") == 3 and abc.id2str(3) == "x"
    with pytest.raises(IndexError):
        abc.id2str(2)
    assert abc.append("y") == 2 and abc.id2str(2) == "y"
    assert list(abc.items()) == [(1, "a"), (2, "y"), (3, "x")]


@pytest.mark.parametrize("keys", [[], ["a", "b"]])
def test_purge_without_free_tail_changes_nothing(keys):
    m = trie.TwoWayIDMap()
    for key in keys:
        m.append(key)
    m.purge()
    assert list(m.items()) == list(enumerate(keys, 1))
    assert m.append("z") == len(keys) + 1


def test_unregistered_keys_and_subscripts(abc):
    for remove in (abc.remove, abc.__delitem__):
        with pytest.raises(KeyError) as info:
            remove("x")
        assert info.value.args == ("x",)
    assert abc["x"] == 4 and abc.id2str(4) == "x"
    with pytest.raises(NotImplementedError, match="TwoWayIDMap"):
        abc["x"] = 5
    del abc["x"]
    assert abc.str2id("x") == -1
    with pytest.raises(TypeError):
        abc.append(b"a")


@pytest.mark.parametrize("key", ["niño", "日本語", "\U0001f600", "a\x00b", "e\u0301"])
def test_non_ascii_keys_come_back_unchanged(key):
    m = trie.TwoWayIDMap()
    assert m.id2str(m.append(key)) == key
    assert list(m.keys()) == [key]


def test_id_walks_do_not_read_past_a_purge(abc):
    abc.remove("b")
    abc.remove("c")
    walk = abc.keys()
    assert next(walk) == "a"  # the bound, taken here, is past the free slots of 'b' and 'c'
    abc.purge()
    assert list(walk) == []
    ids = abc.ids()
    assert abc.append("d") == 3  # the walk takes its bound at its first step
    assert list(ids) == [1, 3]


def test_subclass_redefinitions_reach_subscripts():
    seen = []

    class Upper(trie.TwoWayIDMap):
        def append(self, key):
            seen.append(key)
            return trie.TwoWayIDMap.append(self, key.upper())

        def remove(self, key):
            seen.append("-" + key)
            return trie.TwoWayIDMap.remove(self, key.upper())

    m = Upper()
    assert m["a"] == 1 and m.id2str(1) == "A"
    del m["a"]
    assert seen == ["a", "-a"] and len(m) == 0


def test_random_mix_agrees_with_a_model():
    rng = random.Random(7)
    m = trie.TwoWayIDMap()
    key_of, unused, peak = {}, [], 0
    words = ["w%d" % i for i in range(60)] + ["", "ñ%d" % 1]
    for _ in range(4000):
        op = rng.random()
        key = rng.choice(words)
        if op < 0.55:
            got = m.append(key)
            if key == "":
                assert got == 0
            elif key in key_of.values():
                assert key_of[got] == key
            else:
                expected = unused.pop() if unused else len([k for k in key_of if k]) + 1
                assert got == expected
            key_of[got] = key
        elif op < 0.9:
            if key in key_of.values():
                ident = m.str2id(key)
                assert m.remove(key) == 0
                del key_of[ident]
                if ident:
                    unused.append(ident)
            else:
                with pytest.raises(KeyError):
                    m.remove(key)
        else:
            m.purge()
        peak = max(peak, len([k for k in key_of if k]))
        for ident, key in key_of.items():
            assert m.id2str(ident) == key and m.str2id(key) == ident
    assert sorted(m.ids()) == sorted(key_of)
    assert max(key_of) <= peak

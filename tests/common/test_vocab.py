import pickle

import pytest

from vak.common.vocab import StringEnumerator


def test_ids_are_dense_in_order_of_first_insertion():
    words = ["the", "cat", "", "the", " ", "cat", "dog", "__NULL__", "the"]
    enum = StringEnumerator()
    ids = [enum.str2id(w) for w in words]
    assert ids == [0, 1, 2, 0, 3, 1, 4, 5, 0]
    assert len(enum) == 6
    assert [enum.id2str(i) for i in range(len(enum))] == ["the", "cat", "", " ", "dog", "__NULL__"]
    assert list(enum) == ["the", "cat", "", " ", "dog", "__NULL__"]


def test_append_keeps_the_id_of_a_present_string():
    enum = StringEnumerator()
    enum.str2id("a")
    enum.str2id("b")
    assert enum.append("a") == 0
    assert enum.append("c") == 2
    assert len(enum) == 3


@pytest.mark.parametrize(
    "word",
    [
        "naïve",
        "日本語",
        "emoji \U0001F600",
        "tab\tinside",
        "nul\x00byte",
        "lone surrogate \udcff",  # as left by surrogateescape decoding
        "x" * 10_000,
    ],
)
def test_text_round_trips_exactly(word):
    enum = StringEnumerator(["before"])
    i = enum.str2id(word)
    assert enum.id2str(i) == word
    assert word in enum
    assert enum.str2id(word) == i


def test_similar_strings_stay_distinct():
    # Strings that share prefixes, lengths or 8-byte blocks must not collide.
    words = ["a" * n for n in range(40)] + ["b" + "a" * n for n in range(40)]
    words += ["\x00" * n for n in range(1, 20)]
    enum = StringEnumerator()
    ids = [enum.str2id(w) for w in words]
    assert ids == list(range(len(words)))
    assert [enum.id2str(i) for i in ids] == words


def test_many_strings_survive_growth():
    enum = StringEnumerator()
    n = 200_000
    for i in range(n):
        assert enum.str2id(f"w{i}") == i
    assert len(enum) == n
    for i in range(0, n, 997):
        assert enum.str2id(f"w{i}") == i
        assert enum.id2str(i) == f"w{i}"
    assert len(enum) == n


@pytest.mark.parametrize("bad_id", [-1, 3, 2**40, -(2**70)])
def test_id2str_out_of_range_raises_index_error(bad_id):
    enum = StringEnumerator(["a", "b", "c"])
    with pytest.raises(IndexError):
        enum.id2str(bad_id)


@pytest.mark.parametrize("method", ["str2id", "append"])
@pytest.mark.parametrize("word", [b"bytes", 1, None])
def test_non_text_word_is_refused_without_inserting(method, word):
    enum = StringEnumerator()
    with pytest.raises(TypeError, match="has incorrect type"):
        getattr(enum, method)(word)
    assert len(enum) == 0


def test_contains_does_not_insert():
    enum = StringEnumerator(["a"])
    assert "b" not in enum
    assert b"a" not in enum
    assert len(enum) == 1


def test_enumerators_are_independent_and_pickle():
    a = StringEnumerator(["x", "y"])
    b = StringEnumerator()
    assert b.str2id("y") == 0
    restored = pickle.loads(pickle.dumps(a))
    assert list(restored) == ["x", "y"]
    assert restored.str2id("z") == 2
    assert len(a) == 2


# An object made by __new__ (or by a subclass that skips the base __init__)
# is an empty map; a fault here kills the process, so each case runs in a
# fresh interpreter.
MADE_WITHOUT_INIT = {
    "__new__": (
        "from vak.common.vocab import StringEnumerator\n"
        "v = StringEnumerator.__new__(StringEnumerator)\n"
        "print(len(v), list(v), 'a' in v, repr(v))\n"
        "print(v.str2id('a'), v.append('b'), v.id2str(1), list(v))\n",
        ["0 [] False <StringEnumerator with 0 entries>", "0 1 b ['a', 'b']"],
    ),
    "pickling of protocols 0 and 1": (
        "import pickle\n"
        "from vak.common.vocab import StringEnumerator\n"
        "for protocol in (0, 1):\n"
        "    try:\n        pickle.dumps(StringEnumerator(['a']), protocol)\n    except TypeError:\n        print('refused')\n",
        ["refused", "refused"],
    ),
    "subclass without the base __init__": (
        "import pickle\n"
        "from vak.common.vocab import StringEnumerator\n"
        "class Words(StringEnumerator):\n"
        "    def __init__(self, tag):\n        self.tag = tag\n"
        "w = Words('x')\n"
        "w.append('a')\n"
        "print(w.tag, list(w), list(pickle.loads(pickle.dumps(StringEnumerator(w)))))\n",
        ["x ['a'] ['a']"],
    ),
}


@pytest.mark.parametrize("case", sorted(MADE_WITHOUT_INIT))
def test_objects_made_without_init_are_empty(run_case, case):
    run_case(MADE_WITHOUT_INIT[case])

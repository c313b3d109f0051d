import random

import pytest

from vak.data_structs import da_trie

# Characters of 1 to 4 UTF-8 bytes, U+0000 included: byte order of the
# stored keys must be code point order.
ALPHABETS = {
    "ascii": "ab",
    "mixed": "a\x00z\x7f\u00e9\u00ff\u0100\u4e2d\uffff\U0001f600",
    "wide": "".join(chr(c) for c in range(32, 127)),
}


def random_key(rng, alphabet, max_len):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(0, max_len)))


def check_against(trie, model):
    assert len(trie) == trie.num_keys() == len(model)
    assert list(trie.keys()) == sorted(model)
    assert list(trie) == sorted(model)
    assert list(trie.items()) == sorted(model.items())
    for node in trie.nodes():
        key = node.key()
        assert node.value() == model[key]
        ident, length = node.track()
        assert ident >= 0 and length >= 0
        assert trie.suffix(ident, length) == key


@pytest.mark.parametrize("alphabet", sorted(ALPHABETS))
@pytest.mark.parametrize("seed", [1, 2])
def test_random_operations_follow_a_dict(alphabet, seed):
    rng = random.Random(seed)
    chars = ALPHABETS[alphabet]
    trie, model = da_trie.Trie(), {}
    for step in range(6000):
        key = random_key(rng, chars, 6)
        op = rng.random()
        if op < 0.5:
            value = rng.randint(-(2**63), 2**63 - 1)
            if rng.random() < 0.5:
                trie[key] = value
            else:
                trie.update(key, value)
            model[key] = value
        elif op < 0.8:
            if key in model:
                if rng.random() < 0.5:
                    del trie[key]
                else:
                    trie.erase(key)
                del model[key]
            else:
                with pytest.raises(KeyError):
                    trie.erase(key)
        else:
            assert (key in trie) == (key in model)
            assert trie.get(key, "absent") == model.get(key, "absent")
        if step % 500 == 0:
            check_against(trie, model)
            prefix = key[: len(key) // 2]
            expected = sorted(k for k in model if k.startswith(prefix))
            assert list(trie.find_keys(prefix)) == expected
            assert [n.key() for n in trie.predict(prefix)] == expected
    check_against(trie, model)


def test_many_keys_with_shared_prefixes():
    # Enough keys to move nodes many times while the array grows.
    keys = ["%d %s" % (i % 97, format(i * 7919, "x")) for i in range(30000)]
    trie = da_trie.Trie()
    for i, key in enumerate(keys):
        trie[key] = i
    assert len(trie) == len(set(keys))
    assert all(trie[key] == i for i, key in enumerate(keys))
    assert list(trie.keys()) == sorted(keys)
    for key in keys[::2]:
        del trie[key]
    assert list(trie.keys()) == sorted(keys[1::2])
    assert list(trie.find_keys("5 ")) == sorted(k for k in keys[1::2] if k.startswith("5 "))


@pytest.mark.parametrize("key", ["", "\x00", "a\x00b", "\x00\x00", "niño", "日本語", "\U0001f600x", "a" * 300])
def test_any_text_key_stores_erases_and_comes_back(key):
    trie = da_trie.Trie()
    trie["a"] = 1
    trie[key] = 7
    assert trie[key] == 7 and key in trie
    assert trie.suffix(*trie.get_node(key).track()) == key
    trie.erase(key)
    if key != "a":
        assert key not in trie and list(trie) == ["a"]
    trie[key] = 8
    assert trie.get(key) == 8
    assert trie.get_node(key).key() == key


def test_prefix_enumeration_inside_a_stored_suffix():
    trie = da_trie.Trie()
    for i, key in enumerate(["abcdef", "abd", "b", ""]):
        trie[key] = i
    assert list(trie.find_keys("abcd")) == ["abcdef"]
    assert list(trie.find_keys("abcdefg")) == []
    assert list(trie.find_keys("ab")) == ["abcdef", "abd"]
    assert list(trie.find_keys("")) == ["", "abcdef", "abd", "b"]
    assert [(n.key(), n.value()) for n in trie.predict("b")] == [("b", 2)]
    assert list(trie.find_keys("x", force=True)) == []


def test_enumerations_start_at_their_first_step():
    trie = da_trie.Trie()
    trie["b"] = 1
    pending = [trie.keys(), trie.items(), trie.nodes(), trie.predict(""), trie.find_keys("")]
    trie["a"] = 2  # nothing has run yet: each walk sees the trie as it is at its first step
    keys, items, nodes, predicted, found = (next(iterator) for iterator in pending)
    assert (keys, items, nodes.key(), predicted.key(), found) == ("a", ("a", 2), "a", "a", "a")


@pytest.mark.parametrize(
    "change",
    [
        lambda t: t.__setitem__("new", 1),
        lambda t: t.update("new", 1),
        lambda t: t.erase("k10"),
        lambda t: t.__delitem__("k10"),
        lambda t: t.__setitem__("", 1),  # the empty key is a key like any other
    ],
    ids=["setitem", "update", "erase", "delitem", "empty-key"],
)
@pytest.mark.parametrize("walk", ["keys", "items", "nodes", "predict", "find_keys"])
def test_changing_the_trie_stops_enumerations_and_nodes(change, walk):
    trie = da_trie.Trie()
    for i in range(50):
        trie["k%d" % i] = i
    iterator = getattr(trie, walk)("k") if walk in ("predict", "find_keys") else getattr(trie, walk)()
    next(iterator)
    node = trie.get_node("k3")
    change(trie)
    with pytest.raises(RuntimeError):
        next(iterator)
    for method in (node.key, node.value, node.track):
        with pytest.raises(RuntimeError):
            method()


def test_replacing_a_value_is_no_structural_change():
    trie = da_trie.Trie()
    for i in range(5):
        trie["k%d" % i] = i
    seen = []
    for key, value in trie.items():
        trie[key] = value + 10
        seen.append(key)
    assert seen == ["k%d" % i for i in range(5)]
    assert [v for _, v in trie.items()] == [10, 11, 12, 13, 14]


def test_bad_tracks_are_refused():
    trie = da_trie.Trie()
    for key in ["apple", "apply", "b", ""]:
        trie[key] = 1
    ident, length = trie.get_node("apple").track()
    for bad in [(ident, length + 1), (ident, length - 1), (0, 0), (10**9, 1), (2**63, 0), (2**64 - 1, 0)]:
        with pytest.raises(ValueError):
            trie.suffix(*bad)
    # Every cell that is not a key's leaf is refused, whatever the length.
    leaves = {n.track()[0] for n in trie.nodes()}
    for cell in range(0, 600):
        if cell not in leaves:
            for length in (0, 1, 5):
                with pytest.raises(ValueError):
                    trie.suffix(cell, length)
    for bad in [(-1, 0), (ident, -1), (-1, -1)]:
        with pytest.raises(OverflowError):
            trie.suffix(*bad)
    with pytest.raises(TypeError):
        trie.suffix("1", 2)


@pytest.mark.parametrize("key", [b"a", 1, None, 1.5, type("S", (str,), {})("a")])
def test_only_exact_text_keys(key):
    trie = da_trie.Trie()
    trie["a"] = 1
    calls = [
        lambda: trie[key],
        lambda: trie.__setitem__(key, 1),
        lambda: trie.update(key, 1),
        lambda: trie.get(key),
        lambda: key in trie,
        lambda: trie.__delitem__(key),
        lambda: trie.erase(key),
        lambda: trie.get_node(key),
        lambda: trie.predict(key),
        lambda: trie.find_keys(key),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()
    assert list(trie.items()) == [("a", 1)]


@pytest.mark.parametrize("value, stored", [(7, 7), (True, 1), (-(2 ** 63), -(2 ** 63)), (1.5, TypeError),
                                           ("3", TypeError), (None, TypeError), (2 ** 63, OverflowError)])
def test_values_are_integers(value, stored):
    trie = da_trie.Trie()
    for store in (trie.__setitem__, trie.update):
        if isinstance(stored, type):
            with pytest.raises(stored):
                store("k", value)
            assert "k" not in trie
        else:
            store("k", value)
            assert trie["k"] == stored and type(trie["k"]) is int


@pytest.mark.parametrize("op", ["getitem", "delitem", "erase", "get_node"])
def test_absent_key_raises_key_error_with_the_key(op):
    trie = da_trie.Trie()
    trie["a"] = 1
    call = {
        "getitem": lambda k: trie[k],
        "delitem": lambda k: trie.__delitem__(k),
        "erase": trie.erase,
        "get_node": trie.get_node,
    }[op]
    for key in ["b", "", "a\x00"]:
        with pytest.raises(KeyError) as info:
            call(key)
        assert info.value.args == (key,)
    assert trie["a"] == 1 and len(trie) == 1


def test_lone_surrogate_key_changes_nothing():
    trie = da_trie.Trie()
    trie["a"] = 1
    with pytest.raises(UnicodeEncodeError):
        trie["\ud800"] = 2
    assert list(trie.items()) == [("a", 1)]


def test_values_are_64_bit_integers():
    trie = da_trie.Trie()
    trie["max"] = 2**63 - 1
    trie["min"] = -(2**63)
    assert (trie["max"], trie["min"]) == (2**63 - 1, -(2**63))
    with pytest.raises(OverflowError):
        trie["x"] = 2**63
    with pytest.raises(TypeError):
        trie["x"] = "1"
    assert "x" not in trie


# Objects that never ran an initialiser, or that only a trie may make. Each
# snippet runs in a fresh interpreter (a fault would kill it) and prints
# what it saw; an exception it expects is printed by name.
ALLOCATION_CASES = {
    "new trie is empty": ("t = da_trie.Trie.__new__(da_trie.Trie)\nprint(len(t), list(t), t.get('a'))",
                          "0 [] None"),
    "new trie stores": ("t = da_trie.Trie.__new__(da_trie.Trie)\nt['a'] = 1\nprint(len(t), t['a'], list(t.items()))",
                        "1 1 [('a', 1)]"),
    "subclass skipping the initialiser": (
        "class S(da_trie.Trie):\n    def __init__(self, tag):\n        self.tag = tag\n"
        "s = S('x')\ns['k'] = 2\nprint(s.tag, len(s), s['k'], [n.key() for n in s.nodes()])",
        "x 1 2 ['k']"),
    "initialiser again keeps the keys": ("t = da_trie.Trie()\nt['a'] = 1\nt.__init__()\nprint(len(t))", "1"),
    "node": ("da_trie.Node.__new__(da_trie.Node).key()", "TypeError"),
    "node by call": ("da_trie.Node()", "TypeError"),
    "walk": ("it = da_trie._Iterator.__new__(da_trie._Iterator)\nprint(next(it))", "TypeError"),
    "copy": ("import copy\nt = da_trie.Trie()\nt['a'] = 1\ncopy.copy(t)", "TypeError"),
}


@pytest.mark.parametrize("case", sorted(ALLOCATION_CASES))
def test_every_object_is_usable_or_refused_from_allocation(run_python, case):
    code, expected = ALLOCATION_CASES[case]
    script = "from vak.data_structs import da_trie\ntry:\n%s\nexcept Exception as error:\n    print(type(error).__name__)\n"
    result = run_python(script % "\n".join("    " + line for line in code.splitlines()))
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == expected


@pytest.mark.parametrize("make", [lambda: da_trie.Trie(1), lambda: da_trie.Trie(key="a"),
                                  lambda: type("Sub", (da_trie.Trie,), {})(1)])
def test_trie_takes_no_arguments(make):
    with pytest.raises(TypeError, match="takes no arguments"):
        make()


@pytest.mark.parametrize("key", ["\ud800", "a\udfff", "\udc80b"])
def test_lookups_of_a_key_utf8_cannot_hold_find_nothing(key):
    # Like a dict: such a key is never stored, so every lookup misses.
    trie = da_trie.Trie()
    trie["a"] = 1
    assert key not in trie
    assert trie.get(key) is None and trie.get(key, 5) == 5
    for miss in (lambda: trie[key], lambda: trie.__delitem__(key), lambda: trie.erase(key),
                 lambda: trie.get_node(key)):
        with pytest.raises(KeyError) as info:
            miss()
        assert info.value.args == (key,)
    assert list(trie.find_keys(key)) == [] and list(trie.predict(key)) == []
    assert list(trie.items()) == [("a", 1)]


def test_a_key_sharing_too_long_a_prefix_is_refused_without_reserving_memory(run_python):
    # Each byte a key shares with a stored key becomes a cell; the limit is
    # checked before anything is reserved (here under a 2 GiB address space).
    code = (
        "import resource\n"
        "resource.setrlimit(resource.RLIMIT_AS, (2 << 30, resource.RLIM_INFINITY))\n"
        "from vak.data_structs import da_trie\n"
        "limit = 1 << 20\n"
        "t = da_trie.Trie()\n"
        "t['a' * (limit + 10)] = 1\n"
        "t['a' * limit + 'b'] = 2\n"
        "try:\n"
        "    t['a' * (limit + 1) + 'b'] = 3\n"
        "except ValueError as error:\n"
        "    print('ValueError', 'shares' in str(error))\n"
        "print(len(t), t.get('a' * (limit + 1) + 'b'), t['a' * limit + 'b'], t['a' * (limit + 10)])\n"
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["ValueError", "True", "2", "None", "2", "1"]

import sys

import pytest

from vak.data_structs import trie

StrSub = type("StrSub", (str,), {})


def test_module_loads_in_a_fresh_interpreter_without_outside_tries(run_python):
    code = (
        "import sys\n"
        "import vak.data_structs.trie as t\n"
        "print(t.__doc__)\n"
        "print(t.IDMap.__doc__); print(t.TwoWayIDMap.__doc__); print(t.Dict.__doc__)\n"
        "print(t.logger.name, t.da_trie.__name__, t.crossver.__name__, t.sys is sys, t.logging.__name__)\n"
        "print(issubclass(t.TwoWayIDMap, t.IDMap), sorted(t.__capi__))\n"
        "print([m for m in ('pycedar', 'datrie', 'marisa_trie') if m in sys.modules])\n"
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "Dictionaries and ID Maps implemented by Double-Array Trie",
        "auto mapping class from string to unique int",
        "auto mapping class from string to unique int and vice versa",
        "mapping class from string to any object",
        "vak.data_structs.trie vak.data_structs.da_trie vak.common.crossver True logging",
        "True ['Dict', 'IDMap', 'TwoWayIDMap']",
        "[]",
    ]


def test_new_map_is_empty():
    m = trie.IDMap()
    assert len(m) == 0
    assert list(m.keys()) == list(m.ids()) == list(m.items()) == []
    for key in ["a", "", None]:
        assert m.str2id(key) == -1
        assert m.__has__(key) is False


def test_worked_example_reuses_the_last_freed_id_first():
    m = trie.IDMap()
    assert [m.append(k) for k in "abc"] == [1, 2, 3]
    assert m.remove("a") == 1 and m.remove("b") == 2
    assert [m.append(k) for k in ["d", "e", "f"]] == [2, 1, 4]
    assert [m.append(k) for k in ["d", "c"]] == [2, 3]
    assert len(m) == 4
    assert dict(m.items()) == {"c": 3, "d": 2, "e": 1, "f": 4}


@pytest.mark.parametrize("empty", ["", None])
def test_the_empty_key(empty):
    m = trie.IDMap()
    m.append("b")
    m.append("a")
    assert m.append(empty) == 0 and len(m) == 3
    assert m.append("") == m.append(None) == 0 and len(m) == 3
    assert list(m.keys()) == ["", "a", "b"]
    assert list(m.ids()) == [0, 2, 1]
    assert list(m.items()) == [("", 0), ("a", 2), ("b", 1)]
    assert m.str2id(None) == m.str2id("") == 0
    assert "" in m and None not in m
    assert m.remove(empty) == 0 and len(m) == 2
    assert m.append("c") == 3  # id 0 never went to the freed ids
    with pytest.raises(KeyError) as info:
        m.remove(empty)
    assert info.value.args == (empty,)


def test_keys_come_in_code_point_order_after_the_empty_text():
    keys = ["z", "\U0001f600", "é", "e", "a\x00", "a", "\uffff", "ab", "B", ""]
    m = trie.IDMap()
    for key in keys:
        m[key]
    assert list(m) == sorted(keys)
    assert [m.str2id(k) for k in m.keys()] == list(m.ids())


def test_subscript_registers_and_deletion_unregisters():
    m = trie.IDMap()
    assert m["x"] == 1 and m["x"] == 1 and m["y"] == 2
    del m["x"]
    assert m.str2id("x") == -1 and len(m) == 1
    with pytest.raises(KeyError) as info:
        del m["x"]
    assert info.value.args == ("x",)
    with pytest.raises(KeyError) as info:
        m.remove("x")
    assert info.value.args == ("x",)


def test_subscript_assignment_is_refused():
    m = trie.IDMap()
    m.append("a")
    with pytest.raises(NotImplementedError, match="IDMap"):
        m["a"] = 5
    with pytest.raises(NotImplementedError):
        m["b"] = 1
    assert list(m.items()) == [("a", 1)]


@pytest.mark.parametrize("key", [b"a", StrSub("a"), 1, 2.5, ("a",)])
@pytest.mark.parametrize(
    "call",
    [
        lambda m, k: m.append(k),
        lambda m, k: m.remove(k),
        lambda m, k: m.str2id(k),
        lambda m, k: m.__has__(k),
        lambda m, k: m[k],
        lambda m, k: m.__delitem__(k),
    ],
    ids=["append", "remove", "str2id", "__has__", "subscript", "deletion"],
)
@pytest.mark.parametrize("cls", [trie.IDMap, trie.TwoWayIDMap])
def test_only_text_or_none_keys(cls, call, key):
    m = cls()
    m.append("a")
    with pytest.raises(TypeError, match="expected str"):
        call(m, key)
    assert len(m) == 1 and m.str2id("a") == 1


def test_membership_walks_the_keys():
    m = trie.IDMap()
    m.append("a")
    assert "a" in m and "b" not in m
    assert 5 not in m and b"a" not in m
    with pytest.raises(TypeError):
        m.__has__(5)


@pytest.mark.parametrize("args, kwargs", [((1,), {}), ((), {"x": 1})])
@pytest.mark.parametrize("cls", [trie.IDMap, trie.TwoWayIDMap, trie.Dict])
def test_constructors_take_no_arguments(cls, args, kwargs):
    with pytest.raises(TypeError):
        cls(*args, **kwargs)


def test_initialiser_again_empties_the_map():
    m = trie.IDMap()
    for key in ["a", "b", "", "c"]:
        m.append(key)
    m.remove("a")
    m.__init__()
    assert len(m) == 0 and list(m.items()) == []
    assert m.append("z") == 1


def test_a_key_utf8_cannot_hold_takes_no_id():
    m = trie.IDMap()
    for key in "abc":
        m.append(key)
    m.remove("b")
    with pytest.raises(UnicodeEncodeError):
        m.append("x\ud800")
    assert m.str2id("x\ud800") == -1
    assert m.append("d") == 2  # the freed id is still there
    with pytest.raises(UnicodeEncodeError):
        m["\udfff"]
    assert m.append("e") == 4
    assert sorted(m.ids()) == [1, 2, 3, 4]


def test_integer_subscript_is_a_type_error():
    m = trie.IDMap()
    m.append("a")
    with pytest.raises(TypeError):
        m[1]
    with pytest.raises(TypeError):
        del m[1]


def test_enumerations_are_lazy_and_stop_when_the_trie_changes():
    m = trie.IDMap()
    for key in "abcd":
        m.append(key)
    pending = m.keys()
    m.append("0")  # before the first step: seen
    assert next(pending) == "0"
    for walk, change in [("keys", lambda: m.append("e")), ("ids", lambda: m.remove("a")),
                         ("items", lambda: m.__init__())]:
        iterator = getattr(m, walk)()
        next(iterator)
        change()
        with pytest.raises(RuntimeError):
            next(iterator)
    # The empty key lives outside the trie, and registering it is a change all the same.
    m.append("x")
    iterator = m.keys()
    next(iterator)
    m.append("")
    with pytest.raises(RuntimeError):
        next(iterator)


def test_python_subclass_redefinitions_are_used():
    calls = []

    class Logged(trie.IDMap):
        def append(self, key):
            calls.append(("append", key))
            return trie.IDMap.append(self, key) + 100

        def remove(self, key):
            calls.append(("remove", key))
            return trie.IDMap.remove(self, key)

    m = Logged()
    assert m["a"] == 101
    del m["a"]
    assert calls == [("append", "a"), ("remove", "a")]
    assert m.str2id("a") == -1

    class Shadow(trie.IDMap):
        def str2id(self, key):
            return 7 if key == "ghost" else trie.IDMap.str2id(self, key)

    s = Shadow()
    assert s.append("ghost") == 7 and len(s) == 0  # append asks str2id through the table
    assert s.__has__("ghost") is True

    class Reversed(trie.IDMap):
        def keys(self):
            return iter(sorted(trie.IDMap.keys(self), reverse=True))

    r = Reversed()
    for key in "abc":
        r.append(key)
    assert list(r) == ["c", "b", "a"] and "b" in r


def test_subclass_without_the_initialiser():
    class Bare(trie.IDMap):
        def __init__(self):
            pass

    m = Bare()
    assert m.str2id("a") == -1
    assert m.append("") == 0 and m.str2id(None) == 0
    assert m.remove(None) == 0
    with pytest.raises(AttributeError):
        m.append("a")
    with pytest.raises(AttributeError):
        len(m)


@pytest.mark.parametrize("steps", [1, 15, 16, 17, 47, 48, 49, 300])
@pytest.mark.parametrize("walk", ["keys", "ids", "items"])
def test_long_walks_stay_whole_and_stop_at_any_step_after_a_change(walk, steps):
    # Walks read keys some at a time: every key comes once, in order, with
    # its id, and a change is seen at whatever step it happens.
    m = trie.IDMap()
    keys = ["k%04d\u00e9" % i if i % 3 else "k%04d" % i for i in range(700, 0, -1)]
    for key in keys:
        m.append(key)
    expected = {"keys": sorted(keys), "ids": [m.str2id(k) for k in sorted(keys)],
                "items": [(k, m.str2id(k)) for k in sorted(keys)]}[walk]
    assert list(getattr(m, walk)()) == expected
    iterator = getattr(m, walk)()
    assert [next(iterator) for _ in range(steps)] == expected[:steps]
    m.remove(keys[0])
    with pytest.raises(RuntimeError):
        next(iterator)


@pytest.mark.parametrize("key", ["ab", "año", "\xe9\xe9", "a\x80\xff", "\xa0", "é", "a\u0100", "\u20ac\xe9",
                                 "x\U0001F600", "a\x00\xe9", "\xc3\xa9"])
def test_walked_keys_are_the_same_texts(key):
    # Keys come back equal, and as compact as the same text made by Python
    # (a text stored in a wider form than it needs compares unequal).
    m = trie.IDMap()
    for k in (key, key + "z", key[:1]):
        m.append(k)
    for got, expected in zip(m.keys(), sorted({key, key + "z", key[:1]})):
        assert got == expected and hash(got) == hash(expected)
        assert sys.getsizeof(got) == sys.getsizeof(expected)


@pytest.mark.parametrize("walk", ["keys", "ids", "items"])
@pytest.mark.parametrize("keys, change", [
    (["only"], lambda m, key: m.remove(key)),           # the map's only key goes
    (["a", "b", "c"], lambda m, key: m.remove("a")),    # after the last key, an earlier one goes
    (["a", "b"], lambda m, key: m.append("z")),         # a key comes after the last one was seen
    (["a"], lambda m, key: m.__init__()),
    (["a"], lambda m, key: m.append("")),            # the empty key comes after the last key was seen
    (["", "a"], lambda m, key: m.remove(None)),      # ... or goes
])
def test_a_change_before_the_last_step_stops_the_walk(walk, keys, change):
    m = trie.IDMap()
    for key in keys:
        m.append(key)
    iterator = getattr(m, walk)()
    seen = [next(iterator) for _ in keys]
    change(m, keys[-1])
    with pytest.raises(RuntimeError):
        next(iterator)
    assert len(seen) == len(keys)


def test_removing_every_key_while_walking_them_is_refused():
    m = trie.IDMap()
    m.append("only")
    with pytest.raises(RuntimeError):
        for key in m.keys():
            m.remove(key)


def test_a_key_sharing_too_long_a_prefix_is_a_value_error():
    m = trie.IDMap()
    limit = 1 << 20
    assert m.append("a" * (limit + 10)) == 1
    assert m.append("a" * limit + "b") == 2
    with pytest.raises(ValueError):
        m.append("a" * (limit + 1) + "b")
    assert len(m) == 2 and m.str2id("a" * (limit + 1) + "b") == -1
    assert m.append("c") == 3


@pytest.mark.parametrize("cls", ["IDMap", "TwoWayIDMap"])
@pytest.mark.parametrize("walk", ["keys", "ids", "items"])
def test_walk_types_cannot_be_made_from_python(run_python, cls, walk):
    code = (
        "from vak.data_structs import trie\n"
        "walk_type = type(trie.%s().%s())\n"
        "for make in (lambda: walk_type.__new__(walk_type), walk_type):\n"
        "    try:\n"
        "        print(next(make()))\n"
        "    except TypeError as error:\n"
        "        print('TypeError', error)\n" % (cls, walk)
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert len(lines) == 2 and all(line.startswith("TypeError cannot create") for line in lines)

"""parseSExpression, indexTree and countElements of vak.data_structs.trees."""

import ctypes
import random
import sys

import pytest

from vak.data_structs import trees


# ---- plain-Python references, written from the definitions --------------------------------


def reference_parse(expr, i=0):
    item = ""
    while i < len(expr):
        c = expr[i]
        if c == "(":
            return reference_read_list(expr, i)
        if c in ") ":
            return item, i
        item += c
        i += 1
    return item, i


def reference_read_list(expr, i):
    items = []
    while i < len(expr):
        if expr[i] == ")":
            return items, i + 1
        element, i = reference_parse(expr, i + 1)
        if element:
            items.append(element)
    return items, i


def reference_index(tree):
    labels, ranges = [], []

    def visit(node):
        if not isinstance(node, list):
            ranges.append(len(labels))
            labels.append(node)
            return ranges[-1]
        if len(node) == 1:
            ranges.append(len(labels))
            labels.append(node[0])
            return ranges[-1]
        left = min(visit(child) for child in node[1:])
        labels.append(node[0])
        ranges.append(left)
        return left

    visit(tree)
    return labels, ranges


def reference_count(tree):
    if not isinstance(tree, list):
        return 1
    return 1 + sum(reference_count(child) for child in tree[1:])


# ---- parseSExpression ----------------------------------------------------------------------


@pytest.mark.parametrize(
    "expr, start, expected",
    [
        ("", 0, ("", 0)),
        ("abc", 0, ("abc", 3)),
        ("a b", 0, ("a", 1)),
        ("abc", 10, ("", 10)),
        ("(a b)", 3, ("b", 4)),
        ("(a b)", 0, (["a", "b"], 5)),
        ("(a  b )", 0, (["a", "b"], 7)),
        ("(S (NP dogs) (VP bark))", 0, (["S", ["NP", "dogs"], ["VP", "bark"]], 23)),
        ("((a b) c)", 0, ([["a", "b"], "c"], 9)),
        ("((a))", 0, ([["a"]], 5)),
        ("(a (b) (c))", 0, (["a", ["b"], ["c"]], 11)),
        ("(a () b)", 0, (["a", "b"], 8)),
        ("()", 0, ([], 2)),
        ("(", 0, ([], 1)),
        ("(a b", 0, (["a", "b"], 4)),
        (")", 0, ("", 0)),
        ("(a (b)c)", 0, (["a", ["b"]], 8)),
        ("((a)(b))", 0, ([["a"], "b"], 7)),
        (" (a b)", 0, ("", 0)),
        ("\n(a b)", 0, (["a", "b"], 6)),
        ("(a) (b)", 0, (["a"], 3)),
        ("ab(c)", 0, (["c"], 5)),
        ("(a\tb)", 0, (["a\tb"], 5)),
        ("(é 𝄞 ñ)", 0, (["é", "𝄞", "ñ"], 7)),
        # negative starts count from the end and read on through 0
        ("ab", -1, ("bab", 2)),
        ("(a)", -3, (["a"], 0)),
        ("x(a)", -1, ("", -1)),
        ("a)", -2, ("a", -1)),
    ],
)
def test_parse(expr, start, expected):
    assert trees.parseSExpression(expr, start) == expected
    assert trees.parseSExpression(expr=expr, i=start) == expected
    assert reference_parse(expr, start) == expected


@pytest.mark.parametrize(
    "args, error, message",
    [
        (("ab", -3), IndexError, "string index out of range"),
        (("", -1), IndexError, "string index out of range"),
        (("(a)", 2**31), OverflowError, "value too large to convert to int"),
        (("(a)", -(2**31) - 1), OverflowError, "value too large to convert to int"),
        (("(a)", 2**80), OverflowError, "value too large to convert to int"),
        ((None,), TypeError, None),
        ((b"(a)",), TypeError, None),
        ((type("Text", (str,), {})("(a)"),), TypeError, None),
        (("(a)", "1"), TypeError, None),
    ],
)
def test_parse_refusals(args, error, message):
    with pytest.raises(error) as info:
        trees.parseSExpression(*args)
    if message is not None:
        assert str(info.value) == message


def test_parse_accepts_the_extremes_of_the_start():
    assert trees.parseSExpression("(a)", 2**31 - 1) == ("", 2**31 - 1)
    assert trees.parseSExpression("(a)", True) == ("a", 2)


def random_text(rng, length):
    return "".join(rng.choice("(((()))    aab\tç") for _ in range(length))


def test_parse_matches_the_reference_on_random_texts():
    rng = random.Random(5)
    for _ in range(3000):
        text = random_text(rng, rng.randrange(0, 40))
        start = rng.randrange(-len(text), len(text) + 2) if text else rng.randrange(0, 3)
        assert trees.parseSExpression(text, start) == reference_parse(text, start), (text, start)


def test_parse_reads_any_depth():
    depth = 200000
    item, end = trees.parseSExpression("(a " * depth + "b" + ")" * depth)
    assert end == 4 * depth + 1
    for _ in range(depth - 1):
        assert item[0] == "a" and len(item) == 2
        item = item[1]
    assert item == ["a", "b"]


def test_parse_is_published_at_c_level():
    capsule = trees.__capi__["parseSExpression"]
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype, get_name.argtypes = ctypes.c_char_p, [ctypes.py_object]
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    name = get_name(capsule)
    assert name == b"PyObject *(PyObject *, struct vak_trees_parseSExpression_optional *)"

    class Optional(ctypes.Structure):
        _fields_ = [("n", ctypes.c_int32), ("i", ctypes.c_int32)]

    parse = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.py_object, ctypes.POINTER(Optional))(
        get_pointer(capsule, name))
    assert parse("(a (b) c)", None) == (["a", ["b"], "c"], 9)
    assert parse("(a b)", ctypes.pointer(Optional(1, 3))) == ("b", 4)
    assert parse("(a b)", ctypes.pointer(Optional(0, 3))) == (["a", "b"], 5)
    with pytest.raises(TypeError):
        parse(None, None)
    with pytest.raises(TypeError):
        parse(5, None)


# ---- indexTree and countElements -----------------------------------------------------------


class Branch(list):
    pass


@pytest.mark.parametrize(
    "tree, tables, count",
    [
        ("x", (["x"], [0]), 1),
        (["a", "b", "c"], (["b", "c", "a"], [0, 1, 0]), 3),
        (["a", ["b"], ["c"]], (["b", "c", "a"], [0, 1, 0]), 3),
        (["S", ["NP", "dogs"], ["VP", "bark"]], (["dogs", "NP", "bark", "VP", "S"], [0, 0, 2, 2, 0]), 5),
        (["a"], (["a"], [0]), 1),
        ([["a", "b"], "c"], (["c", ["a", "b"]], [0, 0]), 2),
        ([], ([], []), 1),
        (("a", "b"), ([("a", "b")], [0]), 1),
        (None, ([None], [0]), 1),
        (Branch(["a", Branch(["b", "c"]), "d"]), (["c", "b", "d", "a"], [0, 0, 2, 0]), 4),
    ],
)
def test_index_and_count(tree, tables, count):
    assert trees.indexTree(tree) == tables
    assert trees.countElements(tree) == count


def test_empty_lists_below_the_top_add_no_node():
    labels, ranges = trees.indexTree(["a", [], ["b"], []])
    assert labels == ["b", "a"] and ranges == [0, 0]
    labels, ranges = trees.indexTree(["x", ["a", [], []]])
    assert labels == ["a", "x"] and ranges == [0, 0]
    assert trees.countElements(["a", [], ["b"]]) == 3


def random_nested(rng, depth=0):
    if depth > 6 or rng.random() < 0.35:
        return rng.choice(["a", "b", ("t",), 7])
    return [rng.choice("xyz")] + [random_nested(rng, depth + 1) for _ in range(rng.randrange(0, 4))]


def test_index_and_count_match_the_references_on_random_trees():
    rng = random.Random(11)
    for _ in range(500):
        tree = random_nested(rng)
        tables = trees.indexTree(tree)
        assert tables == reference_index(tree)
        assert trees.countElements(tree) == reference_count(tree) == len(tables[0])
        for k, left in enumerate(tables[1]):
            assert 0 <= left <= k


def deep_lists(depth):
    tree = "leaf"
    for _ in range(depth):
        tree = ["n", tree]
    return tree


def test_count_counts_levels_against_the_recursion_limit():
    limit = sys.getrecursionlimit()
    tree = deep_lists(limit + 10)
    with pytest.raises(RecursionError):
        trees.countElements(tree)
    assert trees.countElements(deep_lists(limit // 2)) == limit // 2 + 1
    sys.setrecursionlimit(limit + 100)
    try:
        assert trees.countElements(tree) == limit + 11
    finally:
        sys.setrecursionlimit(limit)


def test_index_reads_deep_trees():
    depth = 100000
    labels, ranges = trees.indexTree(deep_lists(depth))
    assert len(labels) == depth + 1 and labels[0] == "leaf" and set(ranges) == {0}


def test_lists_containing_themselves_end_in_recursion_error():
    tree = ["a", "b"]
    tree.append(["c", tree])
    for function in (trees.indexTree, trees.countElements):
        with pytest.raises(RecursionError):
            function(tree)


DEEP_LISTS = """
import sys
from vak.data_structs import trees
sys.setrecursionlimit(10**6)
depth = 300000
text = "(a " * depth + ")" * depth
tree = trees.parseSExpression(text)[0]
assert trees.countElements(tree) == depth
assert len(trees.indexTree(tree)[0]) == depth
print("ok")
"""


def test_deep_lists_at_a_raised_limit(run_python):
    result = run_python(DEEP_LISTS, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "ok\n"

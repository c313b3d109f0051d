"""calcTreeEditDistance of vak.data_structs.trees."""

import contextlib
import io
import math
import random
import sys

import pytest

from vak.data_structs import trees

LINE = "-" * 23


# ---- references computed here ---------------------------------------------------------------


def post_order(tree):
    """Labels and leftmost-leaf indices of a nested-list tree (no empty lists)."""
    labels, left = [], []

    def visit(node):
        if not isinstance(node, list):
            left.append(len(labels))
            labels.append(node)
            return left[-1]
        firsts = [visit(child) for child in node[1:]]
        left.append(firsts[0] if firsts else len(labels))
        labels.append(node[0])
        return left[-1]

    if tree != []:
        visit(tree)
    return labels, left


def zhang_shasha(tree1, tree2):
    """The classic bottom-up algorithm over key roots (unit costs)."""
    labels1, left1 = post_order(tree1)
    labels2, left2 = post_order(tree2)
    n1, n2 = len(labels1), len(labels2)
    if n1 == 0 or n2 == 0:
        return n1 + n2
    keyroots1 = sorted({max(k for k in range(n1) if left1[k] == l) for l in set(left1)})
    keyroots2 = sorted({max(k for k in range(n2) if left2[k] == l) for l in set(left2)})
    treedist = [[0] * n2 for _ in range(n1)]
    for k1 in keyroots1:
        for k2 in keyroots2:
            l1, l2 = left1[k1], left2[k2]
            rows, cols = k1 - l1 + 2, k2 - l2 + 2
            forest = [[0] * cols for _ in range(rows)]
            for i in range(1, rows):
                forest[i][0] = i
            for j in range(1, cols):
                forest[0][j] = j
            for i in range(1, rows):
                for j in range(1, cols):
                    a, b = l1 + i - 1, l2 + j - 1
                    if left1[a] == l1 and left2[b] == l2:
                        cost = 0 if labels1[a] == labels2[b] else 1
                        forest[i][j] = min(forest[i - 1][j] + 1, forest[i][j - 1] + 1, forest[i - 1][j - 1] + cost)
                        treedist[a][b] = forest[i][j]
                    else:
                        p, q = left1[a] - l1, left2[b] - l2
                        forest[i][j] = min(forest[i - 1][j] + 1, forest[i][j - 1] + 1,
                                           forest[p][q] + treedist[a][b])
    return treedist[n1 - 1][n2 - 1]


def top_down(tree1, tree2, compared=None):
    """The memoised forest recursion: (distance, lines); `compared` collects
    the number of lines written before each label comparison."""
    labels1, left1 = post_order(tree1)
    labels2, left2 = post_order(tree2)
    memo = {}
    lines = [0]

    def d(a, r1, b, r2):
        lines[0] += 1
        if r1 < a:
            return r2 - b + 1
        if r2 < b:
            return r1 - a + 1
        key = (a, r1, b, r2)
        if key not in memo:
            if compared is not None:
                compared.append(lines[0])
            value = (0 if labels1[r1] == labels2[r2] else 1)
            value += d(left1[r1], r1 - 1, left2[r2], r2 - 1)
            value += d(a, left1[r1] - 1, b, left2[r2] - 1)
            value = min(value, d(a, r1, b, r2 - 1) + 1)
            value = min(value, d(a, r1 - 1, b, r2) + 1)
            memo[key] = value
        return memo[key]

    distance = d(0, len(labels1) - 1, 0, len(labels2) - 1)
    assert lines[0] == 1 + 4 * len(memo)
    return distance, lines[0]


def run(tree1, tree2):
    """The distance and the separator lines written."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        distance = trees.calcTreeEditDistance(tree1, tree2)
    return distance, separator_lines(out.getvalue())


class LineCounter:
    """A stdout that counts separator lines without keeping them."""

    def __init__(self):
        self.lines = 0

    def write(self, text):
        lines, rest = divmod(len(text), len(LINE) + 1)
        assert rest == 0 and text == (LINE + "\n") * lines, "partial or foreign output"
        self.lines += lines
        return len(text)


def separator_lines(text):
    lines = text.split("\n")
    assert lines[-1] == "" and all(line == LINE for line in lines[:-1]), "partial or foreign output"
    return len(lines) - 1


# ---- examples -------------------------------------------------------------------------------


FLAT_B = "(A " + " ".join("b" * 30) + ")"
FLAT_C = "(A " + " ".join("c" * 30) + ")"


@pytest.mark.parametrize(
    "tree1, tree2, distance, lines",
    [
        ("a", "b", 1, 5),
        ("a", "a", 0, 5),
        ("()", "()", 0, 1),
        ("()", "(A b c)", 3, 1),
        ("(A b c)", "()", 3, 1),
        ("(A b c)", "(A b c)", 0, 37),
        ("(A b c)", "(A c b)", 2, 37),
        ("(A b c)", "(B b c)", 1, 37),
        ("(A b)", "(A b c)", 1, 25),
        ("(A)", "(A b c)", 2, 13),
        ("(a (b) (c))", "(a (b) (d))", 1, 37),
        ("(A (B c d) e)", "(A c d e)", 1, 81),
        ("(S (NP a) (VP b))", "(S (NP a) (VP c))", 1, 137),
        ("(f (d a (c b)) e)", "(f (c (d a b)) e)", 2, 165),
        ("  (A b)", "(A b)", 0, 17),
        ("(A b)  ", "(A b)", 0, 17),
        ("x", "(A b)", 2, 9),
        ("a b", "(a b)", 2, 9),
        (" a ", "a", 1, 5),
        (["A", "b"], ["A", "c"], 1, 17),
        ("(A b)", ["A", "b"], 0, 17),
        (FLAT_B, FLAT_C, 30, 3845),
        (("A", "b"), ("A", "b"), 0, 5),  # a tuple is one leaf
    ],
)
def test_examples(tree1, tree2, distance, lines):
    assert run(tree1, tree2) == (distance, lines)


def random_tree(rng, nodes, labels="abcd"):
    """A random recursive tree as nested lists (node k hangs under one of 0..k-1)."""
    built = [[rng.choice(labels)]]
    for k in range(1, nodes):
        node = [rng.choice(labels)]
        built[rng.randrange(k)].append(node)
        built.append(node)
    return built[0]


def as_text(tree):
    if len(tree) == 1:
        return "(" + tree[0] + ")"
    return "(" + tree[0] + " " + " ".join(as_text(child) for child in tree[1:]) + ")"


def test_random_trees_match_the_references():
    rng = random.Random(14)
    for _ in range(120):
        tree1 = random_tree(rng, rng.randrange(1, 25))
        tree2 = random_tree(rng, rng.randrange(1, 25))
        distance, lines = top_down(tree1, tree2)
        assert distance == zhang_shasha(tree1, tree2)
        assert run(as_text(tree1), as_text(tree2)) == (distance, lines)
        assert run(tree1, as_text(tree2)) == (distance, lines)


def test_larger_random_trees_match_zhang_shasha():
    rng = random.Random(15)
    for nodes1, nodes2 in [(60, 80), (150, 40), (120, 120)]:
        tree1, tree2 = random_tree(rng, nodes1, "ab"), random_tree(rng, nodes2, "ab")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            distance = trees.calcTreeEditDistance(as_text(tree1), tree2)
        assert distance == zhang_shasha(tree1, tree2)
        assert (separator_lines(out.getvalue()) - 1) % 4 == 0


# ---- labels compared by the interpreter ------------------------------------------------------


class Label:
    """A label whose comparisons record how many lines had reached stdout."""

    seen = []
    out = None

    def __init__(self, text):
        self.text = text

    def __eq__(self, other):
        Label.seen.append(Label.out.getvalue().count("\n"))
        return self.text == getattr(other, "text", other)

    __hash__ = None


def labelled(tree):
    if not isinstance(tree, list):
        return Label(tree)
    return [Label(tree[0])] + [labelled(child) for child in tree[1:]]


def test_lines_reach_stdout_before_each_comparison():
    rng = random.Random(16)
    for _ in range(20):
        tree1, tree2 = random_tree(rng, rng.randrange(1, 12)), random_tree(rng, rng.randrange(1, 12))
        expected = []
        distance, lines = top_down(tree1, tree2, expected)
        Label.seen, Label.out = [], io.StringIO()
        with contextlib.redirect_stdout(Label.out):
            assert trees.calcTreeEditDistance(labelled(tree1), labelled(tree2)) == distance
        assert Label.seen == expected
        assert separator_lines(Label.out.getvalue()) == lines


def test_labels_compare_without_identity_shortcut():
    nan = math.nan
    assert run([nan], [nan]) == (1, 5)
    assert run(["A", nan], ["A", nan]) == (1, 17)
    mixed = type("Loose", (str,), {"__eq__": lambda self, other: True, "__hash__": str.__hash__})
    assert run([mixed("x"), "b"], ["y", "c"])[0] == 1
    assert run([mixed("x"), mixed("b")], ["y", "c"])[0] == 0


def test_comparison_errors_end_the_call_after_the_lines_so_far():
    class Fails:
        def __eq__(self, other):
            raise ZeroDivisionError

    out = io.StringIO()
    with contextlib.redirect_stdout(out), pytest.raises(ZeroDivisionError):
        trees.calcTreeEditDistance(["A", "b"], ["A", Fails()])
    assert separator_lines(out.getvalue()) == 2  # the whole trees, then their descendants


# ---- standard output ---------------------------------------------------------------------------


def test_blank_text_raises_index_error_before_any_line():
    for blank in ("", "   ", "\t\n"):
        out = io.StringIO()
        with contextlib.redirect_stdout(out), pytest.raises(IndexError, match="string index out of range"):
            trees.calcTreeEditDistance("(a)", blank)
        assert out.getvalue() == ""


def test_write_errors_end_the_call():
    class Closed:
        def write(self, text):
            raise OSError("closed")

    with contextlib.redirect_stdout(Closed()), pytest.raises(OSError, match="closed"):
        trees.calcTreeEditDistance("(A b c)", "(A c b)")


def test_without_stdout_nothing_is_written():
    with contextlib.redirect_stdout(None):
        assert trees.calcTreeEditDistance("(A b c)", "(A c b)") == 2


def test_stdout_is_looked_up_at_each_call():
    first, second = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(first):
        trees.calcTreeEditDistance("a", "b")
    with contextlib.redirect_stdout(second):
        trees.calcTreeEditDistance("a", "(a b)")
    assert separator_lines(first.getvalue()) == 5 and separator_lines(second.getvalue()) == 9


def test_wrong_calls_name_the_function():
    for call in (lambda: trees.calcTreeEditDistance("a"), lambda: trees.calcTreeEditDistance("a", "b", "c"),
                 lambda: trees.calcTreeEditDistance("a", tree3="b")):
        with pytest.raises(TypeError, match="calcTreeEditDistance"):
            call()
    with contextlib.redirect_stdout(None):
        assert trees.calcTreeEditDistance(tree2="(a)", tree1="(a b)") == 1


# ---- nesting ----------------------------------------------------------------------------------


def chain(depth):
    return "(a " * (depth - 1) + "(a)" + ")" * (depth - 1)


def test_nesting_counts_against_the_recursion_limit():
    limit = sys.getrecursionlimit()
    depth = limit + 50
    out = io.StringIO()
    with contextlib.redirect_stdout(out), pytest.raises(RecursionError):
        trees.calcTreeEditDistance(chain(depth), "(a)")
    assert separator_lines(out.getvalue()) > 0  # the lines written so far stay written
    sys.setrecursionlimit(depth + 200)
    try:
        assert run(chain(depth), "(a)") == (depth - 1, 1 + 4 * depth)
    finally:
        sys.setrecursionlimit(limit)


@pytest.mark.parametrize("nodes", [31, 400, 1101])  # the last is past the dense memo's bound
def test_flat_trees(nodes):
    """A root with n - 1 leaves against one with other leaves: every leaf is
    relabelled, and the recursion computes every pair of forests 0..r1, 0..r2."""
    tree1 = ["A"] + ["b"] * (nodes - 1)
    tree2 = "(A " + " ".join("c" * (nodes - 1)) + ")"
    limit = sys.getrecursionlimit()
    sys.setrecursionlimit(max(limit, 2 * nodes + 100))
    counter = LineCounter()
    try:
        with contextlib.redirect_stdout(counter):
            assert trees.calcTreeEditDistance(tree1, tree2) == nodes - 1
        assert counter.lines == 1 + 4 * nodes * nodes
    finally:
        sys.setrecursionlimit(limit)


def test_cyclic_list_fails_before_any_line():
    tree = ["a", "b"]
    tree.append(tree)
    out = io.StringIO()
    with contextlib.redirect_stdout(out), pytest.raises(RecursionError):
        trees.calcTreeEditDistance(tree, "(a)")
    assert out.getvalue() == ""


DEEP = """
import contextlib, os, sys
from vak.data_structs import trees
sys.setrecursionlimit({limit})
depth = 300000
text = "(a " * depth + ")" * depth
with open(os.devnull, "w") as devnull, contextlib.redirect_stdout(devnull):
    try:
        print(trees.calcTreeEditDistance(text, "(b)"), file=sys.stderr)
    except RecursionError:
        print("RecursionError", file=sys.stderr)
"""


@pytest.mark.parametrize("limit, expected", [(1000, "RecursionError"), (10**6, "300000")])
def test_deep_trees_never_crash(run_python, limit, expected):
    result = run_python(DEEP.format(limit=limit), timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stderr.strip() == expected

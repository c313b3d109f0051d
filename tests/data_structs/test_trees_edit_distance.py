"""calcEditDistance of vak.data_structs.trees."""

import ctypes
import itertools
import math
import os
import random

import pytest

from vak.data_structs import trees


def reference_distance(seq1, seq2):
    """Two-row Levenshtein with the interpreter's equality."""
    previous = list(range(len(seq2) + 1))
    for i in range(1, len(seq1) + 1):
        current = [i]
        for j in range(1, len(seq2) + 1):
            cost = 0 if seq1[i - 1] == seq2[j - 1] else 1
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost))
        previous = current
    return previous[-1]


@pytest.mark.parametrize(
    "seq1, seq2, distance",
    [
        ("", "", 0),
        ("abc", "", 3),
        ("", "ab", 2),
        ("abc", "abc", 0),
        ("sunday", "saturday", 3),
        ("flaw", "lawn", 2),
        ("ab", "ba", 2),
        (["the", "cat"], ["the", "dog", "sat"], 2),
        ("ab", ["a", "b"], 0),
        (("a", "bc"), "abc", 2),
        ("ab", ["a", "b", "ab"], 1),
        ("𝄞é", "é𝄞", 2),  # characters, not UTF-16 units
        ("a" * 200, "", 200),
        ([1, 2, 3], (1, 3), 1),
        (b"kitten", b"sitting", 3),
        (range(5), [0, 1, 9, 3, 4, 5], 2),
    ],
)
def test_examples(seq1, seq2, distance):
    assert trees.calcEditDistance(seq1, seq2) == distance
    assert trees.calcEditDistance(seq2=seq2, seq1=seq1) == distance


# Alphabets chosen to reach every element width and the symbol table beyond 255.
ALPHABETS = ["ab", "abcdefgh", "aé\xff", "aĀ€", "a€𝄞😀", "".join(map(chr, range(0x4E00, 0x4E40)))]


@pytest.mark.parametrize("alphabet", ALPHABETS)
def test_random_texts_match_the_reference(alphabet):
    rng = random.Random(alphabet)
    lengths = [0, 1, 2, 5, 31, 63, 64, 65, 100, 127, 128, 129, 200]
    for _ in range(60):
        a = "".join(rng.choice(alphabet) for _ in range(rng.choice(lengths)))
        b = "".join(rng.choice(alphabet) for _ in range(rng.choice(lengths)))
        if rng.random() < 0.3:  # near copies exercise the common prefix and suffix
            b = a[: len(a) // 3] + b[:10] + a[len(a) // 2:]
        expected = reference_distance(a, b)
        assert trees.calcEditDistance(a, b) == expected, (a, b)
        assert trees.calcEditDistance(b, a) == expected


def test_mixed_widths():
    rng = random.Random(3)
    for _ in range(200):
        a = "".join(rng.choice(rng.choice(ALPHABETS)) for _ in range(rng.randrange(0, 90)))
        b = "".join(rng.choice(rng.choice(ALPHABETS)) for _ in range(rng.randrange(0, 90)))
        assert trees.calcEditDistance(a, b) == reference_distance(a, b)


def test_random_word_lists_match_the_reference():
    rng = random.Random(8)
    vocabulary = ["a", "b", "é", "the", "cat", "dog", "𝄞", "", "ab", "a b"]
    for _ in range(300):
        a = [rng.choice(vocabulary) for _ in range(rng.randrange(0, 80))]
        b = [rng.choice(vocabulary) for _ in range(rng.randrange(0, 80))]
        # equal words in different objects must still be equal
        b = [("x" + w)[1:] for w in b]
        expected = reference_distance(a, b)
        assert trees.calcEditDistance(a, b) == expected
        assert trees.calcEditDistance(tuple(a), "".join(w for w in b if len(w) == 1)) == reference_distance(
            a, "".join(w for w in b if len(w) == 1))


@pytest.fixture(scope="module")
def verse_pairs(sample_data):
    path = os.path.join(sample_data, "bible.kjv-rv1909")
    with open(path + ".en", encoding="utf-8") as en, open(path + ".es", encoding="utf-8") as es:
        return [(e.rstrip("\n"), s.rstrip("\n")) for e, s in itertools.islice(zip(en, es), 0, 2000, 20)]


def test_verse_pairs_match_the_reference(verse_pairs):
    for english, spanish in verse_pairs:
        assert trees.calcEditDistance(english, spanish) == reference_distance(english, spanish)
        words_en, words_es = english.split(" "), spanish.split(" ")
        assert trees.calcEditDistance(words_en, words_es) == reference_distance(words_en, words_es)


# ---- comparisons that can be observed ------------------------------------------------------


class Counted:
    calls = 0

    def __init__(self, value):
        self.value = value

    def __eq__(self, other):
        Counted.calls += 1
        return self.value == getattr(other, "value", other)


class Loose(str):
    def __eq__(self, other):
        return True

    __hash__ = str.__hash__


class Fails:
    def __eq__(self, other):
        raise ZeroDivisionError("compared")


class BadTruth:
    def __eq__(self, other):
        return self

    def __bool__(self):
        raise ValueError("no truth")


def test_every_cell_is_compared_with_equality():
    Counted.calls = 0
    seq1 = [Counted(c) for c in "kitten"]
    assert trees.calcEditDistance(seq1, "sitting") == 3
    assert Counted.calls == 6 * 7


def test_no_identity_shortcut():
    nan = math.nan
    assert trees.calcEditDistance([nan], [nan]) == 1
    same = Counted("a")
    assert trees.calcEditDistance([same, same], (same,)) == 1


def test_text_subclass_equality_is_honoured():
    assert trees.calcEditDistance([Loose("a"), Loose("b")], ["x", "y"]) == 0
    assert trees.calcEditDistance(["x", "y"], [Loose("a"), "b"]) == 1
    assert trees.calcEditDistance(Loose("ab"), "xy") == 2  # its elements are plain characters


@pytest.mark.parametrize(
    "seq1, seq2, error, message",
    [
        ([Fails()], ["a"], ZeroDivisionError, "compared"),
        (["a"], [BadTruth()], ValueError, "no truth"),
        (5, "a", TypeError, "object of type 'int' has no len()"),
        ("a", None, TypeError, "object of type 'NoneType' has no len()"),
        ((c for c in "ab"), "ab", TypeError, None),
        ({"x": 1}, "a", KeyError, None),
        ("a", {"x", "y"}, TypeError, None),
    ],
)
def test_errors_propagate(seq1, seq2, error, message):
    with pytest.raises(error) as info:
        trees.calcEditDistance(seq1, seq2)
    if message is not None:
        assert str(info.value) in (message, repr(message))


def test_empty_sequences_are_not_read():
    assert trees.calcEditDistance({}, "abc") == 3
    assert trees.calcEditDistance({"k": 1, "j": 2}, set()) == 2


def test_wrong_calls():
    for call in (lambda: trees.calcEditDistance("a"), lambda: trees.calcEditDistance("a", "b", "c"),
                 lambda: trees.calcEditDistance("a", seq3="b")):
        with pytest.raises(TypeError, match="calcEditDistance"):
            call()


def test_distance_is_published_at_c_level():
    capsule = trees.__capi__["calcEditDistance"]
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype, get_name.argtypes = ctypes.c_char_p, [ctypes.py_object]
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    name = get_name(capsule)
    assert name == b"int64_t (PyObject *, PyObject *)"
    distance = ctypes.PYFUNCTYPE(ctypes.c_int64, ctypes.py_object, ctypes.py_object)(get_pointer(capsule, name))
    assert distance("sunday", "saturday") == 3
    assert distance(["the", "cat"], ("the", "dog", "sat")) == 2


# ---- long sequences and many distinct symbols ----------------------------------------------


def as_general(sequence):
    """The same elements wrapped in tuples, which only the table of the definition takes."""
    return [(element,) for element in sequence]


def mutated(rng, sequence, alphabet, edits):
    """`sequence` after random substitutions, insertions and deletions."""
    items = list(sequence)
    for _ in range(edits):
        k = rng.randrange(len(items) + 1)
        kind = rng.randrange(3)
        if kind == 0 and k < len(items):
            items[k] = rng.choice(alphabet)
        elif kind == 1:
            items.insert(k, rng.choice(alphabet))
        elif k < len(items):
            del items[k]
    return "".join(items) if isinstance(sequence, str) else items


def skewed(rng, frequent, rare, length, rare_share):
    """Mostly frequent symbols, some rare ones: dense masks and listed positions both."""
    return [rng.choice(rare) if rng.random() < rare_share else rng.choice(frequent) for _ in range(length)]


CJK = [chr(0x4E00 + k) for k in range(3000)]
ASTRAL = [chr(0x1F600 + k) for k in range(8)]
LATIN1 = [chr(k) for k in range(32, 256)]
VOCABULARY = ["w%d" % k for k in range(5000)]


@pytest.mark.parametrize(
    "kind, length",
    [
        ("latin-1 text, frequent and rare characters", 3000),
        ("CJK text, mostly distinct characters", 1500),
        ("astral text, few symbols", 1200),
        ("word list, many distinct words", 1500),
        ("word list with one-character words", 1200),
        ("CJK text against a word list", 900),
    ],
)
def test_long_sequences_match_the_definition_table(kind, length):
    rng = random.Random(kind)
    if kind.startswith("latin-1"):
        alphabet = LATIN1
        first = "".join(skewed(rng, "etaoin ", LATIN1, length, 0.05))
    elif kind.startswith("CJK text, mostly"):
        alphabet = CJK
        first = "".join(skewed(rng, "αβγ", CJK, length, 0.7))
    elif kind.startswith("astral"):
        alphabet = ASTRAL
        first = "".join(rng.choice(ASTRAL) for _ in range(length))
    elif kind.startswith("word list, many"):
        alphabet = VOCABULARY
        first = skewed(rng, ["the", "of", "and"], VOCABULARY, length, 0.8)
    elif kind.startswith("word list with"):
        alphabet = VOCABULARY[:50] + ["a", "é", "α", "𝄞"]
        first = [rng.choice(alphabet) for _ in range(length)]
    else:
        alphabet = CJK[:400]
        first = "".join(skewed(rng, "αβ", alphabet, length, 0.5))
    for edits in (1, length // 50, length // 3):
        second = mutated(rng, first, alphabet, edits)
        if kind.endswith("against a word list"):
            second = list(second)
        for a, b in ((first, second), (second, first), (first[: length // 2], second)):
            assert trees.calcEditDistance(a, b) == trees.calcEditDistance(as_general(a), as_general(b)), (kind, edits)


@pytest.mark.parametrize("alphabet", [CJK[:1000], ASTRAL + ["a", "é"], CJK[:40] + list("ab")])
def test_random_short_texts_with_many_symbols_match_the_reference(alphabet):
    rng = random.Random(len(alphabet))
    for _ in range(80):
        a = "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 200)))
        b = mutated(rng, a, alphabet, rng.randrange(0, 40))
        assert trees.calcEditDistance(a, b) == reference_distance(a, b)


def test_random_word_lists_with_many_distinct_words_match_the_reference():
    rng = random.Random(5)
    for _ in range(80):
        a = [rng.choice(VOCABULARY) for _ in range(rng.randrange(0, 200))]
        b = mutated(rng, a, VOCABULARY + ["x", "y"], rng.randrange(0, 40))
        assert trees.calcEditDistance(a, b) == reference_distance(a, b)


@pytest.mark.parametrize(
    "earlier, later, distance",
    [
        (("ab" + "é" * 100, "x"), ("xyz", "éyz"), 1),
        (("αβ" * 50, "α"), ("abc", "αbc"), 1),
        ((["the", "cat"] * 50, ["dog"]), (["a", "b"], ["the", "b"]), 1),
        (("α" * 5000 + "".join(CJK), "β" * 5000), ("ab", "丁b"), 1),
        ((VOCABULARY * 2, VOCABULARY[::-1]), (["w1", "x"], ["w2", "x"]), 1),
        (("".join(CJK) * 3, "".join(CJK)), ("".join(CJK[:70]), "".join(CJK[1:71])), 2),
    ],
)
def test_later_calls_see_nothing_of_earlier_ones(earlier, later, distance):
    trees.calcEditDistance(*earlier)
    assert trees.calcEditDistance(*later) == distance
    assert trees.calcEditDistance(*later[::-1]) == distance

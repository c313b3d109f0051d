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

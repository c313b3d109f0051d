import collections
import math
import os
import sys
import threading

import pytest

import metrics_reference as ref_impl
from vak.metrics import bleu


def words(text):
    return text.split()


# ---- Loading ----

def test_module_binds_its_names():
    import functools

    import vak.common.crossver
    import vak.common.logging

    assert bleu.defaultdict is collections.defaultdict
    assert bleu.math is math
    assert bleu.reduce is vak.common.crossver.reduce is functools.reduce
    assert bleu.logging is vak.common.logging
    assert bleu.dprint is vak.common.logging.debug_print


# ---- Scores ----

@pytest.mark.parametrize(
    "ref, hyp, order, smooth, expected",
    [
        ("a b c d e", "a b c d", 4, False, 0.7788007830714049),
        ("a b c d", "a b c e", 4, False, 0.0),
        ("a b c d", "a b c e", 4, True, 0.6580370064762462),
        ("a b c d", "a b c d", 4, False, 1.0),
        ("a b c d", "a b c d", 4, True, 1.0),
        # shorter than the order: the highest orders have no n-gram, even smoothed
        ("a b c", "a b c", 4, False, 0.0),
        ("a b c", "a b c", 4, True, 0.0),
        ("a b c", "a b c", 3, False, 1.0),
        # order 1: unigram precision times the brevity penalty, never smoothed
        ("x y", "x x x", 1, True, 1 / 3),
        ("a b c d e f", "a b q", 1, False, 2 / 3 * math.exp(-1)),
        # empty sentences
        ("", "a b", 4, False, 0.0),
        ("", "a b", 4, True, 0.0),
        ("", "", 4, False, 0.0),
        ("", "", 1, True, 0.0),
        ("a b c", "", 4, False, 0.0),
        ("a b c", "", 1, True, 0.0),
        ("a", "a", 1, False, 1.0),
        ("a", "a", 4, True, 0.0),
        # repeated words only
        ("a a a a a", "a a a a a", 4, False, 1.0),
        ("a a a a a", "a a a", 2, False, math.exp(1 - 5 / 3)),
        ("a a", "a a a a", 2, False, math.sqrt(0.5 * (1 / 3))),
    ],
)
def test_scores(ref, hyp, order, smooth, expected):
    ref, hyp = words(ref), words(hyp)
    score = bleu.eval_bleu(ref, hyp, order, smooth)
    assert type(score) is float
    assert score == pytest.approx(expected, rel=1e-15, abs=0)
    assert score == ref_impl.eval_bleu(ref, hyp, order, smooth)


@pytest.mark.parametrize(
    "ref, hyp, n, smooth, expected",
    [
        ("a b c d", "a b c e", 1, False, 0.75),
        ("a b c d", "a b c e", 2, True, 0.75),
        ("a b c d", "a b c e", 3, True, 2 / 3),
        ("a b c d", "a b c e", 4, True, 0.5),
        ("a b c d", "a b c e", 4, False, 0.0),
        ("x y", "x x x", 1, False, 1 / 3),
        ("x y", "x x x", 1, True, 1 / 3),
        ("a b", "a", 2, True, 0.0),  # no hypothesis bigram: 0.0, not 1/1
        ("", "a b", 1, False, 0.0),
        ("a b a b", "a b a b a b", 2, False, 3 / 5),
    ],
)
def test_ngram_precision(ref, hyp, n, smooth, expected):
    precision = bleu.calc_ngram_precision(words(ref), words(hyp), n, smooth)
    assert type(precision) is float
    assert precision == expected


@pytest.mark.parametrize(
    "ref_len, hyp_len, expected",
    [(6, 3, 0.36787944117144233), (4, 4, 1.0), (3, 9, 1.0), (0, 0, 1.0), (5, 0, 0.0), (5, 4, 0.7788007830714049)],
)
def test_brevity_penalty(ref_len, hyp_len, expected):
    # Only lengths count: unhashable tokens are fine here.
    penalty = bleu.calc_breavity_penalty([[0]] * ref_len, [[1]] * hyp_len)
    assert type(penalty) is float
    assert penalty == expected


# ---- N-gram counts ----

def test_ngram_count_is_defaultdict_in_first_occurrence_order():
    counts = bleu.get_ngram_count(words("b a b a c b a"), 2)
    assert type(counts) is collections.defaultdict
    assert counts.default_factory is int
    assert list(counts.items()) == [(("b", "a"), 3), (("a", "b"), 1), (("a", "c"), 1), (("c", "b"), 1)]
    assert counts[("z", "z")] == 0


@pytest.mark.parametrize(
    "sentence, n, expected",
    [
        (["a", "b"], 3, {}),
        (["a", "b"], 2, {("a", "b"): 1}),
        ([], 1, {}),
        ("abab", 2, {("a", "b"): 2, ("b", "a"): 1}),
        ((1, 2, 1), 1, {(1,): 2, (2,): 1}),
        ([1, 1.0, True], 1, {(1,): 3}),  # equal tokens are one token
        (["a", "b"], 0, {}),
        (["a", "b"], -2, {}),
    ],
)
def test_ngram_count_cases(sentence, n, expected):
    assert bleu.get_ngram_count(sentence, n) == expected


def test_ngram_count_keys_are_the_first_occurrences():
    first, second = "x" * 3, "".join(["x", "x", "x"])  # equal, distinct objects
    assert first is not second
    key = next(iter(bleu.get_ngram_count([first, second], 1)))
    assert key[0] is first


# ---- Real data ----

def test_verse_pairs_match_reference(verse_pairs):
    for ref, hyp in verse_pairs:
        for order in (1, 2, 4, 5):
            for smooth in (False, True):
                assert bleu.eval_bleu(ref, hyp, order, smooth) == ref_impl.eval_bleu(ref, hyp, order, smooth)
        for n in (1, 2, 3, 4):
            for smooth in (False, True):
                assert bleu.calc_ngram_precision(ref, hyp, n, smooth) == ref_impl.calc_ngram_precision(
                    ref, hyp, n, smooth)
        assert bleu.calc_breavity_penalty(ref, hyp) == ref_impl.calc_breavity_penalty(ref, hyp)
        for n in (1, 3):
            counts = bleu.get_ngram_count(hyp, n)
            assert list(counts.items()) == list(ref_impl.get_ngram_count(hyp, n).items())


def test_verse_pairs_score_spread(verse_pairs):
    # The damage must leave a spread of scores, or the comparison above proves little.
    scores = [bleu.eval_bleu(ref, hyp, 4, True) for ref, hyp in verse_pairs]
    assert min(scores) < 0.3 and max(scores) == 1.0
    assert len(set(scores)) > 100


# ---- Sequences and tokens ----

@pytest.mark.parametrize(
    "ref, hyp",
    [
        (tuple("a b c d e".split()), "a b c d".split()),  # tuple against list scores like two lists
        ("a b c d e".split(), tuple("a b c d".split())),
        ("abcde", "abcd"),  # text: a sequence of characters
        ("abcde", list("abcd")),
        ([1, 2, 3, 4, 5], [1, 2, 3, 4]),  # integer tokens
        ([1, 2, 3, 4, 5], [1.0, 2, 3, 4]),
        (range(1, 6), range(1, 5)),  # another sequence with length and slicing
    ],
)
def test_sequence_kinds(ref, hyp):
    assert bleu.eval_bleu(ref, hyp) == 0.7788007830714049
    assert bleu.eval_bleu(ref, hyp, 2, True) == ref_impl.eval_bleu(ref, hyp, 2, True)


def test_text_ngrams_are_character_tuples():
    assert bleu.get_ngram_count("héé", 1) == {("h",): 1, ("é",): 2}
    assert bleu.eval_bleu("naïve café", "naïve cafe", 2) == ref_impl.eval_bleu("naïve café", "naïve cafe", 2)


@pytest.mark.parametrize("smooth", [1, "yes", [0], 0, "", None])
def test_smooth_is_any_truth_value(smooth):
    ref, hyp = words("a b c d"), words("a b c e")
    assert bleu.eval_bleu(ref, hyp, 4, smooth) == (0.6580370064762462 if smooth else 0.0)


# ---- Arguments ----

def test_keywords_and_positions():
    ref, hyp = words("a b c d e"), words("a b c d")
    expected = bleu.eval_bleu(ref, hyp, 2, True)
    assert bleu.eval_bleu(hyp=hyp, ref=ref, smooth=True, order=2) == expected
    assert bleu.eval_bleu(ref, hyp, order=2, smooth=True) == expected
    assert bleu.eval_bleu(ref, hyp) == bleu.eval_bleu(ref, hyp, 4, False)
    # reference first: with the sentences swapped the longer one is the hypothesis
    assert bleu.eval_bleu(hyp, ref) == math.pow(0.8 * 0.75 * (2 / 3) * 0.5, 0.25)
    assert bleu.calc_ngram_precision(n=1, hyp=hyp, ref=ref, smooth=False) == 1.0
    assert bleu.calc_breavity_penalty(hyp=hyp, ref=ref) == 0.7788007830714049
    assert bleu.get_ngram_count(n=1, words=hyp) == {("a",): 1, ("b",): 1, ("c",): 1, ("d",): 1}


@pytest.mark.parametrize(
    "function, args, kwargs",
    [
        (bleu.eval_bleu, (["a"],), {}),
        (bleu.eval_bleu, (["a"], ["a"], 4, False, None), {}),
        (bleu.eval_bleu, (["a"], ["a"]), {"orders": 4}),
        (bleu.eval_bleu, (["a"], ["a"]), {"ref": ["a"]}),
        (bleu.calc_ngram_precision, (["a"], ["a"]), {}),
        (bleu.calc_breavity_penalty, (["a"],), {"hypothesis": ["a"]}),
        (bleu.get_ngram_count, (["a"],), {}),
        (bleu.get_ngram_count, (["a"], 1, 2), {}),
    ],
)
def test_bad_argument_lists_raise_type_error(function, args, kwargs):
    with pytest.raises(TypeError):
        function(*args, **kwargs)


@pytest.mark.parametrize(
    "ref, hyp, order",
    [
        (["a"], ["a"], 0),  # below 1: nothing to multiply
        (["a"], ["a"], -3),
        (["a"], ["a"], 2.0),  # not an integer
        (["a"], ["a"], "4"),
        (["a"], ["a"], None),
        (5, ["a"], 4),  # no length
        (["a"], None, 4),
        ({"a", "b"}, ["a"], 4),  # no slicing
        (["a", ["b"]], ["a"], 4),  # an unhashable token
        (["a"], [{"b": 1}], 4),
    ],
)
def test_bad_values_raise_type_error(ref, hyp, order):
    with pytest.raises(TypeError):
        bleu.eval_bleu(ref, hyp, order)


@pytest.mark.parametrize("n", [1.0, "2", None])
def test_ngram_length_must_be_an_integer(n):
    with pytest.raises(TypeError):
        bleu.get_ngram_count(["a", "b"], n)
    with pytest.raises(TypeError):
        bleu.calc_ngram_precision(["a", "b"], ["a", "b"], n)


def test_equality_errors_pass_through():
    class Touchy:
        def __hash__(self):
            return 1

        def __eq__(self, other):
            raise RuntimeError("no comparing")

    with pytest.raises(RuntimeError, match="no comparing"):
        bleu.eval_bleu([Touchy(), Touchy()], ["a"])


def test_huge_order_scores_zero():
    assert bleu.eval_bleu(["a"] * 5, ["a"] * 5, 10 ** 30) == 0.0


# ---- Threads ----

def test_threads_score_like_one(verse_pairs):
    pairs = verse_pairs[:200]
    expected = [bleu.eval_bleu(ref, hyp, 4, True) for ref, hyp in pairs]
    results = {}

    def score(slot):
        for _ in range(5):
            results.setdefault(slot, []).append([bleu.eval_bleu(ref, hyp, 4, True) for ref, hyp in pairs])

    threads = [threading.Thread(target=score, args=(slot,)) for slot in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(run == expected for runs in results.values() for run in runs)


def test_small_alphabet_sentences_match_reference():
    import random

    rng = random.Random(11)
    for _ in range(2000):
        ref = [rng.choice("abc") for _ in range(rng.randint(0, 9))]
        hyp = [rng.choice("abc") for _ in range(rng.randint(0, 9))]
        for order, smooth in ((1, False), (3, True), (4, False), (4, True)):
            assert bleu.eval_bleu(ref, hyp, order, smooth) == ref_impl.eval_bleu(ref, hyp, order, smooth), (ref, hyp)


@pytest.mark.parametrize("streams", ["None", "io.StringIO()"])
def test_import_without_standard_streams(run_python, streams):
    code = (
        "import io, sys\n"
        f"sys.stdin = sys.stdout = sys.stderr = {streams}\n"
        "from vak.metrics import bleu, ribes\n"
        "score = bleu.eval_bleu('a b c d e'.split(), 'a b c d'.split())\n"
        "tau = ribes.calc_kendalls_tau(list('abcd'), list('bacd'))\n"
        "sys.__stdout__.write(repr((score, tau)))\n"
    )
    result = run_python(code, env={"PYTHONPATH": os.pathsep.join(sys.path)})
    assert result.returncode == 0, result.stderr
    assert result.stdout == repr((0.7788007830714049, 5 / 6))

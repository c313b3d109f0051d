import itertools
import threading

import pytest

import metrics_reference as ref_impl
from vak.metrics import ribes


def test_module_binds_combinations():
    assert ribes.combinations is itertools.combinations


# ---- Scores ----

@pytest.mark.parametrize(
    "hyp, ref, expected",
    [
        ([], ["a", "b"], 0.0),
        (["a", "b"], [], 0.0),
        ([], [], 0.0),
        (["a"], ["a"], 1.0),
        (["a", "b", "c", "d"], ["b", "a", "c", "d"], 5 / 6),
        (["a", "b", "c"], ["c", "b", "a"], 0.0),
        (["a", "z", "b"], ["a", "b"], 1.0),
        (["a", "a"], ["a", "a"], 0.0),
        (["a", "a", "a"], ["a", "a", "a"], 0.0),
        (["a", "b"], ["a", "b", "a"], 1.0),
        # right contexts: each "the" by the word after it
        ("the cat saw the dog".split(), "the dog saw the cat".split(), 0.2),
        # left contexts, the second b's right context being cut short
        (["a", "b", "c", "b"], ["c", "b", "a", "b"], 2 / 6),
        # two words on one reference position: the pair does not ascend
        (["A", "y", "z", "A"], ["z", "A", "y"], 2 / 6),
        # the right context wins over an equally good left one
        (["x", "A", "y", "A"], ["A", "y", "q", "x", "A"], 1 / 3),
        # a context longer than two words
        ("a b c a b d".split(), "a b d a b c".split(), ref_impl.calc_kendalls_tau("a b c a b d".split(),
                                                                                  "a b d a b c".split())),
    ],
)
def test_scores(hyp, ref, expected):
    score = ribes.calc_kendalls_tau(hyp, ref)
    assert type(score) is float
    assert score == expected
    assert score == ref_impl.calc_kendalls_tau(hyp, ref)


def test_longer_contexts_align_words():
    # "a b" occurs twice in each sentence, so the a's and b's need three words of context.
    hyp, ref = "a b c a b d".split(), "a b d a b c".split()
    assert ref_impl.align_orders(hyp, ref) == [3, 4, 5, 0, 1, 2]
    assert ribes.calc_kendalls_tau(hyp, ref) == 6 / 15


@pytest.mark.parametrize(
    "context, target, expected",
    [
        (["a", "a"], ["a", "a", "a"], [0, 1]),
        ([], ["x", "y", "z"], [0, 1, 2]),
        (["y", "z", "w"], ["x", "y", "z"], []),
        (["a"], [], []),
        ([], [], []),
        (["y", "z"], ["x", "y", "z"], [1]),
        (("a",), ("a", "b", "a"), [0, 2]),
        ("ab", "abab", [0, 2]),
        ("", "ab", [0, 1]),
        # stretches of another kind never equal the context, even empty ones
        (("a",), ["a", "b"], []),
        ([], ("x", "y"), []),
        (["a"], "ab", []),
        # other sequences and unhashable tokens
        (range(1, 3), range(0, 5), [1]),
        ([[1], [2]], [[0], [1], [2]], [1]),
    ],
)
def test_find_context(context, target, expected):
    assert ribes.find_context(context, target) == expected
    assert ribes.find_context(context, target) == ref_impl.find_context(context, target)


# ---- Real data ----

def test_verse_pairs_match_reference(verse_pairs):
    for ref, hyp in verse_pairs:
        assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref)
    for ref, hyp in verse_pairs[:40]:
        for left in range(0, len(hyp), 3):
            for length in (0, 1, 2, 3):
                context = hyp[left:left + length]
                assert ribes.find_context(context, ref) == ref_impl.find_context(context, ref)
                assert ribes.find_context(context, hyp) == ref_impl.find_context(context, hyp)


def test_verse_pairs_score_spread(verse_pairs):
    scores = [ribes.calc_kendalls_tau(hyp, ref) for ref, hyp in verse_pairs]
    assert min(scores) < 0.6 and max(scores) == 1.0
    assert len(set(scores)) > 50


def test_repeated_words_use_contexts(verse_pairs):
    # Text with repeated words ("the", ",", "and") against itself in reverse
    # makes every context length work.
    for ref, _ in verse_pairs[:60]:
        hyp = ref[::-1] + ref[:5]
        assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref)
        assert ribes.calc_kendalls_tau(ref, hyp) == ref_impl.calc_kendalls_tau(ref, hyp)


def test_one_repeated_word():
    for size in (3, 4, 7, 30):
        same = ["a"] * size
        assert ribes.calc_kendalls_tau(same, same) == ref_impl.calc_kendalls_tau(same, same) == 0.0
        for hyp, ref in ((same + ["b"], ["b"] + same), (same + ["b"] + same, same + same), (same, same[1:])):
            assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref)
    assert ribes.calc_kendalls_tau(["a"] * 200, ["a"] * 200) == 0.0


# ---- Sequences and tokens ----

@pytest.mark.parametrize(
    "hyp, ref",
    [
        # a list stretch never equals a tuple stretch: only unique words align
        ("the cat saw the dog".split(), tuple("the dog saw the cat".split())),
        (tuple("the cat saw the dog".split()), "the dog saw the cat".split()),
        (tuple("the cat saw the dog".split()), tuple("the dog saw the cat".split())),
        ("abcb", "cbab"),  # text: characters
        ("abcb", list("cbab")),
        (list("abcb"), "cbab"),  # a word counted in a text counts as a substring
        (["ab", "c", "ab"], "cabab"),
        ([1, 2, 3, 2], [3, 2, 1, 2]),  # integer tokens
        ([1, 2.0, 3, 2], [3, 2, True, 2]),
        ([[1], [2], [3], [2]], [[3], [2], [1], [2]]),  # unhashable tokens
        (range(4), range(3, -1, -1)),  # another sequence type
    ],
)
def test_sequence_kinds(hyp, ref):
    assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref)


def test_list_against_tuple_aligns_unique_words_only():
    hyp, ref = "the cat saw the dog".split(), "the dog saw the cat".split()
    assert ribes.calc_kendalls_tau(hyp, ref) == 0.2
    # cat, saw, dog -> 4, 2, 1: no pair ascends
    assert ribes.calc_kendalls_tau(hyp, tuple(ref)) == 0.0
    assert ribes.calc_kendalls_tau(tuple(hyp), tuple(ref)) == 0.2


# ---- Arguments ----

def test_keywords():
    hyp, ref = ["a", "b", "c", "d"], ["b", "a", "c", "d"]
    assert ribes.calc_kendalls_tau(ref=ref, hyp=hyp) == 5 / 6
    assert ribes.calc_kendalls_tau(hyp, ref=ref) == 5 / 6
    assert ribes.find_context(target_words=["x", "a"], context=["a"]) == [1]


@pytest.mark.parametrize(
    "function, args, kwargs",
    [
        (ribes.calc_kendalls_tau, (["a"],), {}),
        (ribes.calc_kendalls_tau, (["a"], ["a"], ["a"]), {}),
        (ribes.calc_kendalls_tau, (["a"],), {"reference": ["a"]}),
        (ribes.calc_kendalls_tau, (["a"], ["a"]), {"hyp": ["a"]}),
        (ribes.find_context, ([],), {}),
        (ribes.find_context, ([], []), {"target": []}),
    ],
)
def test_bad_argument_lists_raise_type_error(function, args, kwargs):
    with pytest.raises(TypeError):
        function(*args, **kwargs)


@pytest.mark.parametrize(
    "hyp, ref, error",
    [
        (5, ["a"], TypeError),  # no iteration or length
        (None, ["a"], TypeError),
        (["a", "b"], {"a", "b"}, AttributeError),  # a set has no count
        (["a", "b"], {"a": 1}, AttributeError),
        (["a", "a", "b"], {"a": 1}, TypeError),  # slicing a dict
        ([1, 2], "12", TypeError),  # counting a number in a text
    ],
)
def test_failing_sequence_operations(hyp, ref, error):
    with pytest.raises(error):
        ref_impl.calc_kendalls_tau(hyp, ref)
    with pytest.raises(error):
        ribes.calc_kendalls_tau(hyp, ref)


@pytest.mark.parametrize("context, target", [(["a"], 5), (5, ["a"]), (["a"], {"a", "b"})])
def test_find_context_errors(context, target):
    with pytest.raises(TypeError):
        ribes.find_context(context, target)


# ---- Threads ----

def test_threads_score_like_one(verse_pairs):
    pairs = verse_pairs[:200]
    expected = [ribes.calc_kendalls_tau(hyp, ref) for ref, hyp in pairs]
    results = []

    def score():
        for _ in range(5):
            results.append([ribes.calc_kendalls_tau(hyp, ref) for ref, hyp in pairs])

    threads = [threading.Thread(target=score) for _ in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert len(results) == 30 and all(run == expected for run in results)


def test_small_alphabet_sentences_match_reference():
    # Few distinct words make many repeated contexts of every length.
    import random

    rng = random.Random(7)
    for _ in range(3000):
        alphabet = "ab" if rng.random() < 0.5 else "abc"
        hyp = [rng.choice(alphabet) for _ in range(rng.randint(0, 9))]
        ref = [rng.choice(alphabet) for _ in range(rng.randint(0, 9))]
        assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref), (hyp, ref)


def test_longer_repetitive_sentences_match_reference():
    # Long runs of few words: many words search long contexts.
    import random

    rng = random.Random(5)
    for _ in range(150):
        alphabet = rng.choice(["ab", "abc", "aab"])
        hyp = [rng.choice(alphabet) for _ in range(rng.randint(10, 24))]
        ref = hyp[rng.randint(0, 5):] + [rng.choice(alphabet) for _ in range(rng.randint(0, 6))]
        if rng.random() < 0.5:
            ref = ref[::-1]
        assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref), (hyp, ref)


@pytest.mark.parametrize("size", [40, 97, 300])
def test_long_sentences_of_distinct_words(size):
    # Every word unique: the score counts ascending pairs over all of them.
    import random

    rng = random.Random(size)
    ref = list(range(size))
    hyp = ref[:]
    for _ in range(size // 5):
        at = rng.randrange(size - 1)
        hyp[at], hyp[at + 1] = hyp[at + 1], hyp[at]
    hyp = hyp[size // 3:] + hyp[:size // 3]
    assert ribes.calc_kendalls_tau(hyp, ref) == ref_impl.calc_kendalls_tau(hyp, ref)
    assert ribes.calc_kendalls_tau(ref, ref) == 1.0
    assert ribes.calc_kendalls_tau(ref[::-1], ref) == 0.0

import os
import random

import pytest

from vak.data_structs import trie


@pytest.fixture(scope="module")
def corpus_words(sample_data):
    """Over 40,000 distinct keys sharing prefixes as real vocabularies do: the
    words of the sample corpus in order of appearance, then each of them with
    a few endings."""
    words = {}
    for side in ("en", "es"):
        with open(os.path.join(sample_data, "bible.kjv-rv1909." + side), encoding="utf-8") as lines:
            for line in lines:
                for word in line.split():
                    words.setdefault(word, None)
    corpus = list(words)
    for ending in ("s", "es", "ed", "ing", "mente", "ción"):
        for word in corpus:
            words.setdefault(word + ending, None)
    return list(words)


class ModelMap:
    """The id allocation of the maps, written out plainly."""

    def __init__(self):
        self.ids, self.unused, self.peak = {}, [], 0

    def append(self, key):
        if key not in self.ids:
            self.ids[key] = self.unused.pop() if self.unused else len(self.ids) + 1
            self.peak = max(self.peak, len(self.ids))
        return self.ids[key]

    def remove(self, key):
        self.unused.append(self.ids.pop(key))


@pytest.mark.parametrize("cls", [trie.IDMap, trie.TwoWayIDMap])
def test_corpus_words_keep_distinct_dense_ids(cls, corpus_words):
    assert len(corpus_words) > 40000
    rng = random.Random(11)
    m, model = cls(), ModelMap()
    for word in corpus_words:
        assert m.append(word) == model.append(word)
    for round_ in range(3):
        removed = rng.sample(sorted(model.ids), 8000)
        for word in removed:
            m.remove(word)
            model.remove(word)
        if cls is trie.TwoWayIDMap and round_ == 1:
            m.purge()
        rng.shuffle(removed)
        for word in removed[: 6000] + [w.upper() for w in removed[:500]]:
            assert m.append(word) == model.append(word)
    assert len(m) == len(model.ids)
    ids = sorted(model.ids.values())
    assert len(set(ids)) == len(ids) and ids[-1] <= model.peak
    assert sorted(m.keys()) == sorted(model.ids)
    assert all(m.str2id(word) == ident for word, ident in model.ids.items())
    if cls is trie.TwoWayIDMap:
        assert all(m.id2str(ident) == word for word, ident in model.ids.items())
        assert list(m.ids()) == ids
    else:
        assert list(m.keys()) == sorted(model.ids)
        assert dict(m.items()) == model.ids


def test_corpus_words_in_a_dict(corpus_words):
    d = trie.Dict()
    for i, word in enumerate(corpus_words):
        d[word] = i
    for word in corpus_words[::3]:
        del d[word]
    expected = {w: i for i, w in enumerate(corpus_words) if i % 3}
    assert len(d) == len(expected)
    assert dict(d.items()) == expected
    assert list(d.keys()) == sorted(expected)

"""Plain-Python renderings of sentence BLEU and the RIBES word-order score,
step by step as the package defines them, and the verse pairs the tests
score. The compiled modules must agree with these to the last bit."""
import math
import random
from collections import defaultdict
from functools import reduce
from itertools import combinations


# ---- BLEU (reference first) ----

def get_ngram_count(words, n):
    count = defaultdict(int)
    for left in range(len(words) - n + 1):
        count[tuple(words[left:left + n])] += 1
    return count


def calc_ngram_precision(ref, hyp, n, smooth=False):
    ref_count = get_ngram_count(ref, n)
    hyp_count = get_ngram_count(hyp, n)
    total = correct = 0
    for ngram, count in hyp_count.items():
        total += count
        correct += min(count, ref_count.get(ngram, 0))
    if total == 0:
        return 0.0
    if smooth and n >= 2:
        return float(correct + 1) / float(total + 1)
    return float(correct) / float(total)


def calc_breavity_penalty(ref, hyp):
    if len(hyp) >= len(ref):
        return 1.0
    if len(hyp) == 0:
        return 0.0  # an empty hypothesis scores 0.0 instead of dividing by zero
    return math.exp(1 - float(len(ref)) / len(hyp))


def eval_bleu(ref, hyp, order=4, smooth=False):
    precisions = [calc_ngram_precision(ref, hyp, i, smooth) for i in range(1, order + 1)]
    bp = calc_breavity_penalty(ref, hyp)
    product = reduce(float.__mul__, precisions)
    return math.pow(product, 1.0 / float(order)) * bp


# ---- RIBES word order (hypothesis first) ----

def find_context(context, target_words):
    indices = []
    for left in range(len(target_words)):
        if target_words[left:left + len(context)] == context:
            indices.append(left)
    return indices


def align_orders(hyp, ref):
    orders = []
    for i, word in enumerate(hyp):
        if hyp.count(word) == 1 and ref.count(word) == 1:
            orders.append(ref.index(word))
            continue
        for length in range(2, len(hyp)):
            context1 = hyp[i:i + length]
            context2 = hyp[i - length + 1:i + 1] if i >= length - 1 else hyp[0:0]
            hyp_founds1 = find_context(context1, hyp)
            ref_founds1 = find_context(context1, ref)
            hyp_founds2 = find_context(context2, hyp)
            ref_founds2 = find_context(context2, ref)
            if len(hyp_founds1) == 1 and len(ref_founds1) == 1:
                orders.append(ref_founds1[0])
                break
            if len(hyp_founds2) == 1 and len(ref_founds2) == 1:
                orders.append(ref_founds2[0] + length - 1)
                break
            if not ref_founds1 and not ref_founds2:
                break
    return orders


def calc_kendalls_tau(hyp, ref):
    orders = align_orders(hyp, ref)
    n = len(orders)
    if n == 0:
        return 0.0
    if n == 1:
        return 1.0
    ascending = 0
    for earlier, later in combinations(orders, 2):
        if earlier < later:
            ascending += 1
    return ascending / (n * (n - 1) / 2.0)


# ---- Verse pairs ----

def read_verses(path, count):
    verses = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            verses.append(line.split())
            if len(verses) == count:
                break
    return verses


def damaged(tokens, rng):
    """A hypothesis made from a reference: words dropped, one repeated, an
    adjacent swap or a rotation, as a translation system gets things wrong."""
    hyp = list(tokens)
    for _ in range(rng.randint(0, 3)):
        if len(hyp) > 1:
            del hyp[rng.randrange(len(hyp))]
    if hyp and rng.random() < 0.5:
        at = rng.randrange(len(hyp))
        hyp.insert(at, hyp[at])
    if len(hyp) > 1 and rng.random() < 0.5:
        at = rng.randrange(len(hyp) - 1)
        hyp[at], hyp[at + 1] = hyp[at + 1], hyp[at]
    if len(hyp) > 2 and rng.random() < 0.3:
        at = rng.randrange(1, len(hyp))
        hyp = hyp[at:] + hyp[:at]
    return hyp


def verse_pairs(path, count, seed=13):
    """(reference, hypothesis) pairs: mostly damaged copies, and every tenth
    hypothesis the next verse, which shares only some words."""
    rng = random.Random(seed)
    verses = read_verses(path, count + 1)
    pairs = []
    for index in range(count):
        ref = verses[index]
        hyp = verses[index + 1] if index % 10 == 9 else damaged(ref, rng)
        pairs.append((ref, hyp))
    return pairs

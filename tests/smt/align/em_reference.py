"""A plain reading of the IBM Model 1 and Model 2 formulas, one link at a
time, to check the trainers against. Pairs with an empty side are left out,
as the trainers leave them out."""

import math

import numpy as np


def used(pairs):
    return [(src, trg) for src, trg in pairs if len(src) > 1 and trg]


def model1_step(trans, pairs):
    """One EM step: returns (new translation table, co-occurrence counts)."""
    counts = np.zeros_like(trans)
    for src, trg in used(pairs):
        for f in trg:
            total = sum(trans[e, f] for e in src)
            for e in src:
                counts[e, f] += trans[e, f] / total
    new = trans.copy()
    for e in range(trans.shape[0]):
        row_total = counts[e].sum()
        if row_total > 0:
            new[e] = counts[e] / row_total
    return new, counts


def model2_step(trans, align, pairs):
    """One EM step: returns (translation table, alignment table, both count tables)."""
    counts = np.zeros_like(trans)
    align_counts = np.zeros_like(align)
    for src, trg in used(pairs):
        l, m = len(src) - 1, len(trg)
        for j, f in enumerate(trg):
            weights = [trans[e, f] * align[l - 1, m - 1, j, i] for i, e in enumerate(src)]
            total = sum(weights)
            for i, e in enumerate(src):
                posterior = weights[i] / total
                counts[e, f] += posterior
                align_counts[l - 1, m - 1, j, i] += posterior
    new_trans = trans.copy()
    for e in range(trans.shape[0]):
        if counts[e].sum() > 0:
            new_trans[e] = counts[e] / counts[e].sum()
    new_align = align.copy()
    sums = align_counts.sum(axis=3)
    for index in zip(*np.nonzero(sums > 0)):
        new_align[index] = align_counts[index] / sums[index]
    return new_trans, new_align, counts, align_counts


def model1_pair_entropy(trans, src, trg):
    return -sum(math.log(sum(trans[e, f] for e in src) / len(src)) for f in trg) / len(trg)


def model2_pair_entropy(trans, align, src, trg):
    l, m = len(src) - 1, len(trg)
    return -sum(
        math.log(sum(trans[e, f] * align[l - 1, m - 1, j, i] for i, e in enumerate(src))) for j, f in enumerate(trg)
    ) / m


def corpus_entropy(pair_entropy, pairs):
    """The mean pair entropy with the running total in single precision."""
    total = np.float32(0.0)
    pairs = used(pairs)
    for src, trg in pairs:
        total = np.float32(float(total) + pair_entropy(src, trg))
    return float(total / np.float32(len(pairs)))


def uniform_align(max_src, max_trg):
    align = np.zeros((max_src - 1, max_trg, max_trg, max_src))
    for index_src in range(max_src - 1):
        align[index_src] = 1.0 / (index_src + 2)
    return align

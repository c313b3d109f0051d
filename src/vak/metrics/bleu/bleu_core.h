// Sentence-level BLEU on token ids, without Python.
//
// Sentences are sequences of ids in [0, id_count): two tokens match exactly
// when their ids are equal (the binding gives equal tokens one id). The
// floating-point steps are those of the interface, in its order, so that a
// plain rendering with the interpreter's floats gives the same bits:
// precisions multiplied left to right, pow(product, 1.0 / order), times the
// brevity penalty; no logarithms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vak::bleu {

struct IdSpan {
    const int32_t* ids;
    size_t size;
};

// One order's clipped match count: `correct` hypothesis n-grams matched at
// most as often as the reference holds them, out of `total` in the hypothesis.
struct ClippedMatches {
    int64_t correct = 0;
    int64_t total = 0;
};

// Distinct n-grams of `words` in order of first occurrence: (start of the
// first occurrence, number of occurrences). Empty for n < 1 or n > size.
std::vector<std::pair<size_t, int64_t>> ngram_count(IdSpan words, int32_t id_count, int64_t n);

// Clipped matches of order n (none for n < 1 or n longer than the hypothesis).
ClippedMatches clipped_matches(IdSpan ref, IdSpan hyp, int32_t id_count, int64_t n);

// 0.0 when nothing is counted; (correct + 1) / (total + 1) when `smooth`
// and n >= 2; else correct / total.
double ngram_precision(const ClippedMatches& matches, int64_t n, bool smooth);

// 1.0 when the hypothesis is at least as long as the reference, else
// exp(1 - ref/hyp); 0.0 for an empty hypothesis against a non-empty
// reference (the limit as the hypothesis length goes to 0).
double brevity_penalty(size_t ref_size, size_t hyp_size);

// BLEU of orders 1..order (order >= 1; the binding refuses smaller ones).
double eval_bleu(IdSpan ref, IdSpan hyp, int32_t id_count, int64_t order, bool smooth);

}  // namespace vak::bleu

// The word-order score of RIBES on token ids, without Python.
//
// Sentences are sequences of ids in [0, id_count), shorter than 2^31
// tokens; two tokens are equal exactly when their ids are. Positions are
// 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vak/metrics/common/inline_buffer.h"

namespace vak::ribes {

struct IdSpan {
    const int32_t* ids;
    size_t size;
};

// Start positions, ascending, of every occurrence of `context` in `target`,
// overlaps included. An empty context occurs at every position of `target`.
std::vector<int64_t> find_context(IdSpan context, IdSpan target);

// Reference position of each aligned hypothesis word, in hypothesis order:
// a word found once in each sentence is aligned to its reference position;
// any other word is aligned by the shortest right context (the word and the
// tokens after it, cut short at the end of the hypothesis), else left
// context (the tokens that end with it), that occurs once in each sentence,
// trying lengths 2 .. size(hyp) - 1 and giving up at the first length at
// which neither context occurs in the reference.
//
// `contexts_comparable` is false when a stretch of the hypothesis can never
// equal a stretch of the reference (sentences of different kinds); then
// only the words found once in each sentence are aligned.
//
// Every length's context counts come from one pass over all windows of that
// length, so even a hypothesis of one repeated word costs
// O(size(hyp) * (size(hyp) + size(ref))) rather than a search per context.
using Orders = metrics::InlineBuffer<int32_t, 256>;
void align_words(IdSpan hyp, IdSpan ref, int32_t id_count, bool contexts_comparable, Orders& orders);

// Normalised Kendall's tau of `orders`: the fraction of pairs (earlier,
// later) whose positions strictly ascend; 0.0 without entries, 1.0 for one.
double kendalls_tau(const int32_t* orders, size_t size);

}  // namespace vak::ribes

#include "vak/metrics/ribes/ribes_core.h"

#include <algorithm>

#include "vak/metrics/common/window_classes.h"

namespace vak::ribes {

namespace {

constexpr int32_t kUnaligned = -1;
constexpr int32_t kSearching = -2;

// Occurrences of one context: in the hypothesis, in the reference, and the
// first reference position (meaningful when the reference has one).
struct Occurrences {
    int32_t in_hyp;
    int32_t in_ref;
    int32_t ref_first;
};
constexpr Occurrences kNone{0, 0, -1};
using OccurrenceTable = metrics::InlineBuffer<Occurrences, 512>;

// Occurrences per class of the windows of the classifier's length; the
// hypothesis is its first sequence, the reference its second.
void count_windows(const metrics::WindowClasses& windows, OccurrenceTable& counts) {
    counts.assign(static_cast<size_t>(windows.class_count()), kNone);
    for (size_t p = 0; p < windows.first_windows(); ++p) ++counts[windows.first_class(p)].in_hyp;
    for (size_t p = 0; p < windows.second_windows(); ++p) {
        Occurrences& found = counts[windows.second_class(p)];
        found.ref_first = found.in_ref == 0 ? static_cast<int32_t>(p) : found.ref_first;
        ++found.in_ref;
    }
}

}  // namespace

std::vector<int64_t> find_context(IdSpan context, IdSpan target) {
    std::vector<int64_t> indices;
    for (size_t left = 0; left < target.size; ++left) {
        // A stretch cut short at the end of the target never matches a
        // non-empty context.
        if (context.size > target.size - left) break;
        if (std::equal(context.ids, context.ids + context.size, target.ids + left)) {
            indices.push_back(static_cast<int64_t>(left));
        }
    }
    return indices;
}

namespace {

// The outcome for one word at one length, from the occurrences of its right
// and left contexts: its reference position, or kUnaligned when neither side
// can succeed at this or any longer length, or kSearching.
//
// A side whose context can no longer succeed stays so at every longer
// length: a right context absent from the reference is the prefix of every
// longer one, and once it reaches the end of the hypothesis it no longer
// changes; a left context absent from the reference ends every longer one,
// and once empty it stays empty (and never aligns). Ending the search when
// both sides are spent gives the same alignment as searching on, and covers
// giving up when neither context occurs in the reference.
int32_t decide(const Occurrences& right, const Occurrences& left, size_t i, size_t length, size_t hyp_size) {
    if (right.in_hyp == 1 && right.in_ref == 1) return right.ref_first;
    if (left.in_hyp == 1 && left.in_ref == 1) return left.ref_first + static_cast<int32_t>(length) - 1;
    const bool right_spent = right.in_ref == 0 || i + length >= hyp_size;
    const bool left_spent = left.in_ref == 0 || i + 1 < length;
    return right_spent && left_spent ? kUnaligned : kSearching;
}

// Searches length by length: one pass over all windows of a length counts
// every context of that length at once, so even a hypothesis of one
// repeated word costs O(size(hyp) * (size(hyp) + size(ref))).
void search_by_windows(IdSpan hyp, IdSpan ref, int32_t id_count, const OccurrenceTable& tokens,
                       metrics::InlineBuffer<int32_t, 256>& aligned) {
    const size_t hyp_size = hyp.size;
    metrics::WindowClasses windows(hyp.ids, hyp_size, ref.ids, ref.size, id_count);
    OccurrenceTable counts;
    // cut_short[i]: occurrences of hyp[i:], the right context of word i at
    // every length that runs past the end; recorded at length size - i,
    // before any length that needs it.
    metrics::InlineBuffer<Occurrences, 256> cut_short(hyp_size, kNone);
    cut_short[hyp_size - 1] = tokens[hyp.ids[hyp_size - 1]];
    const Occurrences empty_context{static_cast<int32_t>(hyp_size), static_cast<int32_t>(ref.size), 0};
    // The words still searching, in hypothesis order.
    metrics::InlineBuffer<int32_t, 256> open;
    for (size_t i = 0; i < hyp_size; ++i) {
        if (aligned[i] == kSearching) open.push_back(static_cast<int32_t>(i));
    }
    for (size_t length = 2; length < hyp_size && !open.empty(); ++length) {
        windows.grow();
        count_windows(windows, counts);
        const size_t tail = hyp_size - length;
        cut_short[tail] = counts[windows.first_class(tail)];
        size_t still_open = 0;
        for (const int32_t word : open) {
            const auto i = static_cast<size_t>(word);
            const Occurrences& right = i + length <= hyp_size ? counts[windows.first_class(i)] : cut_short[i];
            const Occurrences& left = i + 1 >= length ? counts[windows.first_class(i + 1 - length)] : empty_context;
            aligned[i] = decide(right, left, i, length, hyp_size);
            if (aligned[i] == kSearching) open[still_open++] = word;
        }
        open.resize_down(still_open);
    }
    for (const int32_t word : open) aligned[static_cast<size_t>(word)] = kUnaligned;
}

}  // namespace

void align_words(IdSpan hyp, IdSpan ref, int32_t id_count, bool contexts_comparable, Orders& orders) {
    const size_t hyp_size = hyp.size;
    // Length 1: every window is one token, its class the token's id.
    OccurrenceTable tokens(static_cast<size_t>(id_count), kNone);
    for (size_t i = 0; i < hyp_size; ++i) ++tokens[hyp.ids[i]].in_hyp;
    for (size_t p = 0; p < ref.size; ++p) {
        Occurrences& found = tokens[ref.ids[p]];
        found.ref_first = found.in_ref == 0 ? static_cast<int32_t>(p) : found.ref_first;
        ++found.in_ref;
    }

    // Contexts are searched only where one can succeed: with at least three
    // hypothesis tokens, comparable sentences, and the word in the reference
    // (every context holds the word; an empty left context never aligns).
    const bool search = contexts_comparable && hyp_size >= 3;
    metrics::InlineBuffer<int32_t, 256> aligned(hyp_size, kUnaligned);
    bool searching = false;
    for (size_t i = 0; i < hyp_size; ++i) {
        const Occurrences& word = tokens[hyp.ids[i]];
        const bool unique = word.in_hyp == 1 && word.in_ref == 1;
        const bool open = !unique && search && word.in_ref > 0;
        aligned[i] = unique ? word.ref_first : (open ? kSearching : kUnaligned);
        searching |= open;
    }

    if (searching) search_by_windows(hyp, ref, id_count, tokens, aligned);

    orders.clear();
    for (int32_t position : aligned) {
        if (position >= 0) orders.push_back(position);
    }
}

double kendalls_tau(const int32_t* orders, size_t size) {
    const size_t n = size;
    if (n == 0) return 0.0;
    if (n == 1) return 1.0;
    int64_t ascending = 0;
    if (n <= 96) {
        // Few entries: comparing every pair is a short loop the compiler
        // vectorises.
        for (size_t a = 0; a + 1 < n; ++a) {
            const int32_t earlier = orders[a];
            int32_t above = 0;
            for (size_t b = a + 1; b < n; ++b) above += earlier < orders[b] ? 1 : 0;
            ascending += above;
        }
        const double pairs = static_cast<double>(static_cast<int64_t>(n) * static_cast<int64_t>(n - 1)) / 2.0;
        return static_cast<double>(ascending) / pairs;
    }
    // Each entry ascends from every earlier entry with a smaller position:
    // a Fenwick tree over positions counts those in O(n log positions).
    const int32_t top = *std::max_element(orders, orders + n) + 1;
    metrics::InlineBuffer<int32_t, 256> earlier(static_cast<size_t>(top) + 1, 0);
    for (size_t b = 0; b < n; ++b) {
        for (int32_t at = orders[b]; at > 0; at -= at & -at) ascending += earlier[static_cast<size_t>(at)];
        for (int32_t at = orders[b] + 1; at <= top; at += at & -at) ++earlier[static_cast<size_t>(at)];
    }
    const double pairs = static_cast<double>(static_cast<int64_t>(n) * static_cast<int64_t>(n - 1)) / 2.0;
    return static_cast<double>(ascending) / pairs;
}

}  // namespace vak::ribes

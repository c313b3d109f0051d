#include "vak/metrics/ribes/ribes_core.h"

#include <algorithm>

#include "vak/metrics/common/window_classes.h"

namespace vak::ribes {

namespace {

constexpr int64_t kUnaligned = -1;
constexpr int64_t kSearching = -2;

// Occurrences of one context: in the hypothesis, in the reference, and the
// first reference position (meaningful when the reference has one).
struct Occurrences {
    int32_t in_hyp = 0;
    int32_t in_ref = 0;
    int32_t ref_first = -1;
};

// Occurrences per class of the windows of the classifier's length; the
// hypothesis is its first sequence, the reference its second.
void count_windows(const metrics::WindowClasses& windows, std::vector<Occurrences>& counts) {
    counts.assign(static_cast<size_t>(windows.class_count()), Occurrences{});
    for (size_t p = 0; p < windows.first_windows(); ++p) ++counts[windows.first_class(p)].in_hyp;
    for (size_t p = 0; p < windows.second_windows(); ++p) {
        Occurrences& found = counts[windows.second_class(p)];
        if (found.in_ref++ == 0) found.ref_first = static_cast<int32_t>(p);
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

std::vector<int64_t> align_words(IdSpan hyp, IdSpan ref, int32_t id_count, bool contexts_comparable) {
    const size_t hyp_size = hyp.size;
    // Length 1: every window is one token, its class the token's id.
    std::vector<Occurrences> tokens(static_cast<size_t>(id_count));
    for (size_t i = 0; i < hyp_size; ++i) ++tokens[hyp.ids[i]].in_hyp;
    for (size_t p = 0; p < ref.size; ++p) {
        Occurrences& found = tokens[ref.ids[p]];
        if (found.in_ref++ == 0) found.ref_first = static_cast<int32_t>(p);
    }

    // Contexts are searched only where one can succeed: with at least three
    // hypothesis tokens, comparable sentences, and the word in the reference
    // (every context holds the word; an empty left context never aligns).
    const bool search = contexts_comparable && hyp_size >= 3;
    std::vector<int64_t> aligned(hyp_size, kUnaligned);
    bool searching = false;
    for (size_t i = 0; i < hyp_size; ++i) {
        const Occurrences& word = tokens[hyp.ids[i]];
        if (word.in_hyp == 1 && word.in_ref == 1) {
            aligned[i] = word.ref_first;
        } else if (search && word.in_ref > 0) {
            aligned[i] = kSearching;
            searching = true;
        }
    }

    if (searching) {
        metrics::WindowClasses windows(hyp.ids, hyp_size, ref.ids, ref.size, id_count);
        std::vector<Occurrences> counts;
        // cut_short[i]: occurrences of hyp[i:], the right context of word i
        // at every length that runs past the end; recorded at length
        // size - i, before any length that needs it.
        std::vector<Occurrences> cut_short(hyp_size);
        cut_short[hyp_size - 1] = tokens[hyp.ids[hyp_size - 1]];
        const Occurrences empty_context{static_cast<int32_t>(hyp_size), static_cast<int32_t>(ref.size), 0};
        for (size_t length = 2; length < hyp_size && searching; ++length) {
            windows.grow();
            count_windows(windows, counts);
            const size_t tail = hyp_size - length;
            cut_short[tail] = counts[windows.first_class(tail)];
            searching = false;
            for (size_t i = 0; i < hyp_size; ++i) {
                if (aligned[i] != kSearching) continue;
                const Occurrences& right = i + length <= hyp_size ? counts[windows.first_class(i)] : cut_short[i];
                const Occurrences& left =
                    i + 1 >= length ? counts[windows.first_class(i + 1 - length)] : empty_context;
                if (right.in_hyp == 1 && right.in_ref == 1) {
                    aligned[i] = right.ref_first;
                } else if (left.in_hyp == 1 && left.in_ref == 1) {
                    aligned[i] = left.ref_first + static_cast<int64_t>(length) - 1;
                } else if (right.in_ref == 0 && left.in_ref == 0) {
                    aligned[i] = kUnaligned;
                } else {
                    searching = true;
                }
            }
        }
    }

    std::vector<int64_t> orders;
    orders.reserve(hyp_size);
    for (int64_t position : aligned) {
        if (position >= 0) orders.push_back(position);
    }
    return orders;
}

double kendalls_tau(const std::vector<int64_t>& orders) {
    const size_t n = orders.size();
    if (n == 0) return 0.0;
    if (n == 1) return 1.0;
    int64_t ascending = 0;
    for (size_t a = 0; a + 1 < n; ++a) {
        const int64_t earlier = orders[a];
        for (size_t b = a + 1; b < n; ++b) ascending += earlier < orders[b];
    }
    const double pairs = static_cast<double>(static_cast<int64_t>(n) * static_cast<int64_t>(n - 1)) / 2.0;
    return static_cast<double>(ascending) / pairs;
}

}  // namespace vak::ribes

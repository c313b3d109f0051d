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
    int64_t in_hyp = 0;
    int64_t in_ref = 0;
    int64_t ref_first = 0;
};

// Per-class occurrence counts of the windows at the classifier's length;
// the hypothesis is its first sequence, the reference its second.
class LengthCounts {
public:
    void count(const metrics::WindowClasses& windows) {
        const auto classes = static_cast<size_t>(windows.class_count());
        in_hyp_.assign(classes, 0);
        in_ref_.assign(classes, 0);
        ref_first_.assign(classes, -1);
        for (size_t p = 0; p < windows.first_windows(); ++p) ++in_hyp_[windows.first_class(p)];
        for (size_t p = 0; p < windows.second_windows(); ++p) {
            const int32_t c = windows.second_class(p);
            ++in_ref_[c];
            if (ref_first_[c] < 0) ref_first_[c] = static_cast<int64_t>(p);
        }
    }
    Occurrences of(int32_t window_class) const {
        return {in_hyp_[window_class], in_ref_[window_class], ref_first_[window_class]};
    }

private:
    std::vector<int64_t> in_hyp_;
    std::vector<int64_t> in_ref_;
    std::vector<int64_t> ref_first_;
};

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
    const auto ids = static_cast<size_t>(id_count);
    std::vector<int64_t> in_hyp(ids, 0);
    std::vector<int64_t> in_ref(ids, 0);
    std::vector<int64_t> ref_first(ids, -1);
    for (size_t i = 0; i < hyp_size; ++i) ++in_hyp[hyp.ids[i]];
    for (size_t p = 0; p < ref.size; ++p) {
        ++in_ref[ref.ids[p]];
        if (ref_first[ref.ids[p]] < 0) ref_first[ref.ids[p]] = static_cast<int64_t>(p);
    }

    // Contexts are searched only where one can succeed: with at least three
    // hypothesis tokens, comparable sentences, and the word in the reference
    // (every context holds the word; an empty left context never aligns).
    const bool search = contexts_comparable && hyp_size >= 3;
    std::vector<int64_t> aligned(hyp_size, kUnaligned);
    bool searching = false;
    for (size_t i = 0; i < hyp_size; ++i) {
        const int32_t word = hyp.ids[i];
        if (in_hyp[word] == 1 && in_ref[word] == 1) {
            aligned[i] = ref_first[word];
        } else if (search && in_ref[word] > 0) {
            aligned[i] = kSearching;
            searching = true;
        }
    }

    if (searching) {
        metrics::WindowClasses windows(hyp.ids, hyp_size, ref.ids, ref.size, id_count);
        LengthCounts counts;
        // cut_short[i]: occurrences of hyp[i:], the right context of word i
        // at every length that runs past the end; recorded at length size - i,
        // before any length that needs it.
        std::vector<Occurrences> cut_short(hyp_size);
        const Occurrences empty_context{static_cast<int64_t>(hyp_size), static_cast<int64_t>(ref.size), 0};
        for (size_t length = 1; length < hyp_size && searching; ++length) {
            windows.grow_to(length);
            counts.count(windows);
            const size_t tail = hyp_size - length;
            cut_short[tail] = counts.of(windows.first_class(tail));
            if (length < 2) continue;
            searching = false;
            for (size_t i = 0; i < hyp_size; ++i) {
                if (aligned[i] != kSearching) continue;
                const Occurrences right = i + length <= hyp_size ? counts.of(windows.first_class(i)) : cut_short[i];
                const Occurrences left =
                    i + 1 >= length ? counts.of(windows.first_class(i + 1 - length)) : empty_context;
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

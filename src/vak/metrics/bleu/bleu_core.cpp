#include "vak/metrics/bleu/bleu_core.h"

#include <algorithm>
#include <cmath>

#include "vak/metrics/common/inline_buffer.h"
#include "vak/metrics/common/window_classes.h"

namespace vak::bleu {

namespace {

// Clipped matches at the classifier's current length; the reference is its
// first sequence, the hypothesis its second. `counts` is scratch of the caller.
using ClassCounts = metrics::InlineBuffer<int32_t, 512>;
ClippedMatches clipped_at(const metrics::WindowClasses& windows, ClassCounts& counts) {
    ClippedMatches matches;
    matches.total = static_cast<int64_t>(windows.second_windows());
    if (matches.total == 0 || windows.first_windows() == 0) return matches;
    counts.assign(static_cast<size_t>(windows.class_count()), 0);
    for (size_t p = 0; p < windows.first_windows(); ++p) ++counts[windows.first_class(p)];
    // Each hypothesis occurrence takes one remaining reference occurrence of
    // its n-gram, which sums min(hyp count, ref count) over distinct n-grams.
    for (size_t p = 0; p < windows.second_windows(); ++p) {
        int32_t& left = counts[windows.second_class(p)];
        const int32_t taken = left > 0 ? 1 : 0;
        left -= taken;
        matches.correct += taken;
    }
    return matches;
}

}  // namespace

std::vector<std::pair<size_t, int64_t>> ngram_count(IdSpan words, int32_t id_count, int64_t n) {
    std::vector<std::pair<size_t, int64_t>> result;
    if (n < 1 || static_cast<uint64_t>(n) > words.size) return result;
    metrics::WindowClasses windows(words.ids, words.size, nullptr, 0, id_count);
    windows.grow_to(static_cast<size_t>(n));
    std::vector<int32_t> slot_of_class(static_cast<size_t>(windows.class_count()), -1);
    for (size_t p = 0; p < windows.first_windows(); ++p) {
        int32_t& slot = slot_of_class[windows.first_class(p)];
        if (slot < 0) {
            slot = static_cast<int32_t>(result.size());
            result.emplace_back(p, 0);
        }
        ++result[static_cast<size_t>(slot)].second;
    }
    return result;
}

ClippedMatches clipped_matches(IdSpan ref, IdSpan hyp, int32_t id_count, int64_t n) {
    if (n < 1 || static_cast<uint64_t>(n) > hyp.size) return {};
    metrics::WindowClasses windows(ref.ids, ref.size, hyp.ids, hyp.size, id_count);
    windows.grow_to(static_cast<size_t>(n));
    ClassCounts counts;
    return clipped_at(windows, counts);
}

double ngram_precision(const ClippedMatches& matches, int64_t n, bool smooth) {
    if (matches.total == 0) return 0.0;
    if (smooth && n >= 2) {
        return static_cast<double>(matches.correct + 1) / static_cast<double>(matches.total + 1);
    }
    return static_cast<double>(matches.correct) / static_cast<double>(matches.total);
}

double brevity_penalty(size_t ref_size, size_t hyp_size) {
    if (hyp_size >= ref_size) return 1.0;
    if (hyp_size == 0) return 0.0;
    return std::exp(1.0 - static_cast<double>(ref_size) / static_cast<double>(hyp_size));
}

double eval_bleu(IdSpan ref, IdSpan hyp, int32_t id_count, int64_t order, bool smooth) {
    // A hypothesis shorter than `order` has no n-gram of the highest orders:
    // a zero precision, so a zero product and score, and nothing to count.
    if (hyp.size == 0 || static_cast<uint64_t>(order) > hyp.size) return 0.0;
    metrics::WindowClasses windows(ref.ids, ref.size, hyp.ids, hyp.size, id_count);
    ClassCounts counts;
    double product = 0.0;
    for (int64_t n = 1; n <= order; ++n) {
        windows.grow_to(static_cast<size_t>(n));
        const double precision = ngram_precision(clipped_at(windows, counts), n, smooth);
        product = n == 1 ? precision : product * precision;
        // Once the product is zero every later product is zero too, and so is
        // pow(0.0, 1/order) times the penalty.
        if (product == 0.0) return 0.0;
    }
    const double geometric_mean = std::pow(product, 1.0 / static_cast<double>(order));
    return geometric_mean * brevity_penalty(ref.size, hyp.size);
}

}  // namespace vak::bleu

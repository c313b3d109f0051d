/*
 * Formats the lines of the translation-table and alignment-table files and finds which alignment
 * rows are not uniform. append_trans_row collects the passing cells of one source row into a
 * caller-owned scratch vector, orders them and writes one tab-separated line per kept target word.
 * append_align_row writes one line per passing source position of an (a, b, c) row.
 * nonuniform_rows splits its scan over slices with parallel_parts. Both writers use
 * append_probability, so the layout decides the number format in one place, and both check
 * count-table indices before reading, throwing std::out_of_range.
 */
#include "vak/smt/align/core/table_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "vak/smt/align/core/number_text.h"
#include "vak/smt/align/core/parallel.h"

namespace vak::align {

namespace {

// Builds the message from the index, axis and size; being noreturn, it can be called from a bare
// if without a following return.
[[noreturn]] void out_of_bounds(std::int64_t index, int axis, std::int64_t size) {
    throw std::out_of_range("index " + std::to_string(index) + " is out of bounds for axis " +
                            std::to_string(axis) + " with size " + std::to_string(size));
}

// The trainer layout writes eight fixed decimals; the model layout writes the shortest
// round-tripping text. Both start from the single-precision value, widened.
void append_probability(std::string& out, float value, TableLayout layout) {
    if (layout == TableLayout::trainer) {
        text::append_fixed(out, static_cast<double>(value), 8);
    } else {
        text::append_repr(out, static_cast<double>(value));
    }
}

}  // namespace

void append_trans_row(std::string& out, std::int64_t s, const Table2& trans, const ProbCutoff& cutoff,
                      std::int64_t keep, TableLayout layout, const Table2& counts,
                      const vocab::StringEnumerator& src_words, const vocab::StringEnumerator& trg_words,
                      std::vector<std::pair<double, std::int32_t>>& scratch, const std::int32_t* only_cols,
                      std::int64_t n_only) {
    // A source id at or past the row count throws before anything is appended or looked up.
    if (s >= trans.rows) out_of_bounds(s, 0, trans.rows);
    // Returns before clearing, so scratch still holds the previous row's entries.
    if (keep <= 0 || !cutoff.any) return;
    const double* row = trans.data + s * trans.s0;
    scratch.clear();
    // Rows are mostly values far below any useful threshold: a cheap test
    // on the doubles skips them, and only values above the single-precision
    // value just below the cutoff get the exact test.
    const bool all_but_nan = cutoff.min_pass == -std::numeric_limits<float>::infinity();
    // Rounding to float is monotone, so any double at or below `below` rounds to a float under
    // min_pass and fails. For example, with min_pass 0.5f, `below` is 0.49999997, and p =
    // 0.4999999 can be skipped without rounding it.
    const double below = static_cast<double>(std::nextafter(cutoff.min_pass, -std::numeric_limits<float>::infinity()));
    auto consider = [&](std::int64_t t) {
        const double p = row[t * trans.s1];
        if (cutoff.passes(static_cast<float>(p))) scratch.emplace_back(p, static_cast<std::int32_t>(t));
    };
    std::int64_t t = 0;
    if (only_cols != nullptr) {
        for (std::int64_t k = 0; k < n_only; ++k) consider(only_cols[k]);
        // Setting t to cols turns the tail loop below into a no-op.
        t = trans.cols;
    } else if (trans.s1 == 1 && !all_but_nan) {
        constexpr std::int64_t kBlock = 8;
        // Blocks of 8 with no value above `below` are skipped whole; the remaining cols % 8
        // columns go to the tail loop, e.g. cols = 20 gives blocks 0-7 and 8-15 and a tail of
        // 16-19.
        for (; t + kBlock <= trans.cols; t += kBlock) {
            bool any = false;
            for (std::int64_t u = 0; u < kBlock; ++u) any |= row[t + u] > below;
            if (any) {
                for (std::int64_t u = 0; u < kBlock; ++u) consider(t + u);
            }
        }
    }
    for (; t < trans.cols; ++t) consider(t);
    // NaN never passes the cutoff, so scratch holds no NaN and this ordering stays a strict weak
    // order; ties in the id keep the output deterministic.
    auto by_probability = [](const std::pair<double, std::int32_t>& x, const std::pair<double, std::int32_t>& y) {
        return x.first > y.first || (x.first == y.first && x.second < y.second);
    };
    const auto kept = static_cast<std::size_t>(std::min<std::int64_t>(keep, static_cast<std::int64_t>(scratch.size())));
    // Only the kept prefix is ordered: with keep = 3 and ten candidates, three are placed and the
    // rest stay unordered.
    if (kept < scratch.size()) {
        std::partial_sort(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(kept), scratch.end(), by_probability);
    } else {
        std::sort(scratch.begin(), scratch.end(), by_probability);
    }
    if (kept == 0) return;
    const std::string_view src_word = src_words.id2str(static_cast<vocab::StringEnumerator::Id>(s));
    for (std::size_t n = 0; n < kept; ++n) {
        const auto [p, trg_id] = scratch[n];
        const std::string_view trg_word = trg_words.id2str(trg_id);
        double count = 0.0;
        // A count is read only in the trainer layout with a count table; its bounds are checked
        // line by line, so a short count table throws partway through the row.
        if (layout == TableLayout::trainer && counts.data != nullptr) {
            if (s >= counts.rows) out_of_bounds(s, 0, counts.rows);
            if (trg_id >= counts.cols) out_of_bounds(trg_id, 1, counts.cols);
            count = counts.at(s, trg_id);
        }
        out += src_word;
        out.push_back('\t');
        out += trg_word;
        out.push_back('\t');
        // Narrowing to float here makes the written value the one the cutoff tested.
        append_probability(out, static_cast<float>(p), layout);
        if (layout == TableLayout::trainer) {
            out.push_back('\t');
            text::append_fixed(out, count, 2);
        }
        out.push_back('\n');
    }
}

std::vector<std::uint8_t> nonuniform_rows(const Table4& align) {
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(align.rows()), 0);
    const std::int64_t n = align.dim[3];
    if (n == 0 && !flags.empty()) {
        throw std::invalid_argument("zero-size array to reduction operation maximum which has no identity");
    }
    // Slices [a][b] in parallel; each flags its own dim[2] rows.
    parallel_parts(align.dim[0] * align.dim[1], 16, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t slice = first; slice < last; ++slice) {
            const std::int64_t a = slice / align.dim[1], b = slice % align.dim[1];
            // r is (a * dim1 + b) * dim2 + c, the flat index of row (a, b, c); it advances with c.
            auto r = static_cast<std::size_t>(slice * align.dim[2]);
            for (std::int64_t c = 0; c < align.dim[2]; ++c, ++r) {
                const double* row = align.data + a * align.stride[0] + b * align.stride[1] + c * align.stride[2];
                const double first_value = row[0];
                // "Not equal" also holds for NaN on either side.
                bool differs = first_value != first_value;
                if (align.stride[3] == 1) {
                    for (std::int64_t d = 1; d < n; ++d) differs |= !(row[d] == first_value);
                } else {
                    for (std::int64_t d = 1; d < n; ++d) differs |= !(row[d * align.stride[3]] == first_value);
                }
                flags[r] = differs ? 1 : 0;
            }
        }
    });
    return flags;
}

// Each count is bounds-checked and read before the cutoff test, so a count table smaller than
// `align` throws even for a position that writes no line. The a, b and c columns are written
// one-based and d zero-based, e.g. (0, 2, 0, 3) gives "1\t3\t1\t3".
void append_align_row(std::string& out, std::int64_t a, std::int64_t b, std::int64_t c, const Table4& align,
                      const ProbCutoff& cutoff, TableLayout layout, const Table4& counts) {
    const double* row = align.data + a * align.stride[0] + b * align.stride[1] + c * align.stride[2];
    for (std::int64_t d = 0; d < align.dim[3]; ++d) {
        const float p = static_cast<float>(row[d * align.stride[3]]);
        double count = 0.0;
        if (layout == TableLayout::trainer && counts.data != nullptr) {
            const std::int64_t index[4] = {a, b, c, d};
            for (int axis = 0; axis < 4; ++axis) {
                if (index[axis] >= counts.dim[axis]) out_of_bounds(index[axis], axis, counts.dim[axis]);
            }
            count = counts.data[a * counts.stride[0] + b * counts.stride[1] + c * counts.stride[2] + d * counts.stride[3]];
        }
        if (!cutoff.passes(p)) continue;
        text::append_int(out, a + 1);
        out.push_back('\t');
        text::append_int(out, b + 1);
        out.push_back('\t');
        text::append_int(out, c + 1);
        out.push_back('\t');
        text::append_int(out, d);
        out.push_back('\t');
        append_probability(out, p, layout);
        if (layout == TableLayout::trainer) {
            out.push_back('\t');
            text::append_fixed(out, count, 2);
        }
        out.push_back('\n');
    }
}

}  // namespace vak::align

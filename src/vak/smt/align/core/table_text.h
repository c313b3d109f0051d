// Lines of the translation-table and alignment-table files.
//
// Every probability is rounded to single precision first; that value,
// widened back to double, is tested against the threshold and written.
// Two layouts: the model's own (probability in the interpreter's repr, no
// count) and the trainer's (probability ".8f" and the expected count ".2f").
//
// Plain C++: no Python headers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vak/common/vocab/string_enumerator.h"
#include "vak/smt/align/core/em_kernels.h"

namespace vak::align {

// The threshold test "probability > threshold" on single-precision values is
// monotone, so it is held as the smallest passing value.
struct ProbCutoff {
    bool any = false;       // false: no value passes
    float min_pass = 0.0f;  // passes iff value >= min_pass (NaN never passes)
    bool passes(float value) const { return any && value >= min_pass; }
};

enum class TableLayout { model, trainer };

// Keeps the first `keep` entries of source id `s`'s row sorted by descending
// probability (ties in ascending target id) among those that pass the cutoff,
// and appends their lines. `counts` (trainer layout) may have no data, in
// which case counts print as 0.00. Throws std::out_of_range for a word or
// count index beyond its table. `scratch` is reused between rows. With
// `only_cols`, the row is known to hold values that do not pass the cutoff
// everywhere but in those `n_only` columns (ascending), and only they are read.
void append_trans_row(std::string& out, std::int64_t s, const Table2& trans, const ProbCutoff& cutoff,
                      std::int64_t keep, TableLayout layout, const Table2& counts,
                      const vocab::StringEnumerator& src_words, const vocab::StringEnumerator& trg_words,
                      std::vector<std::pair<double, std::int32_t>>& scratch, const std::int32_t* only_cols = nullptr,
                      std::int64_t n_only = 0);

// One flag per row (a, b, c) of the alignment table: the row's values over
// the source axis are not all equal (a NaN counts as a difference).
// Throws std::invalid_argument for rows of no cells.
std::vector<std::uint8_t> nonuniform_rows(const Table4& align);

// Lines of the candidate row (a, b, c): every source position whose value
// passes the cutoff.
void append_align_row(std::string& out, std::int64_t a, std::int64_t b, std::int64_t c, const Table4& align,
                      const ProbCutoff& cutoff, TableLayout layout, const Table4& counts);

}  // namespace vak::align

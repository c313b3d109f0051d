// The numerical loops of IBM Models 1 and 2: expectation steps, maximisation
// steps, pair entropies and best-alignment decoding, over the buffers of the
// dense double-precision tables.
//
// Conventions (see corpus_plan.h for the index legend):
//   trans_dist   [s][t]          t(target word t | source word s)
//   align_dist   [l-1][m-1][j][i] a(i | j, l, m); rows are target positions j,
//                                columns source positions i (0 = empty word)
// Tables are addressed through element strides, so any layout of a float64
// array works. Values follow the order of operations of the whole-array
// formulas: per pair, column sums over the source positions in ascending i,
// posteriors t / sum (a column whose sum is not > 0 keeps its raw values),
// and count additions in (i, j) order with i outer.
//
// Plain C++: no Python headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vak/smt/align/core/corpus_plan.h"

namespace vak::align {

struct Table2 {
    double* data = nullptr;
    std::int64_t rows = 0, cols = 0;
    std::int64_t s0 = 0, s1 = 0;  // element strides
    double& at(std::int64_t r, std::int64_t c) const { return data[r * s0 + c * s1]; }
};

struct Table4 {
    double* data = nullptr;
    std::int64_t dim[4] = {0, 0, 0, 0};
    std::int64_t stride[4] = {0, 0, 0, 0};  // element strides
    // The slice of a pair with l1 source ids and m target words.
    double* slice(std::int64_t l1, std::int64_t m) const { return data + (l1 - 2) * stride[0] + (m - 1) * stride[1]; }
    std::int64_t rows() const { return dim[0] * dim[1] * dim[2]; }
};

// Sets n doubles from p on, spaced `stride` apart, to `value`. A contiguous
// run is written with streaming stores: a table of gigabytes filled once
// is not read back into the caches line by line before being overwritten.
// Streaming stores are weakly ordered: call finish_streaming_fills() after
// the last fill, before another thread (or the interpreter, once the GIL is
// taken back) may read the memory.
void fill_streaming(double* p, std::int64_t n, std::int64_t stride, double value);
void finish_streaming_fills();

// Every cell of a table set to `value` (every cell of the slices of l
// source words of an alignment table to 1 / (l + 1)), by parts on several
// threads, each faulting in the fresh pages it fills. The checkpoint gets
// the number of rows (alignment slices [l-1][m-1]) filled so far.
void fill_rows(const Table2& table, double value, Checkpoint* checkpoint);
void fill_align_uniform(const Table4& table, Checkpoint* checkpoint);

// Per-cell values (in the numbering of plan.link_cell) <-> the dense table;
// `stride` doubles separate consecutive cells in `values`. The threads
// that gather or scatter a row also fault in the fresh pages it lies on.
void gather_cells(const CellPlan& plan, const Table2& table, double* values, std::size_t stride = 1);
void scatter_cells(const CellPlan& plan, const double* values, const Table2& table, std::size_t stride = 1);
void zero_cells(const CellPlan& plan, const Table2& table);

// Expected counts of one pass over the corpus. `cells` interleaves, per
// cell, the translation probability and the count the pass adds to
// ({t, c} pairs: the two share a cache line). Model 2 also adds into the
// pairs' slices of `align_counts`.
void model1_expect(const CellPlan& plan, double* cells, Checkpoint& checkpoint);
// Model 2 reads the alignment values of each pair's block and adds the
// posteriors into the same layout of `align_counts` (both plan.block_cells
// long; see gather_align_blocks).
void model2_expect(const CellPlan& plan, double* cells, const double* align, double* align_counts,
                   Checkpoint& checkpoint);

// The alignment blocks of the plan's length pairs <-> the dense tables:
// block value [i * m + j] is table[l1 - 2][m - 1][j][i]. Adding puts each
// block value onto its cell of the table.
void gather_align_blocks(const CellPlan& plan, const Table4& table, double* blocks);
void add_align_blocks(const CellPlan& plan, const double* blocks, const Table4& table);

// Pair entropies divided by the number of target words (nats per target
// word); NaN for a pair with an empty side. `out` has one entry per pair.
void model1_pair_entropies(const CellPlan& plan, const double* trans, double* out, Checkpoint& checkpoint);
void model2_pair_entropies(const CellPlan& plan, const double* trans, const double* align, double* out,
                           Checkpoint& checkpoint);

// One pair against the dense tables; `normalize` divides by m.
double model1_pair_entropy(const std::int32_t* src, std::int64_t l1, const std::int32_t* trg, std::int64_t m,
                           const Table2& trans, bool normalize);
double model2_pair_entropy(const std::int32_t* src, std::int64_t l1, const std::int32_t* trg, std::int64_t m,
                           const Table2& trans, const Table4& align, bool normalize);

// Maximisation of the translation table from counts that are zero outside
// the plan's cells: every row
// whose counts sum to more than 0 becomes counts / sum, which is 0 in every
// cell the corpus cannot reach; other rows keep their values.
// `clean` (one flag per row) marks rows whose unreachable cells are known to
// be 0 already; the rows this call zeroes are marked.
void maximize_reachable_rows(const CellPlan& plan, const Table2& counts, const Table2& trans,
                             std::uint8_t* clean, Checkpoint* checkpoint);

// target[r][c] = counts[r][c] / sum_c counts[r][c] for every row whose sum is
// > 0; other rows of `target` are left alone. The two may be the same array.
void normalize_rows(const Table2& counts, const Table2& target);
// The same along the last axis of four-dimensional tables.
void normalize_last_axis(const Table4& counts, const Table4& target);
// The same restricted to the rows a Model 2 expectation step can fill (the
// first m rows of the slice of every length pair of the plan); the other
// rows of `counts` must be zero.
void normalize_reached_align_rows(const CellPlan& plan, const Table4& counts, const Table4& target);
// Sets those rows to zero (to reuse a count table).
void zero_reached_align_rows(const CellPlan& plan, const Table4& counts);

// The links "j+1-i" of the best source position for every target position,
// separated by blanks and ended by a line feed. Ties go to the lowest
// position; NaN products never win.
void append_best_links(const std::int32_t* src, std::int64_t l1, const std::int32_t* trg, std::int64_t m,
                       const Table2& trans, const Table4& align, std::string& out);
// The same for pair p of a plan, with `trans` per plan cell and `align` per
// alignment block value.
void append_best_links(const CellPlan& plan, std::size_t p, const double* trans, const double* align,
                       std::string& out);

}  // namespace vak::align

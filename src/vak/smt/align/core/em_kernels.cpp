/*
 * Runs the inner loops of alignment training over a CellPlan: filling dense tables, copying
 * reachable cells between a dense table and a compact per-cell array, accumulating expected
 * counts, normalising, computing per-pair entropies and writing the best links of a pair as text.
 * In the expectation kernels the compact array `cells` is interleaved, with cells[2k] the current
 * value of cell k and cells[2k+1] its accumulated count. Alignment values move between the 4-D
 * table and compact per-length-pair blocks through gather_align_blocks and add_align_blocks. The
 * expectation kernels walk pairs serially with checkpoints, while the other loops split rows,
 * slices, pairs or length pairs across parallel_parts.
 */
#include "vak/smt/align/core/em_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>
#include <sys/mman.h>
#include <unistd.h>

#include <limits>

#include "vak/smt/align/core/number_text.h"
#include "vak/smt/align/core/parallel.h"

namespace vak::align {

namespace {

// Marks the pairs with an empty side in entropy outputs, so that a NaN-skipping mean leaves them
// out.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Largest l1 * m and m over the pairs that take part, to size the scratch
// buffers once per pass.
void max_block(const Corpus& corpus, std::int64_t& block, std::int64_t& cols) {
    // Reset because the results come back by reference; with no pair taking part both stay 0 and
    // the scratch vectors sized from them are empty.
    block = 0;
    cols = 0;
    for (std::size_t p = 0; p < corpus.pairs(); ++p) {
        if (corpus.has_empty_side(p)) continue;
        const std::int64_t m = corpus.trg_len(p);
        if (m > cols) cols = m;
        if (corpus.src_len(p) * m > block) block = corpus.src_len(p) * m;
    }
}

// Runs `per_pair(p)` for the pairs without an empty side, calling the
// checkpoint at least every kLinksPerCheckpoint links.
template <class PerPair>
void walk_pairs(const CellPlan& plan, Checkpoint& checkpoint, PerPair&& per_pair) {
    const Corpus& corpus = plan.corpus;
    // Links handled since the last checkpoint. The checkpoint is called only between pairs with p
    // + 1 pairs done, so an interrupt never leaves half a pair in the counts; one pair with l1 =
    // 600 and m = 1000 (600000 links, more than 2^19) triggers it on its own.
    std::int64_t since = 0;
    for (std::size_t p = 0; p < corpus.pairs(); ++p) {
        if (!corpus.has_empty_side(p)) {
            per_pair(p);
            since += corpus.src_len(p) * corpus.trg_len(p);
        }
        if (since >= kLinksPerCheckpoint) {
            checkpoint.reached(p + 1);
            since = 0;
        }
    }
}

// Sets [begin, end) of a row to +0.0. Called for rows whose cells outside
// the corpus's reach may hold anything (the uniform start, another table):
// streaming stores write the zeros without first reading the lines, which
// halves the memory traffic of the first maximisation over a large table.
void zero_span(double* row, std::int64_t stride, std::int64_t begin, std::int64_t end) {
    if (begin >= end) return;
    // A strided row cannot use the paired 16-byte stores, so each element is written alone.
    if (stride != 1) {
        for (std::int64_t c = begin; c < end; ++c) row[c * stride] = 0.0;
        return;
    }
    double* p = row + begin;
    double* const stop = row + end;
    while (p < stop && (reinterpret_cast<std::uintptr_t>(p) & 15) != 0) *p++ = 0.0;
    const __m128i zero = _mm_setzero_si128();
    for (; p + 2 <= stop; p += 2) _mm_stream_si128(reinterpret_cast<__m128i*>(p), zero);
    while (p < stop) *p++ = 0.0;
}

void normalize_line(const double* counts, std::int64_t cstride, double* target, std::int64_t tstride,
                    std::int64_t n) {
    double sum = 0.0;
    for (std::int64_t x = 0; x < n; ++x) sum += counts[x * cstride];
    // The negated test also catches NaN: a line whose counts sum to zero, a negative value or NaN
    // leaves the target untouched.
    if (!(sum > 0.0)) return;
    for (std::int64_t x = 0; x < n; ++x) target[x * tstride] = counts[x * cstride] / sum;
}

// How many links ahead the per-cell values are prefetched: the cells of a
// pair are scattered over tens of megabytes, so nearly every read misses
// the caches, and the link list says early which lines come next.
constexpr std::int64_t kPrefetchAhead = 48;
// The same for the cells of one row of a dense table, walked in column order.
constexpr std::int64_t kRowAhead = 16;
// Rows of a table per part of a parallel loop over rows, and length pairs
// per part of one over alignment slices.
constexpr std::int64_t kRowsPerPart = 16;
constexpr std::int64_t kLengthPairsPerPart = 8;
// Pairs per part of a parallel loop over the corpus.
constexpr std::int64_t kPairsPerPart = 256;

// Links of the plan from `first` on (to keep prefetches inside link_cell).
inline std::int64_t links_from(const CellPlan& plan, std::int64_t first) {
    // A prefetch at index x + kPrefetchAhead stays inside link_cell only while x is below this
    // count minus kPrefetchAhead, which is the `ahead` bound the kernels compute.
    return static_cast<std::int64_t>(plan.link_cell.size()) - first;
}

}  // namespace

// Streamed stores bypass the caches and are weakly ordered, so a caller must call
// finish_streaming_fills before the values are read from another thread.
void fill_streaming(double* p, std::int64_t n, std::int64_t stride, double value) {
    if (stride != 1) {
        for (std::int64_t x = 0; x < n; ++x) p[x * stride] = value;
        return;
    }
    double* const stop = p + n;
    while (p < stop && (reinterpret_cast<std::uintptr_t>(p) & 15) != 0) *p++ = value;
    const __m128d pair = _mm_set1_pd(value);
    for (; p + 2 <= stop; p += 2) _mm_stream_pd(p, pair);
    while (p < stop) *p++ = value;
}

void finish_streaming_fills() { _mm_sfence(); }

namespace {

// Faults in the whole pages of [begin, end) for writing in one call: the
// thread that fills a range also has the kernel clear its pages (advice
// only: where the kernel refuses it, the pages come in as they are written).
void populate_for_writing(void* begin, void* end) {
#ifdef MADV_POPULATE_WRITE
    // The page size is read once; static local initialisation happens once even when several
    // threads get here together.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds begin up and end down to page boundaries, so only pages wholly inside the range are
    // touched; with 4096-byte pages, begin 0x1010 and end 0x5008 give pages 0x2000 to 0x5000,
    // three pages.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}

}  // namespace

void fill_rows(const Table2& table, double value, Checkpoint* checkpoint) {
    if (table.cols == 0) return;
    // Only when rows follow each other with no gap is [first row, last row) one address range that
    // can be populated in one call.
    const bool contiguous = table.s1 == 1 && table.s0 == table.cols;
    // Parts of about 8 MB.
    const std::int64_t grain = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / table.cols);
    parallel_parts(
        table.rows, grain,
        [&](std::int64_t first, std::int64_t last) {
            if (contiguous) populate_for_writing(&table.at(first, 0), &table.at(first, 0) + (last - first) * table.cols);
            for (std::int64_t s = first; s < last; ++s) fill_streaming(&table.at(s, 0), table.cols, table.s1, value);
            // Each part fences its own streamed stores before the part ends.
            finish_streaming_fills();
        },
        checkpoint);
}

void fill_align_uniform(const Table4& table, Checkpoint* checkpoint) {
    const std::int64_t slices = table.dim[0] * table.dim[1];
    // Nothing to fill when a slice has no cells; this is checked before `contiguous` is computed
    // from the strides.
    if (table.dim[2] == 0 || table.dim[3] == 0) return;
    // In a fully packed layout stride[0] is dim[1] * stride[1], so slice n = a * dim[1] + b starts
    // at n * stride[1] and slices [first, last) are one range.
    const bool contiguous = table.stride[3] == 1 && table.stride[2] == table.dim[3] &&
                            table.stride[1] == table.dim[2] * table.dim[3] &&
                            table.stride[0] == table.dim[1] * table.stride[1];
    const std::int64_t grain = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / (table.dim[2] * table.dim[3]));
    parallel_parts(
        slices, grain,
        [&](std::int64_t first, std::int64_t last) {
            if (contiguous) {
                populate_for_writing(table.data + first * table.stride[1], table.data + last * table.stride[1]);
            }
            for (std::int64_t n = first; n < last; ++n) {
                // Splits the flat slice number, e.g. dim[1] = 100 and n = 250 give a = 2, b = 50,
                // and every cell of that slice gets 1/4.
                const std::int64_t a = n / table.dim[1], b = n % table.dim[1];
                // Every cell of the slices of l = a + 1 source words holds
                // 1 / (l + 1), for every target position, whatever the
                // slice's target length.
                const double uniform = 1.0 / static_cast<double>(a + 2);
                double* slice = table.data + a * table.stride[0] + b * table.stride[1];
                for (std::int64_t j = 0; j < table.dim[2]; ++j) {
                    fill_streaming(slice + j * table.stride[2], table.dim[3], table.stride[3], uniform);
                }
            }
            finish_streaming_fills();
        },
        checkpoint);
}

// Copies each reachable cell's table value into values[k * stride], k being its compact index; a
// stride of 2 writes the value slots of an interleaved array. Each part owns whole rows, and so
// whole ranges of k, so no two threads write the same value.
void gather_cells(const CellPlan& plan, const Table2& table, double* values, std::size_t stride) {
    parallel_parts(plan.rows, kRowsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t s = first; s < last; ++s) {
            const double* row = table.data + s * table.s0;
            const std::int64_t end = plan.row_ptr[s + 1];
            for (std::int64_t k = plan.row_ptr[s]; k < end; ++k) {
                // Reads ahead in the same row only, since row_ptr[s + 1] ends the cells of row s.
                if (k + kRowAhead < end) __builtin_prefetch(row + std::int64_t{plan.cell_col[k + kRowAhead]} * table.s1);
                values[static_cast<std::size_t>(k) * stride] = row[std::int64_t{plan.cell_col[k]} * table.s1];
            }
        }
    });
}

// The reverse of gather_cells: writes the compact values back into their table cells, prefetching
// for writing; cells outside the corpus's reach keep what they held.
void scatter_cells(const CellPlan& plan, const double* values, const Table2& table, std::size_t stride) {
    parallel_parts(plan.rows, kRowsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t s = first; s < last; ++s) {
            double* row = table.data + s * table.s0;
            const std::int64_t end = plan.row_ptr[s + 1];
            for (std::int64_t k = plan.row_ptr[s]; k < end; ++k) {
                if (k + kRowAhead < end) __builtin_prefetch(row + std::int64_t{plan.cell_col[k + kRowAhead]} * table.s1, 1);
                row[std::int64_t{plan.cell_col[k]} * table.s1] = values[static_cast<std::size_t>(k) * stride];
            }
        }
    });
}

// Sets only the reachable cells of each row to zero, leaving every other cell of the table as it
// was.
void zero_cells(const CellPlan& plan, const Table2& table) {
    parallel_parts(plan.rows, kRowsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t s = first; s < last; ++s) {
            double* row = table.data + s * table.s0;
            for (std::int64_t k = plan.row_ptr[s]; k < plan.row_ptr[s + 1]; ++k) {
                row[std::int64_t{plan.cell_col[k]} * table.s1] = 0.0;
            }
        }
    });
}

// For each pair, the posterior of link (i, j) is its value divided by the sum over i of the values
// of target position j, added to the link cell's count slot. Example: l1 = 2, m = 1 with values
// 0.2 and 0.6 give d = 0.8, adding 0.25 and 0.75.
void model1_expect(const CellPlan& plan, double* cells, Checkpoint& checkpoint) {
    const Corpus& corpus = plan.corpus;
    std::int64_t block_size = 0, max_m = 0;
    max_block(corpus, block_size, max_m);
    // Scratch sized once for the largest pair and reused, since walk_pairs runs the pairs one
    // after another on this thread.
    std::vector<double> block(static_cast<std::size_t>(block_size));
    std::vector<double> denom(static_cast<std::size_t>(max_m));
    walk_pairs(plan, checkpoint, [&](std::size_t p) {
        const std::int64_t l1 = corpus.src_len(p), m = corpus.trg_len(p);
        const std::int64_t first = plan.link_off[p];
        const std::uint32_t* cell = plan.link_cell.data() + first;
        double* b = block.data();
        double* d = denom.data();
        std::fill(d, d + m, 0.0);
        const std::int64_t ahead = links_from(plan, first) - kPrefetchAhead;
        for (std::int64_t i = 0; i < l1; ++i) {
            for (std::int64_t j = 0; j < m; ++j) {
                // Prefetched for writing because the second loop adds into the count slot right
                // beside the value, in the same 16-byte entry.
                if (i * m + j < ahead) __builtin_prefetch(cells + 2 * std::size_t{cell[i * m + j + kPrefetchAhead]}, 1);
                const double v = cells[2 * std::size_t{cell[i * m + j]}];
                b[i * m + j] = v;
                d[j] += v;
            }
        }
        for (std::int64_t i = 0; i < l1; ++i) {
            for (std::int64_t j = 0; j < m; ++j) {
                const double v = b[i * m + j];
                // A column summing to zero adds v undivided instead of dividing by zero.
                cells[2 * std::size_t{cell[i * m + j]} + 1] += d[j] > 0.0 ? v / d[j] : v;
            }
        }
    });
}

// As model1_expect, but each link is weighted by the alignment value at the same i * m + j in the
// pair's compact block. Pairs sharing an (l1, m) length pair share one block, so their posteriors
// accumulate together in align_counts.
void model2_expect(const CellPlan& plan, double* cells, const double* align, double* align_counts,
                   Checkpoint& checkpoint) {
    const Corpus& corpus = plan.corpus;
    std::int64_t block_size = 0, max_m = 0;
    max_block(corpus, block_size, max_m);
    std::vector<double> block(static_cast<std::size_t>(block_size));
    std::vector<double> denom(static_cast<std::size_t>(max_m));
    walk_pairs(plan, checkpoint, [&](std::size_t p) {
        const std::int64_t l1 = corpus.src_len(p), m = corpus.trg_len(p);
        const std::uint32_t* cell = plan.link_cell.data() + plan.link_off[p];
        const double* a = align + plan.block_off[p];
        double* ca = align_counts + plan.block_off[p];
        double* b = block.data();
        double* d = denom.data();
        std::fill(d, d + m, 0.0);
        const std::int64_t ahead = links_from(plan, plan.link_off[p]) - kPrefetchAhead;
        for (std::int64_t i = 0; i < l1; ++i) {
            for (std::int64_t j = 0; j < m; ++j) {
                if (i * m + j < ahead) __builtin_prefetch(cells + 2 * std::size_t{cell[i * m + j + kPrefetchAhead]}, 1);
                const double v = cells[2 * std::size_t{cell[i * m + j]}] * a[i * m + j];
                b[i * m + j] = v;
                d[j] += v;
            }
        }
        for (std::int64_t i = 0; i < l1; ++i) {
            for (std::int64_t j = 0; j < m; ++j) {
                const double v = b[i * m + j];
                const double posterior = d[j] > 0.0 ? v / d[j] : v;
                cells[2 * std::size_t{cell[i * m + j]} + 1] += posterior;
                ca[i * m + j] += posterior;
            }
        }
    });
}

// Copies each reached length pair's slice into its compact block, transposing: the table holds
// target position j on axis 2 and source position i on axis 3, while the block is laid out i * m +
// j.
void gather_align_blocks(const CellPlan& plan, const Table4& table, double* blocks) {
    parallel_parts(static_cast<std::int64_t>(plan.length_pairs.size()), kLengthPairsPerPart,
                   [&](std::int64_t first, std::int64_t last) {
        for (auto n = static_cast<std::size_t>(first); n < static_cast<std::size_t>(last); ++n) {
            const auto [l1, m] = plan.length_pairs[n];
            const double* slice = table.slice(l1, m);
            double* block = blocks + plan.length_base[n];
            for (std::int64_t i = 0; i < l1; ++i) {
                for (std::int64_t j = 0; j < m; ++j) block[i * m + j] = slice[j * table.stride[2] + i * table.stride[3]];
            }
        }
    });
}

// The reverse of gather_align_blocks, adding each block's counts into its table slice with the
// same transposition.
void add_align_blocks(const CellPlan& plan, const double* blocks, const Table4& table) {
    parallel_parts(static_cast<std::int64_t>(plan.length_pairs.size()), kLengthPairsPerPart,
                   [&](std::int64_t first, std::int64_t last) {
        for (auto n = static_cast<std::size_t>(first); n < static_cast<std::size_t>(last); ++n) {
            const auto [l1, m] = plan.length_pairs[n];
            double* slice = table.slice(l1, m);
            const double* block = blocks + plan.length_base[n];
            for (std::int64_t i = 0; i < l1; ++i) {
                for (std::int64_t j = 0; j < m; ++j) slice[j * table.stride[2] + i * table.stride[3]] += block[i * m + j];
            }
        }
    });
}

// For each pair, -(1/m) times the sum over j of log((1/l1) times the sum over i of t); e.g. l1 =
// 2, m = 2 with column sums 0.5 and 0.25 gives -(ln 0.25 + ln 0.125) / 2, about 1.733. `trans`
// holds one value per compact cell, not interleaved.
void model1_pair_entropies(const CellPlan& plan, const double* trans, double* out, Checkpoint& checkpoint) {
    const Corpus& corpus = plan.corpus;
    parallel_parts(static_cast<std::int64_t>(corpus.pairs()), kPairsPerPart, [&](std::int64_t first, std::int64_t last) {
        // Each part keeps its own scratch, since parts run at the same time and write only their
        // own out[p].
        std::vector<double> denom;
        for (auto p = static_cast<std::size_t>(first); p < static_cast<std::size_t>(last); ++p) {
            if (corpus.has_empty_side(p)) {
                out[p] = kNaN;
                continue;
            }
            const std::int64_t l1 = corpus.src_len(p), m = corpus.trg_len(p);
            const std::int64_t first_link = plan.link_off[p];
            const std::uint32_t* cell = plan.link_cell.data() + first_link;
            denom.assign(static_cast<std::size_t>(m), 0.0);
            double* d = denom.data();
            const std::int64_t ahead = links_from(plan, first_link) - kPrefetchAhead;
            for (std::int64_t i = 0; i < l1; ++i) {
                for (std::int64_t j = 0; j < m; ++j) {
                    if (i * m + j < ahead) __builtin_prefetch(trans + cell[i * m + j + kPrefetchAhead]);
                    d[j] += trans[cell[i * m + j]];
                }
            }
            // Model 1 spreads a target word uniformly over the l1 source positions; model 2 uses
            // the alignment values in place of this factor.
            const double n_src = static_cast<double>(l1);
            double log_sum = 0.0;
            for (std::int64_t j = 0; j < m; ++j) log_sum += std::log(d[j] / n_src);
            out[p] = -log_sum / static_cast<double>(m);
        }
    }, &checkpoint);
}

void model2_pair_entropies(const CellPlan& plan, const double* trans, const double* align, double* out,
                           Checkpoint& checkpoint) {
    const Corpus& corpus = plan.corpus;
    parallel_parts(static_cast<std::int64_t>(corpus.pairs()), kPairsPerPart, [&](std::int64_t first, std::int64_t last) {
        std::vector<double> denom;
        for (auto p = static_cast<std::size_t>(first); p < static_cast<std::size_t>(last); ++p) {
            if (corpus.has_empty_side(p)) {
                out[p] = kNaN;
                continue;
            }
            const std::int64_t l1 = corpus.src_len(p), m = corpus.trg_len(p);
            const std::uint32_t* cell = plan.link_cell.data() + plan.link_off[p];
            const double* a = align + plan.block_off[p];
            denom.assign(static_cast<std::size_t>(m), 0.0);
            double* d = denom.data();
            const std::int64_t ahead = links_from(plan, plan.link_off[p]) - kPrefetchAhead;
            for (std::int64_t i = 0; i < l1; ++i) {
                for (std::int64_t j = 0; j < m; ++j) {
                    if (i * m + j < ahead) __builtin_prefetch(trans + cell[i * m + j + kPrefetchAhead]);
                    d[j] += trans[cell[i * m + j]] * a[i * m + j];
                }
            }
            double log_sum = 0.0;
            // A column summing to zero gives log(0) = -infinity, so that pair's entropy is
            // +infinity.
            for (std::int64_t j = 0; j < m; ++j) log_sum += std::log(d[j]);
            out[p] = -log_sum / static_cast<double>(m);
        }
    }, &checkpoint);
}

// Computes one pair's entropy from the dense table, the same way as the batch version; with
// normalize it is the mean per target word, otherwise the total. A pair with only the empty word
// or no target word gives NaN, as has_empty_side does.
double model1_pair_entropy(const std::int32_t* src, std::int64_t l1, const std::int32_t* trg, std::int64_t m,
                           const Table2& trans, bool normalize) {
    if (l1 < 2 || m == 0) return kNaN;
    double log_sum = 0.0;
    const double n_src = static_cast<double>(l1);
    for (std::int64_t j = 0; j < m; ++j) {
        double sum = 0.0;
        for (std::int64_t i = 0; i < l1; ++i) sum += trans.at(src[i], trg[j]);
        log_sum += std::log(sum / n_src);
    }
    const double h = -log_sum;
    return normalize ? h / static_cast<double>(m) : h;
}

double model2_pair_entropy(const std::int32_t* src, std::int64_t l1, const std::int32_t* trg, std::int64_t m,
                           const Table2& trans, const Table4& align, bool normalize) {
    if (l1 < 2 || m == 0) return kNaN;
    const double* a = align.slice(l1, m);
    double log_sum = 0.0;
    for (std::int64_t j = 0; j < m; ++j) {
        double sum = 0.0;
        // The slice holds target position j on axis 2 and source position i on axis 3.
        for (std::int64_t i = 0; i < l1; ++i) sum += trans.at(src[i], trg[j]) * a[j * align.stride[2] + i * align.stride[3]];
        log_sum += std::log(sum);
    }
    const double h = -log_sum;
    return normalize ? h / static_cast<double>(m) : h;
}

// Maximisation for the translation table: each row's reachable counts are summed and divided by
// that sum. A row not yet marked clean first has every unreachable column zeroed once, so later
// passes only rewrite the reachable cells.
void maximize_reachable_rows(const CellPlan& plan, const Table2& counts, const Table2& trans,
                             std::uint8_t* clean, Checkpoint* checkpoint) {
    parallel_parts(plan.rows, kRowsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t s = first; s < last; ++s) {
            const std::int64_t k0 = plan.row_ptr[s], k1 = plan.row_ptr[s + 1];
            const double* count_row = counts.data + s * counts.s0;
            double sum = 0.0;
            for (std::int64_t k = k0; k < k1; ++k) {
                if (k + kRowAhead < k1) __builtin_prefetch(count_row + std::int64_t{plan.cell_col[k + kRowAhead]} * counts.s1);
                sum += count_row[std::int64_t{plan.cell_col[k]} * counts.s1];
            }
            // A row whose counts sum to zero or NaN is skipped entirely, neither normalised nor
            // marked clean, so its old values remain.
            if (!(sum > 0.0)) continue;
            double* row = trans.data + s * trans.s0;
            if (!clean[s]) {
                // Cell columns of a row are ascending, so zeroing the gaps between them covers
                // every unreachable column; with cols = 10 and cells {2, 5} the spans are [0, 2),
                // [3, 5) and [6, 10).
                std::int64_t next = 0;
                for (std::int64_t k = k0; k < k1; ++k) {
                    const std::int64_t col = plan.cell_col[k];
                    zero_span(row, trans.s1, next, col);
                    next = col + 1;
                }
                zero_span(row, trans.s1, next, plan.cols);
                clean[s] = 1;
            }
            for (std::int64_t k = k0; k < k1; ++k) {
                const std::int64_t col = plan.cell_col[k];
                row[col * trans.s1] = count_row[col * counts.s1] / sum;
            }
        }
        _mm_sfence();  // the streamed zeros are visible before the table is used again
    }, checkpoint);
}

// Normalises every column of every row on the calling thread, reachable or not.
void normalize_rows(const Table2& counts, const Table2& target) {
    for (std::int64_t r = 0; r < counts.rows; ++r) {
        normalize_line(counts.data + r * counts.s0, counts.s1, target.data + r * target.s0, target.s1, counts.cols);
    }
}

// Normalises each line along the last axis (source positions) for every index of the first three
// axes.
void normalize_last_axis(const Table4& counts, const Table4& target) {
    for (std::int64_t a = 0; a < counts.dim[0]; ++a) {
        for (std::int64_t b = 0; b < counts.dim[1]; ++b) {
            for (std::int64_t c = 0; c < counts.dim[2]; ++c) {
                const double* src = counts.data + a * counts.stride[0] + b * counts.stride[1] + c * counts.stride[2];
                double* dst = target.data + a * target.stride[0] + b * target.stride[1] + c * target.stride[2];
                normalize_line(src, counts.stride[3], dst, target.stride[3], counts.dim[3]);
            }
        }
    }
}

// Normalises only the slices of length pairs the corpus reaches, and in each only the m
// target-position lines, bounded also by dim[2].
void normalize_reached_align_rows(const CellPlan& plan, const Table4& counts, const Table4& target) {
    parallel_parts(static_cast<std::int64_t>(plan.length_pairs.size()), kLengthPairsPerPart,
                   [&](std::int64_t first, std::int64_t last) {
        for (auto n = static_cast<std::size_t>(first); n < static_cast<std::size_t>(last); ++n) {
            const auto [l1, m] = plan.length_pairs[n];
            // Skips length pairs whose l1 - 2 or m - 1 falls past the first two dimensions of
            // counts.
            if (l1 - 2 >= counts.dim[0] || m - 1 >= counts.dim[1]) continue;
            const double* src = counts.slice(l1, m);
            double* dst = target.slice(l1, m);
            for (std::int64_t j = 0; j < m && j < counts.dim[2]; ++j) {
                normalize_line(src + j * counts.stride[2], counts.stride[3], dst + j * target.stride[2],
                               target.stride[3], counts.dim[3]);
            }
        }
    });
}

// Zeroes the same lines that normalize_reached_align_rows normalises, across the whole last axis.
void zero_reached_align_rows(const CellPlan& plan, const Table4& counts) {
    parallel_parts(static_cast<std::int64_t>(plan.length_pairs.size()), kLengthPairsPerPart,
                   [&](std::int64_t first, std::int64_t last) {
        for (auto n = static_cast<std::size_t>(first); n < static_cast<std::size_t>(last); ++n) {
            const auto [l1, m] = plan.length_pairs[n];
            if (l1 - 2 >= counts.dim[0] || m - 1 >= counts.dim[1]) continue;
            double* base = counts.slice(l1, m);
            for (std::int64_t j = 0; j < m && j < counts.dim[2]; ++j) {
                for (std::int64_t i = 0; i < counts.dim[3]; ++i) base[j * counts.stride[2] + i * counts.stride[3]] = 0.0;
            }
        }
    });
}

namespace {

// Writes the links of one pair; `product(i, j)` is a(i | j) * t(f_j | e_i).
// The best position of every target word is kept while the source positions
// are walked in order, so a later position wins only with a strictly greater
// product (ties go to the lowest position, NaN never wins).
//
// The scratch rows live on the stack for sentences of usual length. A
// thread_local would do without reallocating too, but its first use on each
// worker thread registers a destructor, and glibc ends the process when it
// cannot allocate that record (memory exhausted) instead of failing the call.
template <class Product>
void append_links(std::int64_t l1, std::int64_t m, Product&& product, std::string& out) {
    // A pair with an empty side still writes a line, so the output keeps one line per pair.
    if (l1 < 2 || m == 0) {
        out.push_back('\n');
        return;
    }
    // 512 doubles and 512 indices take 8 KB of stack; longer target sides use the heap vectors.
    constexpr std::int64_t kInlineLength = 512;
    double best_inline[kInlineLength];
    std::int64_t best_i_inline[kInlineLength];
    std::vector<double> best_heap;
    std::vector<std::int64_t> best_i_heap;
    double* best = best_inline;
    std::int64_t* best_i = best_i_inline;
    if (m > kInlineLength) {
        best_heap.resize(static_cast<std::size_t>(m));
        best_i_heap.resize(static_cast<std::size_t>(m));
        best = best_heap.data();
        best_i = best_i_heap.data();
    }
    // Starting at -infinity lets any finite product win; where none does, the position stays 0,
    // the empty word.
    std::fill(best, best + m, -std::numeric_limits<double>::infinity());
    std::fill(best_i, best_i + m, std::int64_t{0});
    for (std::int64_t i = 0; i < l1; ++i) {
        for (std::int64_t j = 0; j < m; ++j) {
            const double v = product(i, j);
            if (v > best[j]) {
                best[j] = v;
                best_i[j] = i;
            }
        }
    }
    // Writes "j-i" with target positions from 1 and source positions from 0 (0 being the empty
    // word); best_i {1, 0} gives "1-1 2-0".
    for (std::int64_t j = 0; j < m; ++j) {
        if (j > 0) out.push_back(' ');
        text::append_int(out, j + 1);
        out.push_back('-');
        text::append_int(out, best_i[j]);
    }
    out.push_back('\n');
}

}  // namespace

void append_best_links(const std::int32_t* src, std::int64_t l1, const std::int32_t* trg, std::int64_t m,
                       const Table2& trans, const Table4& align, std::string& out) {
    // The slice is not needed when append_links returns before calling the product.
    const double* a = (l1 < 2 || m == 0) ? nullptr : align.slice(l1, m);
    append_links(
        l1, m,
        [&](std::int64_t i, std::int64_t j) {
            return a[j * align.stride[2] + i * align.stride[3]] * trans.at(src[i], trg[j]);
        },
        out);
}

// The same as the dense overload, but reads the pair's compact alignment block and its link cells,
// with `trans` holding one value per compact cell.
void append_best_links(const CellPlan& plan, std::size_t p, const double* trans, const double* align,
                       std::string& out) {
    const Corpus& corpus = plan.corpus;
    const std::int64_t l1 = corpus.src_len(p), m = corpus.trg_len(p);
    const double* a = corpus.has_empty_side(p) ? nullptr : align + plan.block_off[p];
    const std::uint32_t* cell = plan.link_cell.data() + plan.link_off[p];
    append_links(
        l1, m,
        [&](std::int64_t i, std::int64_t j) {
            return a[i * m + j] * trans[cell[i * m + j]];
        },
        out);
}

}  // namespace vak::align

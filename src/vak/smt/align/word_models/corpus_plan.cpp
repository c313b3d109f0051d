/*
 * Turns a corpus into a CellPlan, the index that lets training loops work over compact arrays
 * instead of whole tables. It first records each pair's link range and gives every distinct
 * (source length, target length) shape its own block. It then makes two identical passes over all
 * links: the first marks each reachable (s, t) cell in a bitset, and the second turns every link
 * into that cell's rank among the set bits. A last walk over the set bits builds per-row column
 * lists in the same rank order. The two link passes must visit links in the same order, because
 * the link index `k` ties them together.
 */
#include "vak/smt/align/word_models/corpus_plan.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vak::align {

// These pairs contribute no links, no block and no reachable cell to a plan.
std::size_t Corpus::count_empty_side() const {
    std::size_t n = 0;
    for (std::size_t p = 0; p < pairs(); ++p) n += has_empty_side(p) ? 1 : 0;
    return n;
}

namespace {

// Visits every link of every non-empty pair in link order, with the logical
// cell index s * cols + t, calling the checkpoint as the loops do.
template <class Visit>
void for_each_link(const Corpus& corpus, std::int64_t cols, Checkpoint* checkpoint, Visit&& visit) {
    // `since` counts links since the last checkpoint; `k` runs across all pairs, so a pair's first
    // link index equals its `link_off` entry.
    std::int64_t since = 0;
    std::int64_t k = 0;
    for (std::size_t p = 0; p < corpus.pairs(); ++p) {
        if (!corpus.has_empty_side(p)) {
            const std::int32_t* src = corpus.src(p);
            const std::int32_t* trg = corpus.trg(p);
            const std::int64_t l1 = corpus.src_len(p);
            const std::int64_t m = corpus.trg_len(p);
            for (std::int64_t i = 0; i < l1; ++i) {
                // The cell index is the source id times `cols` plus the target id; with cols 10,
                // source 3 and target 7 this gives 37.
                const std::int64_t row = std::int64_t{src[i]} * cols;
                for (std::int64_t j = 0; j < m; ++j) visit(k++, static_cast<std::uint64_t>(row + trg[j]));
            }
            since += l1 * m;
        }
        // The check runs only between pairs, so one long pair can take the count past the limit;
        // `reached` is told how many pairs are done.
        if (checkpoint && since >= kLinksPerCheckpoint) {
            checkpoint->reached(p + 1);
            since = 0;
        }
    }
}

// Set bits of a word, without relying on a POPCNT instruction.
inline std::uint64_t bit_count(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

}  // namespace

std::shared_ptr<const CellPlan> build_cell_plan(Corpus corpus, std::int64_t rows, std::int64_t cols,
                                                Checkpoint* checkpoint) {
    auto plan = std::make_shared<CellPlan>();
    plan->rows = rows;
    plan->cols = cols;
    plan->corpus = std::move(corpus);
    const Corpus& c = plan->corpus;

    // `link_off` is a running sum of link counts; pairs shaped (2,3), empty and (1,4) give 0, 6,
    // 6, 10.
    plan->link_off.assign(c.pairs() + 1, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> lengths;
    for (std::size_t p = 0; p < c.pairs(); ++p) {
        std::int64_t n = 0;
        if (!c.has_empty_side(p)) {
            n = c.src_len(p) * c.trg_len(p);
            lengths.emplace_back(static_cast<std::int32_t>(c.src_len(p)),
                                 static_cast<std::int32_t>(c.trg_len(p)));
        }
        plan->link_off[p + 1] = plan->link_off[p] + n;
    }
    // Sorting and deduplicating leaves one entry per shape; with shapes (1,4) and (2,3) the bases
    // become 0 and 4, and `block_cells` becomes 10.
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    plan->length_pairs = std::move(lengths);
    plan->length_base.resize(plan->length_pairs.size());
    for (std::size_t n = 0; n < plan->length_pairs.size(); ++n) {
        plan->length_base[n] = plan->block_cells;
        plan->block_cells += std::int64_t{plan->length_pairs[n].first} * plan->length_pairs[n].second;
    }
    // Empty pairs keep -1; every other pair's shape is in the list, so `lower_bound` lands on its
    // exact entry.
    plan->block_off.assign(c.pairs(), -1);
    for (std::size_t p = 0; p < c.pairs(); ++p) {
        if (c.has_empty_side(p)) continue;
        const std::pair<std::int32_t, std::int32_t> key(static_cast<std::int32_t>(c.src_len(p)),
                                                        static_cast<std::int32_t>(c.trg_len(p)));
        const auto at = std::lower_bound(plan->length_pairs.begin(), plan->length_pairs.end(), key);
        plan->block_off[p] = plan->length_base[static_cast<std::size_t>(at - plan->length_pairs.begin())];
    }

    // A bit per table cell marks the reachable ones; the rank of a set bit
    // (set bits before it) is the cell's compact index, in (s, t) order.
    const std::uint64_t total_bits = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    // The word count is rounded up, so a last, partly used word holds the remaining bits.
    const std::size_t words = static_cast<std::size_t>((total_bits + 63) / 64);
    std::vector<std::uint64_t> bits(words, 0);
    for_each_link(c, cols, checkpoint,
                  [&](std::int64_t, std::uint64_t idx) { bits[idx >> 6] |= std::uint64_t{1} << (idx & 63); });

    std::uint64_t ncells = 0;
    for (std::size_t w = 0; w < words; ++w) ncells += bit_count(bits[w]);
    // Cell indices are kept as uint32 in `link_cell`, so a count that reaches the type's maximum
    // is refused.
    if (ncells >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("the corpus reaches too many distinct word pairs");
    }

    // The rank of a link's bit among the set bits is its cell index.
    std::vector<std::uint32_t> rank(words + 1, 0);
    // `rank[w]` is the number of set bits in all words before `w`.
    for (std::size_t w = 0; w < words; ++w) rank[w + 1] = rank[w] + static_cast<std::uint32_t>(bit_count(bits[w]));
    plan->link_cell.resize(static_cast<std::size_t>(plan->links()));
    std::uint32_t* link_cell = plan->link_cell.data();
    for_each_link(c, cols, checkpoint, [&](std::int64_t k, std::uint64_t idx) {
        // This keeps the bits below `idx` in its word; for idx 70 that is word 1, bits 0 to 5,
        // added to `rank[1]`.
        const std::uint64_t below = bits[idx >> 6] & ((std::uint64_t{1} << (idx & 63)) - 1);
        link_cell[k] = rank[idx >> 6] + static_cast<std::uint32_t>(bit_count(below));
    });

    plan->row_ptr.assign(static_cast<std::size_t>(rows) + 1, 0);
    plan->cell_col.resize(static_cast<std::size_t>(ncells));
    std::size_t next = 0;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word = bits[w];
        while (word) {
            // The lowest set bit comes first, and the next line clears it, so cells are visited in
            // ascending index order, which is the same order the ranks use.
            const int b = __builtin_ctzll(word);
            word &= word - 1;
            const std::uint64_t idx = (static_cast<std::uint64_t>(w) << 6) + static_cast<std::uint64_t>(b);
            const std::uint64_t s = idx / static_cast<std::uint64_t>(cols);
            plan->cell_col[next++] = static_cast<std::int32_t>(idx - s * static_cast<std::uint64_t>(cols));
            ++plan->row_ptr[s + 1];
        }
    }
    // After this running sum, row s's columns occupy `cell_col[row_ptr[s]]` up to `row_ptr[s+1]`.
    for (std::size_t s = 0; s < static_cast<std::size_t>(rows); ++s) plan->row_ptr[s + 1] += plan->row_ptr[s];
    return plan;
}

}  // namespace vak::align

#include "vak/smt/align/core/corpus_plan.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "vak/smt/align/core/parallel.h"

namespace vak::align {

std::size_t Corpus::count_empty_side() const {
    std::size_t n = 0;
    for (std::size_t p = 0; p < pairs(); ++p) n += has_empty_side(p) ? 1 : 0;
    return n;
}

namespace {

// Pairs per part of the parallel passes over the links, and table rows per
// part of those over the cells.
constexpr std::int64_t kPairsPerPart = 256;
constexpr std::int64_t kRowsPerPart = 64;

// Visits, in parallel parts of pairs, every link of every non-empty pair
// with its index in link order and its logical cell index s * cols + t.
// The checkpoint gets the number of pairs done.
template <class Visit>
void for_each_link(const Corpus& corpus, const std::vector<std::int64_t>& link_off, std::int64_t cols,
                   Checkpoint* checkpoint, Visit&& visit) {
    parallel_parts(static_cast<std::int64_t>(corpus.pairs()), kPairsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (auto p = static_cast<std::size_t>(first); p < static_cast<std::size_t>(last); ++p) {
            if (corpus.has_empty_side(p)) continue;
            const std::int32_t* src = corpus.src(p);
            const std::int32_t* trg = corpus.trg(p);
            const std::int64_t l1 = corpus.src_len(p);
            const std::int64_t m = corpus.trg_len(p);
            std::int64_t k = link_off[p];
            for (std::int64_t i = 0; i < l1; ++i) {
                const std::int64_t row = std::int64_t{src[i]} * cols;
                for (std::int64_t j = 0; j < m; ++j) visit(k++, static_cast<std::uint64_t>(row + trg[j]));
            }
        }
    }, checkpoint);
}

// Set bits of a word, without relying on a POPCNT instruction.
inline std::uint64_t bit_count(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

// 64 cells of the table: which are reachable, and how many reachable cells
// come before them (filled in once all bits are set). The two share a
// cache line, which is all a lookup reads.
struct BitWord {
    std::uint64_t bits;
    std::uint64_t rank;
};

// The index among the set bits of bit idx.
inline std::uint64_t rank_of(const BitWord* words, std::uint64_t idx) {
    const BitWord& word = words[idx >> 6];
    const std::uint64_t below = (idx & 63) ? word.bits & ((std::uint64_t{1} << (idx & 63)) - 1) : 0;
    return word.rank + bit_count(below);
}

}  // namespace

std::shared_ptr<const CellPlan> build_cell_plan(Corpus corpus, std::int64_t rows, std::int64_t cols,
                                                Checkpoint* checkpoint) {
    auto plan = std::make_shared<CellPlan>();
    plan->rows = rows;
    plan->cols = cols;
    plan->corpus = std::move(corpus);
    const Corpus& c = plan->corpus;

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
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    plan->length_pairs = std::move(lengths);
    plan->length_base.resize(plan->length_pairs.size());
    for (std::size_t n = 0; n < plan->length_pairs.size(); ++n) {
        plan->length_base[n] = plan->block_cells;
        plan->block_cells += std::int64_t{plan->length_pairs[n].first} * plan->length_pairs[n].second;
    }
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
    // The bits are set from several threads: a bit not yet set is set by an
    // atomic OR, so no setting is lost.
    const std::uint64_t total_bits = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    const auto words = static_cast<std::int64_t>((total_bits + 63) / 64);
    constexpr std::int64_t kWordsPerPart = std::int64_t{1} << 16;
    // One more word, past the last cell, so that the rank of the bit past
    // the last cell can be read too.
    std::unique_ptr<BitWord[]> bit_words(new BitWord[static_cast<std::size_t>(words) + 1]);
    BitWord* const bits = bit_words.get();
    bits[words] = BitWord{0, 0};
    parallel_parts(words, kWordsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t w = first; w < last; ++w) bits[w] = BitWord{0, 0};
    });
    for_each_link(c, plan->link_off, cols, checkpoint, [&](std::int64_t, std::uint64_t idx) {
        std::uint64_t* word = &bits[idx >> 6].bits;
        const std::uint64_t bit = std::uint64_t{1} << (idx & 63);
        if ((__atomic_load_n(word, __ATOMIC_RELAXED) & bit) == 0) __atomic_fetch_or(word, bit, __ATOMIC_RELAXED);
    });

    // The ranks, by parts: counted in parallel, then made running sums part
    // by part.
    const std::int64_t word_parts = words == 0 ? 0 : (words - 1) / kWordsPerPart + 1;
    std::vector<std::uint64_t> part_total(static_cast<std::size_t>(word_parts) + 1, 0);
    parallel_parts(words, kWordsPerPart, [&](std::int64_t first, std::int64_t last) {
        std::uint64_t sum = 0;
        for (std::int64_t w = first; w < last; ++w) {
            bits[w].rank = sum;
            sum += bit_count(bits[w].bits);
        }
        part_total[static_cast<std::size_t>(first / kWordsPerPart) + 1] = sum;
    });
    for (std::size_t k = 1; k < part_total.size(); ++k) part_total[k] += part_total[k - 1];
    const std::uint64_t ncells = part_total.back();
    if (ncells >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("the corpus reaches too many distinct word pairs");
    }
    parallel_parts(words, kWordsPerPart, [&](std::int64_t first, std::int64_t last) {
        const std::uint64_t base = part_total[static_cast<std::size_t>(first / kWordsPerPart)];
        for (std::int64_t w = first; w < last; ++w) bits[w].rank += base;
    });
    bits[words].rank = ncells;

    // The rank of a link's bit among the set bits is its cell index.
    plan->link_cell.resize(static_cast<std::size_t>(plan->links()));
    std::uint32_t* link_cell = plan->link_cell.data();
    for_each_link(c, plan->link_off, cols, checkpoint, [&](std::int64_t k, std::uint64_t idx) {
        link_cell[k] = static_cast<std::uint32_t>(rank_of(bits, idx));
    });

    // Row s starts at the rank of its first bit; its cells are its set bits.
    plan->row_ptr.assign(static_cast<std::size_t>(rows) + 1, 0);
    plan->cell_col.resize(static_cast<std::size_t>(ncells));
    const auto row_start = [&](std::int64_t s) {
        return rank_of(bits, static_cast<std::uint64_t>(s) * static_cast<std::uint64_t>(cols));
    };
    parallel_parts(rows, kRowsPerPart, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t s = first; s < last; ++s) {
            std::uint64_t next = row_start(s);
            plan->row_ptr[static_cast<std::size_t>(s)] = static_cast<std::int64_t>(next);
            const std::uint64_t begin = static_cast<std::uint64_t>(s) * static_cast<std::uint64_t>(cols);
            const std::uint64_t end = begin + static_cast<std::uint64_t>(cols);
            for (std::uint64_t w = begin >> 6; w <= ((end - 1) >> 6) && begin < end; ++w) {
                std::uint64_t word = bits[w].bits;
                const std::uint64_t word_first = w << 6;
                if (word_first < begin) word &= ~((std::uint64_t{1} << (begin - word_first)) - 1);
                if (end - word_first < 64) word &= (std::uint64_t{1} << (end - word_first)) - 1;
                while (word) {
                    const int b = __builtin_ctzll(word);
                    word &= word - 1;
                    plan->cell_col[next++] = static_cast<std::int32_t>(word_first + static_cast<std::uint64_t>(b) - begin);
                }
            }
        }
    });
    plan->row_ptr[static_cast<std::size_t>(rows)] = static_cast<std::int64_t>(ncells);
    return plan;
}

}  // namespace vak::align

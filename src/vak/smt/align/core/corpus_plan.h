// The sentence pairs of a corpus as flat id arrays, and the cell plan that
// the EM loops walk: for every link (source position, target position) of
// every pair, the index of its (source id, target id) cell among the cells
// the corpus can reach.
//
// Index legend used throughout the alignment code:
//   l   number of real source words of a pair (the empty word not counted)
//   l1  l + 1, the number of source ids of a pair (position 0 = empty word)
//   m   number of target words of a pair
//   i   source position, 0 <= i < l1 (0 is the empty word "__NULL__")
//   j   target position, 0 <= j < m
//   s   source id (row of the translation table), t target id (column)
//
// Plain C++: no Python headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vak::align {

struct Corpus {
    // Ids of all pairs back to back; pair p owns src_ids[src_off[p], src_off[p+1])
    // and trg_ids[trg_off[p], trg_off[p+1]). Ids are already checked against
    // the tables they index (non-negative and in range).
    std::vector<std::int32_t> src_ids;
    std::vector<std::int32_t> trg_ids;
    std::vector<std::int64_t> src_off{0};
    std::vector<std::int64_t> trg_off{0};

    std::size_t pairs() const { return src_off.size() - 1; }
    std::int64_t src_len(std::size_t p) const { return src_off[p + 1] - src_off[p]; }
    std::int64_t trg_len(std::size_t p) const { return trg_off[p + 1] - trg_off[p]; }
    const std::int32_t* src(std::size_t p) const { return src_ids.data() + src_off[p]; }
    const std::int32_t* trg(std::size_t p) const { return trg_ids.data() + trg_off[p]; }

    // A pair without a real source word or without a target word has no
    // alignment to estimate: the EM steps and the entropy mean leave it out.
    bool has_empty_side(std::size_t p) const { return src_len(p) < 2 || trg_len(p) == 0; }
    std::size_t count_empty_side() const;

    bool same_as(const Corpus& other) const {
        return src_ids == other.src_ids && trg_ids == other.trg_ids && src_off == other.src_off &&
               trg_off == other.trg_off;
    }
};

// Called by long loops between pairs, at least every kLinksPerCheckpoint
// links, with the number of pairs finished so far. It may throw to stop the
// loop (an interrupt); what the loop accumulated until then stays.
class Checkpoint {
public:
    virtual ~Checkpoint() = default;
    virtual void reached(std::size_t pairs_done) = 0;
};

inline constexpr std::int64_t kLinksPerCheckpoint = std::int64_t{1} << 19;

// An allocator whose resize leaves new elements uninitialised: the large
// arrays of a plan are written whole, in parallel, right after.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct CellPlan {
    std::int64_t rows = 0;  // translation table shape the plan was built for
    std::int64_t cols = 0;
    Corpus corpus;

    // Links of pair p are link_cell[link_off[p], link_off[p+1]), source
    // position outer and target position inner (index i * m + j); pairs with
    // an empty side have none. Cells are numbered in (source id, target id)
    // order, so the cells of one source word lie together.
    std::vector<std::int64_t> link_off;
    std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>> link_cell;

    // Row s owns the cells [row_ptr[s], row_ptr[s+1]), whose target ids are
    // cell_col.
    std::vector<std::int64_t> row_ptr;
    std::vector<std::int32_t> cell_col;

    // Distinct (l1, m) length pairs of the pairs with no empty side, and for
    // each the start of its l1 x m block of alignment values in a compact
    // array of block_cells values, laid out like the links of a pair
    // (index i * m + j); block_off[p] is pair p's block (-1: none).
    std::vector<std::pair<std::int32_t, std::int32_t>> length_pairs;
    std::vector<std::int64_t> length_base;
    std::vector<std::int64_t> block_off;
    std::int64_t block_cells = 0;

    std::size_t cells() const { return cell_col.size(); }
    std::int64_t links() const { return link_off.empty() ? 0 : link_off.back(); }
};

// Builds the plan of `corpus` for a rows x cols translation table. Every id
// must be in range. Throws std::length_error when the corpus reaches 2^32 or
// more distinct cells.
std::shared_ptr<const CellPlan> build_cell_plan(Corpus corpus, std::int64_t rows, std::int64_t cols,
                                                Checkpoint* checkpoint);

}  // namespace vak::align

// Unit-cost tree edit distance by the forest recursion of Zhang and Shasha,
// evaluated top-down with a memo, exactly as the recursion visits it.
// Plain C++, no Python.
//
// Trees are given by their post-order left ranges: left[k] is the post-order
// index of the leftmost leaf of node k's subtree. A forest is a range
// l..r of post-order indices (empty when r < l). One evaluation
// D(l1, r1, l2, r2):
//   - announces itself to the host (one separator line per evaluation,
//     answered at once or not), after taking one nesting level;
//   - an empty first forest gives r2 - l2 + 1, an empty second r1 - l1 + 1;
//   - a pair in the memo gives the stored value;
//   - otherwise, with r1, r2 the rightmost nodes: the match candidate is the
//     relabel cost (compared first) + D(desc1, desc2) + D(left parts), then
//     the insert candidate D(l1, r1, l2, r2 - 1) + 1 replaces the value when
//     strictly smaller, then the delete candidate D(l1, r1 - 1, l2, r2) + 1;
//     the value is stored in the memo.
// The nesting runs on an explicit stack; the host's level counter decides
// how deep it may go.
//
// Host interface (all return false to stop the search, the host keeping the
// reason):
//   bool level_available();   // may one more level be taken?
//   bool enter_level();       // take one (a computed evaluation)
//   void leave_level();
//   bool line();              // one evaluation started
//   int relabel_cost(std::int32_t node1, std::int32_t node2);  // 0, 1, or -1 to stop
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vak::trees {

// Memo keys: four 16-bit indices in one word while both trees are small
// enough, else two words.
struct SmallForestPair {
    std::uint64_t bits;
    static bool fits(std::size_t nodes1, std::size_t nodes2) { return nodes1 <= 0xFFFF && nodes2 <= 0xFFFF; }
    static SmallForestPair of(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2) {
        return {static_cast<std::uint64_t>(l1) | static_cast<std::uint64_t>(r1) << 16 |
                static_cast<std::uint64_t>(l2) << 32 | static_cast<std::uint64_t>(r2) << 48};
    }
    bool operator==(const SmallForestPair& other) const { return bits == other.bits; }
    std::uint64_t hash() const { return bits * 0x9E3779B97F4A7C15u; }
};

struct LargeForestPair {
    std::uint64_t first;
    std::uint64_t second;
    static LargeForestPair of(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2) {
        return {static_cast<std::uint64_t>(static_cast<std::uint32_t>(l1)) << 32 | static_cast<std::uint32_t>(r1),
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(l2)) << 32 | static_cast<std::uint32_t>(r2)};
    }
    bool operator==(const LargeForestPair& other) const { return first == other.first && second == other.second; }
    std::uint64_t hash() const {
        return (first * 0x9E3779B97F4A7C15u) ^ ((second + 0x632BE59BD9B4E019u) * 0xC2B2AE3D27D4EB4Fu);
    }
};

// Open-addressing map from forest pairs to distances; never shrinks.
// Slots hold the value + 1 so that 0 marks an empty slot.
template <class Key>
class HashedMemo {
public:
    HashedMemo() { resize(1024); }

    std::int64_t find(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2) const {
        return find(Key::of(l1, r1, l2, r2));
    }
    void insert(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2, std::int64_t value) {
        insert(Key::of(l1, r1, l2, r2), value);
    }

    // The stored distance, or -1.
    std::int64_t find(const Key& key) const {
        std::size_t slot = index_of(key);
        while (values_[slot] != 0) {
            if (keys_[slot] == key) return static_cast<std::int64_t>(values_[slot]) - 1;
            slot = (slot + 1) & mask_;
        }
        return -1;
    }

    // Stores a pair known to be absent.
    void insert(const Key& key, std::int64_t value) {
        if (2 * (size_ + 1) > keys_.size()) resize(2 * keys_.size());
        place(key, static_cast<std::uint32_t>(value + 1));
        ++size_;
    }

    std::size_t size() const { return size_; }

private:
    std::size_t index_of(const Key& key) const { return static_cast<std::size_t>(key.hash() >> shift_); }

    void place(const Key& key, std::uint32_t stored) {
        std::size_t slot = index_of(key);
        while (values_[slot] != 0) slot = (slot + 1) & mask_;
        keys_[slot] = key;
        values_[slot] = stored;
    }

    void resize(std::size_t capacity) {
        std::vector<Key> old_keys;
        std::vector<std::uint32_t> old_values;
        old_keys.swap(keys_);
        old_values.swap(values_);
        keys_.assign(capacity, Key{});
        values_.assign(capacity, 0);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (std::size_t k = 0; k < old_keys.size(); ++k) {
            if (old_values[k] != 0) place(old_keys[k], old_values[k]);
        }
    }

    std::vector<Key> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

// Memo in dense blocks, one per pair of leftmost leaves (l1, l2), added to
// one array when the pair is first stored (so the array never exceeds
// cells_bound(), which must stay below 2**32). Every forest l..r the recursion meets ends
// at most at the topmost node whose leftmost leaf is l (its "key root"), so
// block (l1, l2) has a cell for every r1 in l1..top1(l1) and r2 in
// l2..top2(l2). Neighbouring evaluations (insert, delete) land on
// neighbouring cells. Cells hold the value + 1, 0 when absent.
class DenseMemo {
public:
    // Cells of all blocks together, an upper bound of what the memo can take.
    static std::uint64_t cells_bound(const std::vector<std::int32_t>& left1, const std::vector<std::int32_t>& left2) {
        return extent(left1) * extent(left2);
    }

    DenseMemo(const std::vector<std::int32_t>& left1, const std::vector<std::int32_t>& left2)
        : side1_(left1), side2_(left2), offsets_(side1_.roots * side2_.roots, kAbsent) {}

    std::int64_t find(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2) const {
        const std::uint32_t offset = offsets_[side1_.index[l1] * side2_.roots + side2_.index[l2]];
        if (offset == kAbsent) return -1;
        return static_cast<std::int64_t>(cells_[offset + cell(l1, r1, l2, r2)]) - 1;
    }

    void insert(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2, std::int64_t value) {
        std::uint32_t& offset = offsets_[side1_.index[l1] * side2_.roots + side2_.index[l2]];
        if (offset == kAbsent) {
            offset = static_cast<std::uint32_t>(cells_.size());
            cells_.resize(cells_.size() + static_cast<std::size_t>(side1_.top[l1] - l1 + 1) *
                                              static_cast<std::size_t>(side2_.top[l2] - l2 + 1));
        }
        cells_[offset + cell(l1, r1, l2, r2)] = static_cast<std::int32_t>(value + 1);
        ++size_;
    }

    std::size_t size() const { return size_; }

private:
    struct Side {
        explicit Side(const std::vector<std::int32_t>& left) : top(left.size(), -1), index(left.size(), 0) {
            for (std::size_t k = 0; k < left.size(); ++k) top[left[k]] = static_cast<std::int32_t>(k);
            for (std::size_t l = 0; l < left.size(); ++l) {
                if (top[l] >= 0) index[l] = roots++;
            }
        }
        std::vector<std::int32_t> top;    // by leftmost leaf: its key root
        std::vector<std::size_t> index;   // by leftmost leaf: its block row/column
        std::size_t roots = 0;
    };

    static std::uint64_t extent(const std::vector<std::int32_t>& left) {
        std::vector<std::int32_t> top(left.size(), -1);
        for (std::size_t k = 0; k < left.size(); ++k) top[left[k]] = static_cast<std::int32_t>(k);
        std::uint64_t cells = 0;
        for (std::size_t l = 0; l < left.size(); ++l) {
            if (top[l] >= 0) cells += static_cast<std::uint64_t>(top[l]) - l + 1;
        }
        return cells;
    }

    std::size_t cell(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2) const {
        return static_cast<std::size_t>(r1 - l1) * static_cast<std::size_t>(side2_.top[l2] - l2 + 1) +
               static_cast<std::size_t>(r2 - l2);
    }

    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

    Side side1_;
    Side side2_;
    std::vector<std::uint32_t> offsets_;  // by pair of key roots: its block in cells_
    std::vector<std::int32_t> cells_;     // the blocks, one after the other
    std::size_t size_ = 0;
};

template <class Memo, class Host>
class TreeEditSearch {
public:
    TreeEditSearch(const std::vector<std::int32_t>& left1, const std::vector<std::int32_t>& left2, Memo& memo,
                   Host& host)
        : left1_(left1), left2_(left2), memo_(memo), host_(host) {}

    // The distance between the whole trees, or -1 when the host stopped.
    std::int64_t run() {
        const auto n1 = static_cast<std::int32_t>(left1_.size());
        const auto n2 = static_cast<std::int32_t>(left2_.size());
        std::int64_t result = 0;
        int status = evaluate(0, n1 - 1, 0, n2 - 1, &result);
        if (status < 0) return -1;
        bool have_result = status == 0;
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (have_result) {
                if (frame.stage < 2) {
                    frame.value += result;  // the match candidate's two parts
                } else if (result + 1 < frame.value) {
                    frame.value = result + 1;  // insert, then delete
                }
                ++frame.stage;
                have_result = false;
            }
            if (frame.stage == 4) {
                memo_.insert(frame.l1, frame.r1, frame.l2, frame.r2, frame.value);
                result = frame.value;
                stack_.pop_back();
                host_.leave_level();
                have_result = true;
                continue;
            }
            const Frame at = frame;  // evaluate() may move the stack
            switch (at.stage) {
                case 0:
                    status = evaluate(left1_[at.r1], at.r1 - 1, left2_[at.r2], at.r2 - 1, &result);
                    break;
                case 1:
                    status = evaluate(at.l1, left1_[at.r1] - 1, at.l2, left2_[at.r2] - 1, &result);
                    break;
                case 2:
                    status = evaluate(at.l1, at.r1, at.l2, at.r2 - 1, &result);
                    break;
                default:
                    status = evaluate(at.l1, at.r1 - 1, at.l2, at.r2, &result);
                    break;
            }
            if (status < 0) return -1;
            have_result = status == 0;
        }
        return result;
    }

private:
    struct Frame {
        std::int32_t l1, r1, l2, r2;
        std::int32_t stage;  // nested evaluations finished so far
        std::int64_t value;
    };

    // 0 with `*value` when answered at once, 1 when a frame was pushed,
    // -1 when the host stopped.
    int evaluate(std::int32_t l1, std::int32_t r1, std::int32_t l2, std::int32_t r2, std::int64_t* value) {
        if (!host_.level_available() || !host_.line()) return -1;
        if (r1 < l1) {
            *value = r2 - l2 + 1;
            return 0;
        }
        if (r2 < l2) {
            *value = r1 - l1 + 1;
            return 0;
        }
        const std::int64_t stored = memo_.find(l1, r1, l2, r2);
        if (stored >= 0) {
            *value = stored;
            return 0;
        }
        if (!host_.enter_level()) return -1;
        const int cost = host_.relabel_cost(r1, r2);
        if (cost < 0) {
            host_.leave_level();
            return -1;
        }
        stack_.push_back(Frame{l1, r1, l2, r2, 0, cost});
        return 1;
    }

    const std::vector<std::int32_t>& left1_;
    const std::vector<std::int32_t>& left2_;
    Memo& memo_;
    Host& host_;
    std::vector<Frame> stack_;
};

}  // namespace vak::trees

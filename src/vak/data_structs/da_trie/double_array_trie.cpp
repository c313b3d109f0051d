#include "vak/data_structs/da_trie/double_array_trie.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace vak::da_trie {

namespace {

constexpr int64_t kMaxCells = std::numeric_limits<int32_t>::max() - 512;
constexpr std::size_t kMaxTail = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
// Free cells tried as a base before placing a node at the end of the array.
constexpr int kMaxBaseTries = 32;
constexpr int64_t kCellBlock = 256;
// Words of the free-cell bitmap (each with a free cell) that a search by
// address looks at before it places a node at the end, while the array is
// crowded or a search through all of it failed not long ago.
constexpr int64_t kScanWords = 16;
// Zero words after the bitmap: a window of bits may start up to a label's
// span past the array's end.
constexpr std::size_t kBitPadWords = 8;
// Tries larger than this are walked with their scattered cells asked for
// ahead (see Cursor::prefetch_siblings).
constexpr std::size_t kPrefetchBytes = std::size_t(8) << 20;

std::size_t bit_words(int64_t cells) { return static_cast<std::size_t>(cells >> 6) + kBitPadWords; }
std::size_t summary_words(int64_t cells) { return (bit_words(cells) + 63) / 64; }

// The bits of word `word` of the bitmap whose cells lie above `label`: the
// cells where a child with that label can go (a base is at least 1).
uint64_t cells_above(int64_t word, int label) {
    const int64_t shift = label + 1 - word * 64;
    if (shift <= 0) return ~uint64_t(0);
    return shift >= 64 ? 0 : ~uint64_t(0) << shift;
}

template <class T>
T* grow(T* data, std::size_t count) {
    void* grown = std::realloc(data, count * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    return static_cast<T*>(grown);
}

std::size_t varint_size(std::size_t n) {
    std::size_t size = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++size;
    }
    return size;
}

std::size_t write_varint(unsigned char* out, std::size_t n) {
    std::size_t i = 0;
    while (n >= 0x80) {
        out[i++] = static_cast<unsigned char>(n | 0x80);
        n >>= 7;
    }
    out[i++] = static_cast<unsigned char>(n);
    return i;
}

std::size_t read_varint(const unsigned char* in, std::size_t* n) {
    std::size_t value = 0;
    int shift = 0;
    std::size_t i = 0;
    for (;;) {
        unsigned char byte = in[i++];
        value |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) break;
        shift += 7;
    }
    *n = value;
    return i;
}

}  // namespace

DoubleArrayTrie::DoubleArrayTrie() { reset(); }

DoubleArrayTrie::~DoubleArrayTrie() {
    std::free(cells_);
    std::free(free_bits_);
    std::free(free_words_);
    std::free(tail_);
}

void DoubleArrayTrie::reset() {
    // The new buffers come first: when one cannot be had, the trie keeps
    // its keys.
    auto* cells = static_cast<Cell*>(std::malloc(kCellBlock * sizeof(Cell)));
    auto* bits = static_cast<uint64_t*>(std::calloc(bit_words(kCellBlock), sizeof(uint64_t)));
    auto* summary = static_cast<uint64_t*>(std::calloc(summary_words(kCellBlock), sizeof(uint64_t)));
    auto* tail = static_cast<unsigned char*>(std::malloc(64));
    if (cells == nullptr || bits == nullptr || summary == nullptr || tail == nullptr) {
        std::free(cells);
        std::free(bits);
        std::free(summary);
        std::free(tail);
        throw std::bad_alloc();
    }
    std::free(cells_);
    std::free(free_bits_);
    std::free(free_words_);
    std::free(tail_);
    cells_ = cells;
    free_bits_ = bits;
    free_words_ = summary;
    cells_size_ = 0;
    cells_capacity_ = kCellBlock;
    free_head_ = kNoNode;
    free_scan_ = kNoNode;
    free_cells_ = 0;
    scan_word_ = 0;
    erased_ = false;
    ops_since_full_scan_ = 0;
    tail_ = tail;
    tail_capacity_ = 64;
    tail_garbage_ = 0;
    num_keys_ = 0;

    ensure_cells(kCellBlock);
    take_cell(0);
    cells_[0].base = 1;
    cells_[0].check = 0;
    cells_[0].first_byte = 0;
    cells_[0].has_end = 0;
    // Offset 0 of the tail is never a record: leaves hold -(offset) < 0.
    tail_[0] = 0;
    tail_size_ = 1;
}

void DoubleArrayTrie::clear() {
    reset();
    ++changes_;
}

// ------------------------------------------------------------------ cells

void DoubleArrayTrie::reserve_cells(int64_t count) {
    if (count <= cells_capacity_) return;
    if (count > kMaxCells + kCellBlock) throw std::length_error("double-array trie: too many cells");
    int64_t capacity = std::max<int64_t>(cells_capacity_ * 2, count);
    capacity = std::min<int64_t>(capacity, kMaxCells + kCellBlock);
    capacity = (capacity + kCellBlock - 1) / kCellBlock * kCellBlock;
    // The bitmaps first (their new words zero: no free cell there yet); if
    // the cells then cannot grow, longer bitmaps do no harm.
    const std::size_t old_bits = bit_words(cells_capacity_);
    const std::size_t new_bits = bit_words(capacity);
    free_bits_ = grow(free_bits_, new_bits);
    std::memset(free_bits_ + old_bits, 0, (new_bits - old_bits) * sizeof(uint64_t));
    const std::size_t old_summary = summary_words(cells_capacity_);
    const std::size_t new_summary = summary_words(capacity);
    free_words_ = grow(free_words_, new_summary);
    std::memset(free_words_ + old_summary, 0, (new_summary - old_summary) * sizeof(uint64_t));
    cells_ = grow(cells_, static_cast<std::size_t>(capacity));
    cells_capacity_ = capacity;
}

void DoubleArrayTrie::ensure_cells(int64_t count) {
    if (count <= cells_size_) return;
    if (count > kMaxCells) throw std::length_error("double-array trie: too many cells");
    const int64_t new_size = (count + kCellBlock - 1) / kCellBlock * kCellBlock;
    reserve_cells(new_size);
    // Append the new cells to the free list in increasing order.
    for (int64_t i = cells_size_; i < new_size; ++i) {
        const NodeId cell = static_cast<NodeId>(i);
        cells_[cell].first_byte = 0;
        cells_[cell].next_byte = 0;
        cells_[cell].has_end = 0;
        if (free_head_ == kNoNode) {
            free_head_ = cell;
            cells_[cell].base = -cell;
            cells_[cell].check = -cell;
        } else {
            const NodeId last = -cells_[free_head_].base;
            cells_[cell].base = -last;
            cells_[cell].check = -free_head_;
            cells_[last].check = -cell;
            cells_[free_head_].base = -cell;
        }
    }
    // Sizes are whole blocks, so whole words of the bitmap.
    for (int64_t word = cells_size_ >> 6; word < new_size >> 6; ++word) {
        free_bits_[word] = ~uint64_t(0);
        free_words_[word >> 6] |= uint64_t(1) << (word & 63);
    }
    free_cells_ += new_size - cells_size_;
    cells_size_ = new_size;
}

void DoubleArrayTrie::take_cell(NodeId cell) {
    const NodeId next = -cells_[cell].check;
    const NodeId prev = -cells_[cell].base;
    if (next == cell) {
        free_head_ = kNoNode;
        free_scan_ = kNoNode;
    } else {
        if (free_scan_ == cell) free_scan_ = next;
        cells_[prev].check = -next;
        cells_[next].base = -prev;
        if (free_head_ == cell) free_head_ = next;
    }
    uint64_t& word = free_bits_[cell >> 6];
    word &= ~(uint64_t(1) << (cell & 63));
    if (word == 0) free_words_[cell >> 12] &= ~(uint64_t(1) << ((cell >> 6) & 63));
    --free_cells_;
    ++ops_since_full_scan_;
}

void DoubleArrayTrie::free_cell(NodeId cell) {
    if (free_head_ == kNoNode) {
        cells_[cell].base = -cell;
        cells_[cell].check = -cell;
    } else {
        const NodeId last = -cells_[free_head_].base;
        cells_[cell].base = -last;
        cells_[cell].check = -free_head_;
        cells_[last].check = -cell;
        cells_[free_head_].base = -cell;
    }
    free_head_ = cell;
    free_bits_[cell >> 6] |= uint64_t(1) << (cell & 63);
    free_words_[cell >> 12] |= uint64_t(1) << ((cell >> 6) & 63);
    ++free_cells_;
    ++ops_since_full_scan_;
}

uint64_t DoubleArrayTrie::free_bits_at(int64_t first) const {
    const int64_t word = first >> 6;
    const int shift = static_cast<int>(first & 63);
    const uint64_t low = free_bits_[word] >> shift;
    return shift == 0 ? low : low | (free_bits_[word + 1] << (64 - shift));
}

int64_t DoubleArrayTrie::next_free_word(int64_t word, int64_t end) const {
    while (word < end) {
        const uint64_t summary = free_words_[word >> 6] & (~uint64_t(0) << (word & 63));
        if (summary != 0) {
            const int64_t found = (word & ~int64_t(63)) + __builtin_ctzll(summary);
            return found < end ? found : -1;
        }
        word = (word | 63) + 1;
    }
    return -1;
}

NodeId DoubleArrayTrie::find_single_base(int label) {
    const int64_t words = cells_size_ >> 6;
    if (free_cells_ > 0) {
        // Next fit: from the last search to the end, then from the start.
        const int64_t ranges[2][2] = {{scan_word_, words}, {0, scan_word_}};
        for (const auto& range : ranges) {
            for (int64_t word = next_free_word(range[0], range[1]); word >= 0;
                 word = next_free_word(word + 1, range[1])) {
                const uint64_t bits = free_bits_[word] & cells_above(word, label);
                if (bits != 0) {
                    scan_word_ = word;
                    return static_cast<NodeId>(word * 64 + __builtin_ctzll(bits) - label);
                }
            }
        }
    }
    return static_cast<NodeId>(std::max<int64_t>(1, cells_size_ - label));
}

NodeId DoubleArrayTrie::search_words(const int* labels, int count, int64_t word, int64_t end, int64_t* budget,
                                     int64_t* stop) const {
    for (word = next_free_word(word, end); word >= 0 && *budget > 0; word = next_free_word(word + 1, end)) {
        --*budget;
        *stop = word + 1;
        // Bit i: the base that puts the first label at cell word * 64 + i.
        const int64_t first = word * 64;
        uint64_t bases = free_bits_[word] & cells_above(word, labels[0]);
        for (int i = 1; i < count && bases != 0; ++i) bases &= free_bits_at(first + labels[i] - labels[0]);
        if (bases != 0) return static_cast<NodeId>(first + __builtin_ctzll(bases) - labels[0]);
    }
    return kNoNode;
}

NodeId DoubleArrayTrie::base_at_end(const int* labels, int count) const {
    // Bases from the first one whose last child lies past the end up to the
    // one whose children all do (always fits).
    const int64_t last = cells_size_ - labels[0];
    if (last < 1) return 1;
    int64_t base = std::max<int64_t>(1, cells_size_ - labels[count - 1]);
    for (; base <= last; base += 64) {
        uint64_t bases = ~uint64_t(0);
        for (int i = 0; i < count && bases != 0; ++i) {
            const int64_t first = base + labels[i];
            uint64_t bits = free_bits_at(first);
            // Cells past the end count as free.
            if (first >= cells_size_) {
                bits = ~uint64_t(0);
            } else if (first + 64 > cells_size_) {
                bits |= ~uint64_t(0) << (cells_size_ - first);
            }
            bases &= bits;
        }
        if (bases != 0) return static_cast<NodeId>(std::min(last, base + __builtin_ctzll(bases)));
    }
    return static_cast<NodeId>(last);
}

// While no key was erased: a bounded search round the free list, then the
// end of the array.
NodeId DoubleArrayTrie::find_base_next_fit(const int* labels, int count) {
    // Candidates must leave every cell inside the array free; one that
    // reaches past the end is remembered by how far the array would grow.
    int64_t best_base = -1;
    int64_t best_growth = std::numeric_limits<int64_t>::max();
    auto try_base = [&](int64_t base) {
        if (base < 1) return false;
        for (int i = 0; i < count; ++i) {
            const int64_t cell = base + labels[i];
            if (cell < cells_size_ && cells_[cell].check >= 0) return false;
        }
        const int64_t growth = base + labels[count - 1] + 1 - cells_size_;
        if (growth <= 0) return true;
        if (growth < best_growth) {
            best_growth = growth;
            best_base = base;
        }
        return false;
    };
    // Next-fit: the scan goes on round the free list from where the last
    // one stopped, so candidates that failed are not tried again and again;
    // then the cells added last (the list's end, next to the array's end).
    if (free_head_ != kNoNode) {
        NodeId cell = free_scan_ != kNoNode ? free_scan_ : free_head_;
        for (int tries = 0; tries < kMaxBaseTries; ++tries) {
            if (try_base(int64_t(cell) - labels[0])) {
                free_scan_ = cell;
                return static_cast<NodeId>(int64_t(cell) - labels[0]);
            }
            cell = -cells_[cell].check;
        }
        free_scan_ = cell;
        cell = -cells_[free_head_].base;
        for (int tries = 0; tries < kMaxBaseTries; ++tries) {
            if (try_base(int64_t(cell) - labels[0])) return static_cast<NodeId>(int64_t(cell) - labels[0]);
            cell = -cells_[cell].base;
            if (cell == free_head_) break;
        }
    }
    if (best_base < 0) best_base = std::max<int64_t>(1, cells_size_ - labels[0]);
    if (best_base + labels[count - 1] >= kMaxCells) throw std::length_error("double-array trie: too many cells");
    return static_cast<NodeId>(best_base);
}

NodeId DoubleArrayTrie::find_base(const int* labels, int count) {
    return erased_ ? find_base_by_address(labels, count) : find_base_next_fit(labels, count);
}

// After erasures: a node goes to the free cells by address, the first that
// fit from where the last search stopped, so the array fills from one end
// and keeps its free stretches for nodes with many children. While the
// array is roomy the whole of it is searched before it grows.
NodeId DoubleArrayTrie::find_base_by_address(const int* labels, int count) {
    if (count == 1) return find_single_base(labels[0]);
    const int64_t words = cells_size_ >> 6;
    // A search through the whole array costs a step per word of it: after
    // one that failed, the next waits until as many cells changed.
    const bool thorough = roomy() && ops_since_full_scan_ >= words;
    int64_t budget = thorough ? words + 1 : kScanWords;
    int64_t stop = scan_word_;
    NodeId base = search_words(labels, count, scan_word_, words, &budget, &stop);
    if (base == kNoNode && budget > 0) {
        stop = 0;
        base = search_words(labels, count, 0, scan_word_, &budget, &stop);
    }
    if (base != kNoNode) {
        scan_word_ = (int64_t(base) + labels[0]) >> 6;
        return base;
    }
    if (thorough) ops_since_full_scan_ = 0;
    // Next fit: the next search starts after the words seen.
    scan_word_ = stop < words ? stop : 0;
    base = base_at_end(labels, count);
    if (int64_t(base) + labels[count - 1] >= kMaxCells) throw std::length_error("double-array trie: too many cells");
    return base;
}

bool DoubleArrayTrie::has_byte_child(NodeId node) const {
    return is_child(int64_t(cells_[node].base) + 1 + cells_[node].first_byte, node);
}

NodeId DoubleArrayTrie::first_child(NodeId node) const {
    const int64_t base = cells_[node].base;
    if (base < 1) return kNoNode;
    if (cells_[node].has_end) return static_cast<NodeId>(base);
    const int64_t cell = base + 1 + cells_[node].first_byte;
    return is_child(cell, node) ? static_cast<NodeId>(cell) : kNoNode;
}

NodeId DoubleArrayTrie::next_sibling(NodeId parent, NodeId child) const {
    const int64_t base = cells_[parent].base;
    const int64_t label = child - base;
    if (label == kEnd) {
        return has_byte_child(parent) ? static_cast<NodeId>(base + 1 + cells_[parent].first_byte) : kNoNode;
    }
    const unsigned char byte = static_cast<unsigned char>(label - 1);
    const unsigned char next = cells_[child].next_byte;
    return next == byte ? kNoNode : static_cast<NodeId>(base + 1 + next);
}

void DoubleArrayTrie::link_child(NodeId parent, NodeId child, int label) {
    if (label == kEnd) {
        cells_[parent].has_end = 1;
        return;
    }
    const unsigned char byte = static_cast<unsigned char>(label - 1);
    const int64_t base = cells_[parent].base;
    const int64_t first = base + 1 + cells_[parent].first_byte;
    // A stale first_byte equal to `byte` can only mean there was no byte child.
    if (first == child || !is_child(first, parent)) {
        cells_[parent].first_byte = byte;
        cells_[child].next_byte = byte;
        return;
    }
    if (byte < cells_[parent].first_byte) {
        cells_[child].next_byte = cells_[parent].first_byte;
        cells_[parent].first_byte = byte;
        return;
    }
    // The child before it: a few cells below, in a node with many children
    // (adjacent cells, no walk along the list); else found along the list.
    for (int64_t below = child - 1, stop = std::max<int64_t>(first, child - 8); below >= stop; --below) {
        if (cells_[below].check != parent) continue;
        const unsigned char own = static_cast<unsigned char>(below - base - 1);
        const unsigned char next = cells_[below].next_byte;
        cells_[child].next_byte = next == own ? byte : next;
        cells_[below].next_byte = byte;
        return;
    }
    int64_t cell = first;
    for (;;) {
        const unsigned char own = static_cast<unsigned char>(cell - base - 1);
        const unsigned char next = cells_[cell].next_byte;
        if (next == own || next > byte) {
            cells_[child].next_byte = next == own ? byte : next;
            cells_[cell].next_byte = byte;
            return;
        }
        cell = base + 1 + next;
    }
}

void DoubleArrayTrie::unlink_child(NodeId parent, NodeId child) {
    const int64_t base = cells_[parent].base;
    const int64_t label = child - base;
    if (label == kEnd) {
        cells_[parent].has_end = 0;
        return;
    }
    const unsigned char byte = static_cast<unsigned char>(label - 1);
    const bool last = cells_[child].next_byte == byte;
    if (cells_[parent].first_byte == byte) {
        if (!last) cells_[parent].first_byte = cells_[child].next_byte;
        return;
    }
    int64_t cell = base + 1 + cells_[parent].first_byte;
    while (cells_[cell].next_byte != byte) cell = base + 1 + cells_[cell].next_byte;
    cells_[cell].next_byte = last ? static_cast<unsigned char>(cell - base - 1) : cells_[child].next_byte;
}

int DoubleArrayTrie::merge_label(const int* labels, int count, int label, int* merged) {
    int n = 0;
    bool placed = false;
    for (int i = 0; i < count; ++i) {
        if (!placed && label < labels[i]) {
            merged[n++] = label;
            placed = true;
        }
        merged[n++] = labels[i];
    }
    if (!placed) merged[n++] = label;
    return n;
}

int DoubleArrayTrie::child_labels(NodeId node, int* labels) const {
    const int64_t base = cells_[node].base;
    int count = 0;
    for (NodeId c = first_child(node); c != kNoNode; c = next_sibling(node, c)) {
        labels[count++] = static_cast<int>(c - base);
    }
    return count;
}

void DoubleArrayTrie::move_children(NodeId node, const int* labels, int count, NodeId new_base) {
    const int64_t base = cells_[node].base;
    ensure_cells(int64_t(new_base) + labels[count - 1] + 1);
    NodeId grandchildren[257];
    for (int i = 0; i < count; ++i) {
        const NodeId old_cell = static_cast<NodeId>(base + labels[i]);
        const NodeId new_cell = static_cast<NodeId>(new_base + labels[i]);
        take_cell(new_cell);
        cells_[new_cell] = cells_[old_cell];
        if (cells_[old_cell].base >= 1) {
            int moved = 0;
            for (NodeId g = first_child(old_cell); g != kNoNode; g = next_sibling(old_cell, g)) {
                grandchildren[moved++] = g;
            }
            for (int j = 0; j < moved; ++j) cells_[grandchildren[j]].check = new_cell;
        }
        free_cell(old_cell);
    }
    cells_[node].base = new_base;
}

NodeId DoubleArrayTrie::add_child(NodeId parent, int label) {
    int64_t base = cells_[parent].base;
    if (base < 1) {
        base = find_base(&label, 1);
        ensure_cells(base + label + 1);
        cells_[parent].base = static_cast<int32_t>(base);
    } else {
        const int64_t cell = base + label;
        if (cell < cells_size_ && cells_[cell].check >= 0) {
            // Collision with a child of `owner`: move whichever of the two
            // nodes has fewer children (the published double-array rule),
            // unless that would move `parent` itself.
            const NodeId owner = cells_[cell].check;
            int labels[258];
            int count = 0;
            int owner_labels[258];
            int owner_count = 0;
            if (owner == cells_[parent].check) {
                count = child_labels(parent, labels);
                owner_count = 258;
            } else {
                // The children of both, read side by side until one of the
                // lists ends: only the shorter one is read to its end.
                const int64_t parent_base = cells_[parent].base;
                const int64_t owner_base = cells_[owner].base;
                NodeId a = first_child(parent);
                NodeId b = first_child(owner);
                for (;;) {
                    if (b == kNoNode) break;  // owner_count <= count: the owner moves
                    if (a == kNoNode) {       // fewer children here: the parent moves
                        owner_count = 258;
                        break;
                    }
                    labels[count++] = static_cast<int>(a - parent_base);
                    owner_labels[owner_count++] = static_cast<int>(b - owner_base);
                    a = next_sibling(parent, a);
                    b = next_sibling(owner, b);
                }
            }
            if (owner_count <= count) {
                move_children(owner, owner_labels, owner_count, find_base(owner_labels, owner_count));
            } else {
                int with_new[258];
                const int n = merge_label(labels, count, label, with_new);
                const NodeId new_base = find_base(with_new, n);
                ensure_cells(int64_t(new_base) + with_new[n - 1] + 1);
                move_children(parent, labels, count, new_base);
                base = new_base;
            }
        } else if (cell >= cells_size_ && erased_ && roomy()) {
            // Past the end of an array that has room inside: the children
            // move in rather than make the array longer (after churn, a node
            // placed near the end would otherwise grow it round after round).
            int labels[258];
            const int count = child_labels(parent, labels);
            int with_new[258];
            const int n = merge_label(labels, count, label, with_new);
            const NodeId new_base = find_base(with_new, n);
            if (int64_t(new_base) + with_new[n - 1] < cells_size_) {
                if (count > 0) {
                    move_children(parent, labels, count, new_base);
                } else {
                    cells_[parent].base = new_base;
                }
                base = new_base;
            } else {
                ensure_cells(cell + 1);
            }
        } else {
            ensure_cells(cell + 1);
        }
    }
    const NodeId child = static_cast<NodeId>(base + label);
    take_cell(child);
    cells_[child].check = parent;
    cells_[child].base = 0;
    cells_[child].has_end = 0;
    link_child(parent, child, label);
    return child;
}

// ------------------------------------------------------------------ tail

std::size_t DoubleArrayTrie::tail_record(std::string_view suffix, Value value) {
    const std::size_t size = varint_size(suffix.size()) + suffix.size() + sizeof(Value);
    if (tail_size_ + size > kMaxTail) throw std::length_error("double-array trie: tail too large");
    if (tail_size_ + size > tail_capacity_) {
        std::size_t capacity = std::max(tail_capacity_ * 2, tail_size_ + size);
        tail_ = grow(tail_, capacity);
        tail_capacity_ = capacity;
    }
    const std::size_t offset = tail_size_;
    unsigned char* out = tail_ + offset;
    out += write_varint(out, suffix.size());
    if (!suffix.empty()) std::memcpy(out, suffix.data(), suffix.size());
    out += suffix.size();
    std::memcpy(out, &value, sizeof(Value));
    tail_size_ += size;
    return offset;
}

void DoubleArrayTrie::tail_suffix(int64_t offset, const unsigned char** data, std::size_t* length) const {
    const unsigned char* in = tail_ + offset;
    in += read_varint(in, length);
    *data = in;
}

std::size_t DoubleArrayTrie::tail_value_offset(int64_t offset) const {
    std::size_t length = 0;
    const std::size_t header = read_varint(tail_ + offset, &length);
    return static_cast<std::size_t>(offset) + header + length;
}

std::size_t DoubleArrayTrie::tail_record_size(int64_t offset) const {
    return tail_value_offset(offset) + sizeof(Value) - static_cast<std::size_t>(offset);
}

void DoubleArrayTrie::rewrite_tail(int64_t offset, std::string_view suffix, Value value) {
    const std::size_t old_size = tail_record_size(offset);
    unsigned char* out = tail_ + offset;
    out += write_varint(out, suffix.size());
    if (!suffix.empty()) std::memmove(out, suffix.data(), suffix.size());
    out += suffix.size();
    std::memcpy(out, &value, sizeof(Value));
    const std::size_t new_size = static_cast<std::size_t>(out + sizeof(Value) - (tail_ + offset));
    tail_garbage_ += old_size - new_size;
}

void DoubleArrayTrie::compact_tail() {
    const std::size_t live = tail_size_ - tail_garbage_;
    std::size_t capacity = std::max<std::size_t>(64, live + live / 4);
    unsigned char* fresh = grow<unsigned char>(nullptr, capacity);
    fresh[0] = 0;
    std::size_t size = 1;
    for (int64_t cell = 1; cell < cells_size_; ++cell) {
        Cell& c = cells_[cell];
        if (c.check < 0 || c.base >= 0) continue;
        const int64_t offset = -int64_t(c.base);
        const std::size_t record = tail_record_size(offset);
        std::memcpy(fresh + size, tail_ + offset, record);
        c.base = -static_cast<int32_t>(size);
        size += record;
    }
    std::free(tail_);
    tail_ = fresh;
    tail_size_ = size;
    tail_capacity_ = capacity;
    tail_garbage_ = 0;
}

// ------------------------------------------------------------------ writing

NodeId DoubleArrayTrie::make_leaf(NodeId parent, int label, std::string_view suffix, Value value) {
    const std::size_t offset = tail_record(suffix, value);
    NodeId leaf = kNoNode;
    try {
        // Changes no cell when it throws (it makes room before it moves anything).
        leaf = add_child(parent, label);
    } catch (...) {
        tail_size_ = offset;  // the record just written is the tail's last
        throw;
    }
    cells_[leaf].base = -static_cast<int32_t>(offset);
    return leaf;
}

NodeId DoubleArrayTrie::insert_node(std::string_view key, Value value, bool* inserted) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    const std::size_t n = key.size();
    NodeId node = 0;
    std::size_t i = 0;
    for (;;) {
        const int label = i == n ? kEnd : label_of(bytes[i]);
        const int64_t cell = int64_t(cells_[node].base) + label;
        if (!is_child(cell, node)) {
            const std::string_view rest = i == n ? std::string_view() : key.substr(i + 1);
            // Reserve the tail first: a failing allocation leaves the cells as they were.
            const NodeId leaf = make_leaf(node, label, rest, value);
            ++num_keys_;
            ++changes_;
            *inserted = true;
            return leaf;
        }
        const NodeId child = static_cast<NodeId>(cell);
        if (label == kEnd) {
            *inserted = false;
            return child;
        }
        const int32_t child_base = cells_[child].base;
        if (child_base >= 0) {
            node = child;
            ++i;
            continue;
        }
        // A leaf: the rest of the key against its tail suffix.
        const int64_t offset = -int64_t(child_base);
        const unsigned char* tail_data = nullptr;
        std::size_t tail_length = 0;
        tail_suffix(offset, &tail_data, &tail_length);
        const std::string_view rest = key.substr(i + 1);
        if (tail_length == rest.size() && std::memcmp(tail_data, rest.data(), tail_length) == 0) {
            *inserted = false;
            return child;
        }
        // Split: the common part of both suffixes becomes a chain of
        // internal nodes ending in a node with the two leaves.
        const std::string old_suffix(reinterpret_cast<const char*>(tail_data), tail_length);
        Value old_value;
        std::memcpy(&old_value, tail_ + tail_value_offset(offset), sizeof(Value));
        std::size_t common = 0;
        const std::size_t limit = std::min(old_suffix.size(), rest.size());
        while (common < limit && old_suffix[common] == rest[common]) ++common;
        // The shared prefix becomes one cell per byte.
        const std::size_t shared = i + 1 + common;
        if (shared > kMaxSharedPrefix) {
            throw std::length_error("double-array trie: the key shares " + std::to_string(shared) +
                                    " bytes with a stored key; keys may share at most " +
                                    std::to_string(kMaxSharedPrefix));
        }
        // Everything that can fail comes before the first cell changes: the
        // new key's tail record and room for the new cells. The chain takes
        // a free cell per node (a new block when there is none); the node at
        // its end gets its two children at a base that may lie up to a
        // label's span past the end.
        const std::size_t new_offset = tail_record(
            common < rest.size() ? rest.substr(common + 1) : std::string_view(), value);
        try {
            reserve_cells(cells_size_ + int64_t(common) + 2 + 4 * kCellBlock + 258);
        } catch (...) {
            // The record just written is the tail's last: a failed insert
            // leaves no unreachable record behind.
            tail_size_ = new_offset;
            throw;
        }
        cells_[child].base = 0;
        NodeId chain = child;
        for (std::size_t j = 0; j < common; ++j) {
            chain = add_child(chain, label_of(static_cast<unsigned char>(old_suffix[j])));
        }
        const int old_label = common < old_suffix.size()
                                  ? label_of(static_cast<unsigned char>(old_suffix[common]))
                                  : kEnd;
        const int new_label = common < rest.size() ? label_of(static_cast<unsigned char>(rest[common])) : kEnd;
        const NodeId old_leaf = add_child(chain, old_label);
        rewrite_tail(offset,
                     common < old_suffix.size() ? std::string_view(old_suffix).substr(common + 1)
                                                : std::string_view(),
                     old_value);
        cells_[old_leaf].base = -static_cast<int32_t>(offset);
        const NodeId new_leaf = add_child(chain, new_label);
        cells_[new_leaf].base = -static_cast<int32_t>(new_offset);
        ++num_keys_;
        ++changes_;
        *inserted = true;
        return new_leaf;
    }
}

bool DoubleArrayTrie::insert(std::string_view key, Value value) {
    bool inserted = false;
    const NodeId leaf = insert_node(key, value, &inserted);
    if (!inserted) set_value(leaf, value);
    return inserted;
}

bool DoubleArrayTrie::insert_if_absent(std::string_view key, Value value, Value* existing) {
    bool inserted = false;
    const NodeId leaf = insert_node(key, value, &inserted);
    if (!inserted && existing != nullptr) *existing = value_of(leaf);
    return inserted;
}

void DoubleArrayTrie::set_value(NodeId node, Value value) {
    const int64_t offset = -int64_t(cells_[node].base);
    std::memcpy(tail_ + tail_value_offset(offset), &value, sizeof(Value));
}

bool DoubleArrayTrie::erase(std::string_view key, Value* old_value) {
    const NodeId leaf = find_node(key);
    if (leaf == kNoNode) return false;
    if (old_value != nullptr) *old_value = value_of(leaf);
    erased_ = true;
    tail_garbage_ += tail_record_size(-int64_t(cells_[leaf].base));
    NodeId parent = cells_[leaf].check;
    unlink_child(parent, leaf);
    free_cell(leaf);
    // Internal nodes left without children go too (the root stays).
    while (parent != 0 && first_child(parent) == kNoNode) {
        const NodeId up = cells_[parent].check;
        unlink_child(up, parent);
        free_cell(parent);
        parent = up;
    }
    --num_keys_;
    ++changes_;
    if (tail_garbage_ > 4096 && tail_garbage_ * 2 > tail_size_) {
        // Compacting saves memory; without memory for the new buffer the
        // erased records just stay until a later erase.
        try {
            compact_tail();
        } catch (const std::bad_alloc&) {
        }
    }
    return true;
}

// ------------------------------------------------------------------ reading

NodeId DoubleArrayTrie::find_node(std::string_view key) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    const std::size_t n = key.size();
    const Cell* cells = cells_;
    NodeId node = 0;
    for (std::size_t i = 0;; ++i) {
        const int64_t base = cells[node].base;
        if (i == n) return is_child(base, node) ? static_cast<NodeId>(base) : kNoNode;
        const int64_t cell = base + 1 + bytes[i];
        if (cell >= cells_size_ || cells[cell].check != node) return kNoNode;
        const int32_t child_base = cells[cell].base;
        if (child_base < 0) {
            const unsigned char* tail_data = nullptr;
            std::size_t tail_length = 0;
            tail_suffix(-int64_t(child_base), &tail_data, &tail_length);
            if (tail_length != n - i - 1) return kNoNode;
            if (tail_length != 0 && std::memcmp(tail_data, bytes + i + 1, tail_length) != 0) return kNoNode;
            return static_cast<NodeId>(cell);
        }
        node = static_cast<NodeId>(cell);
    }
}

bool DoubleArrayTrie::find(std::string_view key, Value* value) const {
    const NodeId leaf = find_node(key);
    if (leaf == kNoNode) return false;
    *value = value_of(leaf);
    return true;
}

bool DoubleArrayTrie::is_leaf(NodeId node) const {
    return node > 0 && node < cells_size_ && cells_[node].check >= 0 && cells_[node].base < 0;
}

Value DoubleArrayTrie::value_of(NodeId node) const {
    Value value;
    std::memcpy(&value, tail_ + tail_value_offset(-int64_t(cells_[node].base)), sizeof(Value));
    return value;
}

void DoubleArrayTrie::key_of(NodeId node, std::string* out) const {
    out->clear();
    for (NodeId cell = node; cell != 0;) {
        const NodeId parent = cells_[cell].check;
        const int64_t label = cell - int64_t(cells_[parent].base);
        if (label != kEnd) out->push_back(static_cast<char>(label - 1));
        cell = parent;
    }
    std::reverse(out->begin(), out->end());
    const unsigned char* tail_data = nullptr;
    std::size_t tail_length = 0;
    tail_suffix(-int64_t(cells_[node].base), &tail_data, &tail_length);
    out->append(reinterpret_cast<const char*>(tail_data), tail_length);
}

std::size_t DoubleArrayTrie::key_length(NodeId node) const {
    std::size_t length = 0;
    for (NodeId cell = node; cell != 0;) {
        const NodeId parent = cells_[cell].check;
        if (cell - int64_t(cells_[parent].base) != kEnd) ++length;
        cell = parent;
    }
    const unsigned char* tail_data = nullptr;
    std::size_t tail_length = 0;
    tail_suffix(-int64_t(cells_[node].base), &tail_data, &tail_length);
    return length + tail_length;
}

bool DoubleArrayTrie::key_of_track(int64_t node, uint64_t length, std::string* out) const {
    if (node <= 0 || node >= cells_size_) return false;
    if (!is_leaf(static_cast<NodeId>(node))) return false;
    if (key_length(static_cast<NodeId>(node)) != length) return false;
    key_of(static_cast<NodeId>(node), out);
    return true;
}

std::size_t DoubleArrayTrie::memory_bytes() const {
    // The cells with their bits in the bitmap (and its summary), and the tail.
    return static_cast<std::size_t>(cells_size_) * sizeof(Cell) + static_cast<std::size_t>(cells_size_ / 8) +
           summary_words(cells_size_) * sizeof(uint64_t) + tail_size_;
}

// ------------------------------------------------------------------ cursor

DoubleArrayTrie::Cursor DoubleArrayTrie::enumerate(std::string_view prefix) const {
    Cursor cursor;
    cursor.trie_ = this;
    cursor.changes_ = changes_;
    // A trie that fits in the caches gains nothing from reading ahead.
    cursor.prefetch_ = memory_bytes() > kPrefetchBytes;
    cursor.key_.assign(prefix.data(), prefix.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(prefix.data());
    NodeId node = 0;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const int64_t cell = int64_t(cells_[node].base) + 1 + bytes[i];
        if (!is_child(cell, node)) {
            cursor.state_ = 2;
            return cursor;
        }
        const int32_t child_base = cells_[cell].base;
        if (child_base < 0) {
            // The prefix ends inside this leaf's tail, or the leaf does not match.
            const unsigned char* tail_data = nullptr;
            std::size_t tail_length = 0;
            tail_suffix(-int64_t(child_base), &tail_data, &tail_length);
            const std::size_t rest = prefix.size() - i - 1;
            if (tail_length >= rest && std::memcmp(tail_data, bytes + i + 1, rest) == 0) {
                cursor.single_ = static_cast<NodeId>(cell);
            } else {
                cursor.state_ = 2;
            }
            return cursor;
        }
        node = static_cast<NodeId>(cell);
    }
    cursor.start_ = node;
    return cursor;
}

namespace {

// A hint that `address` is read soon. On x86 it is an asm statement: the
// compiler takes a function made of __builtin_prefetch calls alone for one
// without effects and drops the calls of it.
inline void prefetch(const void* address) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace

NodeId DoubleArrayTrie::Cursor::prefetch_siblings(NodeId parent, NodeId cell, int count) const {
    // What the next siblings lead to: the children of an inner one, the
    // tail record of a leaf. Their cells sit next to `cell`, so reading them
    // is cheap; what they point to is scattered and is asked for early.
    const DoubleArrayTrie& t = *trie_;
    for (int i = 0; i < count; ++i) {
        cell = t.next_sibling(parent, cell);
        if (cell == kNoNode) return kNoNode;
        const int32_t base = t.cells_[cell].base;
        if (base < 0) {
            prefetch(t.tail_ - int64_t(base));
        } else {
            prefetch(t.cells_ + base + (t.cells_[cell].has_end ? 0 : 1 + t.cells_[cell].first_byte));
        }
    }
    return cell;
}

void DoubleArrayTrie::Cursor::descend_from(NodeId cell, NodeId ahead) {
    const DoubleArrayTrie& t = *trie_;
    for (;;) {
        const NodeId parent = path_.empty() ? start_ : path_.back();
        path_.push_back(cell);
        if (prefetch_) ahead_.push_back(ahead);
        const int64_t label = cell - int64_t(t.cells_[parent].base);
        if (label != kEnd) key_.push_back(static_cast<char>(label - 1));
        if (t.cells_[cell].base < 0) {
            path_bytes_ = key_.size();
            node_ = cell;
            return;
        }
        const NodeId child = t.first_child(cell);
        ahead = prefetch_ ? prefetch_siblings(cell, child, kPrefetchAhead) : kNoNode;
        cell = child;
    }
}

bool DoubleArrayTrie::Cursor::step() {
    if (state_ == 2) return false;
    if (state_ == 0) {
        state_ = 1;
        const NodeId first = trie_->first_child(start_);
        if (first == kNoNode) {
            state_ = 2;
            return false;
        }
        descend_from(first, prefetch_ ? prefetch_siblings(start_, first, kPrefetchAhead) : kNoNode);
        return true;
    }
    key_.resize(path_bytes_);
    while (!path_.empty()) {
        const NodeId cell = path_.back();
        path_.pop_back();
        NodeId ahead = kNoNode;
        if (prefetch_) {
            ahead = ahead_.back();
            ahead_.pop_back();
        }
        const NodeId parent = path_.empty() ? start_ : path_.back();
        if (cell - int64_t(trie_->cells_[parent].base) != kEnd) key_.pop_back();
        const NodeId sibling = trie_->next_sibling(parent, cell);
        if (sibling != kNoNode) {
            // The siblings up to `ahead` were asked for already: one more.
            descend_from(sibling, ahead == kNoNode ? kNoNode : prefetch_siblings(parent, ahead, 1));
            return true;
        }
    }
    state_ = 2;
    node_ = kNoNode;
    return false;
}

bool DoubleArrayTrie::Cursor::next() {
    if (state_ == 2) return false;
    if (trie_->changes_ != changes_) throw TrieChangedError();
    if (single_ != kNoNode) {
        if (state_ == 0) {
            state_ = 1;
            node_ = single_;
            trie_->key_of(single_, &key_);
            return true;
        }
        state_ = 2;
        return false;
    }
    if (!step()) return false;
    const unsigned char* tail_data = nullptr;
    std::size_t tail_length = 0;
    trie_->tail_suffix(-int64_t(trie_->cells_[node_].base), &tail_data, &tail_length);
    key_.append(reinterpret_cast<const char*>(tail_data), tail_length);
    return true;
}

std::size_t DoubleArrayTrie::Cursor::next_batch(std::size_t max, std::string* bytes, std::vector<std::size_t>* ends,
                                                std::vector<NodeId>* nodes) {
    bytes->clear();
    ends->clear();
    nodes->clear();
    if (state_ == 2 || max == 0) return 0;
    if (trie_->changes_ != changes_) throw TrieChangedError();
    if (single_ != kNoNode) {
        if (!next()) return 0;
        bytes->assign(key_);
        ends->push_back(key_.size());
        nodes->push_back(node_);
        return 1;
    }
    const DoubleArrayTrie& t = *trie_;
    // First the cells: the bytes above each leaf's tail, with the tail
    // records asked for ahead; then the tails, mostly in cache by then.
    std::string& above = batch_above_;
    above.clear();
    while (nodes->size() < max && step()) {
        above.append(key_);
        ends->push_back(above.size());
        nodes->push_back(node_);
        prefetch(t.tail_ - int64_t(t.cells_[node_].base));
    }
    const std::size_t count = nodes->size();
    if (count == 0) return 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t to = (*ends)[i];
        const unsigned char* tail_data = nullptr;
        std::size_t tail_length = 0;
        t.tail_suffix(-int64_t(t.cells_[(*nodes)[i]].base), &tail_data, &tail_length);
        bytes->append(above, from, to - from);
        bytes->append(reinterpret_cast<const char*>(tail_data), tail_length);
        (*ends)[i] = bytes->size();
        from = to;
    }
    // The cursor stands on the last key (also when the walk ended after it),
    // its whole key in key_.
    node_ = (*nodes)[count - 1];
    key_.assign(*bytes, count == 1 ? 0 : (*ends)[count - 2], std::string::npos);
    return count;
}

Value DoubleArrayTrie::Cursor::value() const { return trie_->value_of(node_); }

}  // namespace vak::da_trie

// DoubleArrayTrie: the package's own double-array trie, byte-string keys to
// 64-bit values. Plain C++17, no Python. It follows the published
// double-array layout (a BASE and a CHECK cell per node, the child of node s
// with label c at BASE[s] + c, CHECK holding the parent) with single-branch
// suffixes moved out to a TAIL buffer, so a key costs one leaf cell plus the
// cells of the prefix that tells it apart from the other keys.
//
// Keys
//   Any byte string, zero bytes included; the empty key is a valid key.
//   Labels: 0 ends a key, byte b is label b + 1 (257 labels), so keys
//   enumerate in ascending byte order (for UTF-8: code point order), a key
//   before its extensions.
//
// Nodes and tracks
//   Every stored key has exactly one leaf cell; its index is the key's node
//   id (`NodeId`, >= 0). A track is (node id, length in bytes of the key):
//   key_of_track(id, length) gives the key back. Node ids and tracks stay
//   valid until the next structural change (insert of a new key, erase,
//   clear); inserting can move cells, so a node id read before a change may
//   name another key or none afterwards.
//
// Change counter
//   `changes()` counts structural changes (a new key, an erase, clear).
//   Replacing the value of a present key is no structural change. An
//   enumeration (Cursor) remembers the count at its start; `Cursor::next`
//   throws TrieChangedError once the count differs, so a cursor never walks
//   a reshaped array.
//
// Complexity
//   find / insert / erase walk the key once: O(key length), plus, for an
//   insert that must move a node's children, O(257 + children moved); after
//   erasures, while much of the array is free, an insert may search the
//   free-cell bitmap of the whole array (1 bit per cell, 64 at a step)
//   before the array grows. Enumeration is O(1) amortised per key plus the
//   key's bytes.
//
// Memory
//   Erased cells and tail records are reused: erased cells are found again
//   by later inserts (see Cells below); the tail is compacted once erased
//   records make up half of it. A trie that goes through rounds of
//   inserting and erasing keys stays near the size of its first round.
//
// Errors
//   std::length_error when the array would pass 2^31 cells or the tail
//   2^31 bytes, and for a key that shares more than kMaxSharedPrefix bytes
//   with a stored key (the shared prefix takes one cell per byte);
//   std::bad_alloc when memory runs out. After either the trie is
//   unchanged, except that its buffers may have grown. Lookups never throw.
//
// Not thread-safe: one writer, no concurrent readers during a write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/export.h"

namespace vak::da_trie {

using NodeId = int32_t;
using Value = int64_t;

inline constexpr NodeId kNoNode = -1;
// The longest prefix (in bytes) that a key may share with a stored key.
inline constexpr std::size_t kMaxSharedPrefix = std::size_t(1) << 20;

// Thrown by Cursor::next (and by Trie users checking a remembered counter)
// when the trie was changed after the enumeration started.
class TrieChangedError : public std::runtime_error {
public:
    TrieChangedError() : std::runtime_error("trie changed during enumeration") {}
};

class VAK_CORE_API DoubleArrayTrie {
public:
    DoubleArrayTrie();
    ~DoubleArrayTrie();
    DoubleArrayTrie(const DoubleArrayTrie&) = delete;
    DoubleArrayTrie& operator=(const DoubleArrayTrie&) = delete;

    // ---- writing ----
    // Stores `value` under `key`. Returns true when the key was new; a
    // present key gets its value replaced (no structural change) and
    // false is returned.
    bool insert(std::string_view key, Value value);
    // Stores `value` only when `key` is absent. Returns true when it was
    // stored; otherwise `*existing` (when given) receives the present value.
    bool insert_if_absent(std::string_view key, Value value, Value* existing = nullptr);
    // Replaces the value of the key whose leaf is `node` (a valid node id).
    void set_value(NodeId node, Value value);
    // Removes `key`. Returns false (and changes nothing) when it is absent;
    // otherwise `*old_value` (when given) receives its value. Never throws.
    bool erase(std::string_view key, Value* old_value = nullptr);
    // Removes every key; a structural change.
    void clear();

    // ---- reading ----
    // True and `*value` set when `key` is present.
    bool find(std::string_view key, Value* value) const;
    bool contains(std::string_view key) const { return find_node(key) != kNoNode; }
    // The leaf of `key`, or kNoNode.
    NodeId find_node(std::string_view key) const;
    std::size_t size() const { return num_keys_; }
    uint64_t changes() const { return changes_; }

    // ---- nodes and tracks (node: a valid leaf id of the current trie) ----
    bool is_leaf(NodeId node) const;
    Value value_of(NodeId node) const;
    // The key of a leaf, appended to `*out` after clearing it.
    void key_of(NodeId node, std::string* out) const;
    std::size_t key_length(NodeId node) const;
    // The key whose track is (node, length): false when (node, length) is
    // not the track of a stored key (no such leaf, or another length).
    bool key_of_track(int64_t node, uint64_t length, std::string* out) const;

    // ---- memory ----
    // Bytes held in the cell, free-cell and tail buffers (in use, not
    // reserved).
    std::size_t memory_bytes() const;

    // Ordered enumeration of the keys that begin with a prefix (every key
    // for the empty prefix), ascending byte order. The cursor refers to the
    // trie it came from, which must outlive it.
    class VAK_CORE_API Cursor {
    public:
        Cursor() = default;
        // Advances to the next key; false when there is none. Throws
        // TrieChangedError when the trie changed since the cursor was made.
        bool next();
        NodeId node() const { return node_; }
        // The current key (valid after next() returned true).
        const std::string& key() const { return key_; }
        Value value() const;
        // Advances over up to `max` keys at once (max >= 1): their bytes
        // one after another in `*bytes`, the end of key i at `ends[i]` and
        // its leaf at `nodes[i]` (the three are cleared first). Returns how
        // many were read, 0 at the end; afterwards the cursor stands on the
        // last of them, as after as many calls of next(). Throws
        // TrieChangedError like next(). Reading keys ahead lets the memory
        // reads of several keys overlap: a long walk goes faster than key
        // by key.
        std::size_t next_batch(std::size_t max, std::string* bytes, std::vector<std::size_t>* ends,
                               std::vector<NodeId>* nodes);

    private:
        friend class DoubleArrayTrie;
        // Moves to the next leaf with key_ holding the bytes above its tail
        // (path_bytes_ of them); false at the end. No tail is read.
        bool step();
        // Walks down from `cell` to its first leaf; `ahead`: the furthest
        // sibling of `cell` whose cells were asked for (see below).
        void descend_from(NodeId cell, NodeId ahead);
        // Asks the memory for what the `count` siblings after `cell` lead
        // to; returns the last of them (kNoNode when the list ended).
        NodeId prefetch_siblings(NodeId parent, NodeId cell, int count) const;
        static constexpr int kPrefetchAhead = 4;
        const DoubleArrayTrie* trie_ = nullptr;
        uint64_t changes_ = 0;
        NodeId start_ = kNoNode;     // the node under which keys are walked
        NodeId single_ = kNoNode;    // a lone leaf matched inside a tail
        std::vector<NodeId> path_;   // cells below start_, the current leaf last
        std::vector<NodeId> ahead_;  // with prefetch_, per cell of path_: its furthest sibling asked for
        std::string key_;            // prefix + bytes of the path (+ tail when at a leaf)
        std::size_t path_bytes_ = 0; // length of key_ without the current tail
        NodeId node_ = kNoNode;
        int state_ = 0;              // 0 before the first key, 1 walking, 2 done
        bool prefetch_ = false;      // siblings' cells asked for ahead
        std::string batch_above_;    // next_batch: the bytes above each tail
    };
    Cursor enumerate(std::string_view prefix = {}) const;

private:
    struct Cell {
        int32_t base;   // internal: >= 1, children at base + label; leaf: -(tail offset); free: -(prev free)
        int32_t check;  // used: parent index (root: 0); free: -(next free)
        // Children in label order without scanning 257 cells: an internal
        // node's smallest byte child, and each byte child's next sibling
        // (its own byte when it is the last). The end label is always first.
        unsigned char first_byte;
        unsigned char next_byte;
        // 1 when the node has the end-label child: the first child is then
        // known without reading another cell.
        unsigned char has_end;
    };

    // Labels
    static constexpr int kEnd = 0;
    static int label_of(unsigned char byte) { return int(byte) + 1; }

    bool used(int64_t cell) const { return cell > 0 && cell < cells_size_ && cells_[cell].check >= 0; }
    bool is_child(int64_t cell, NodeId parent) const {
        return cell > 0 && cell < cells_size_ && cells_[cell].check == parent;
    }
    NodeId first_child(NodeId node) const;
    NodeId next_sibling(NodeId parent, NodeId child) const;
    bool has_byte_child(NodeId node) const;

    // Tail records: varint suffix length, suffix bytes, 8-byte value.
    std::size_t tail_record(std::string_view suffix, Value value);
    void tail_suffix(int64_t offset, const unsigned char** data, std::size_t* length) const;
    std::size_t tail_value_offset(int64_t offset) const;
    std::size_t tail_record_size(int64_t offset) const;
    void rewrite_tail(int64_t offset, std::string_view suffix, Value value);
    void compact_tail();

    // Cells
    //
    // Free cells form a circular list through their own fields (base =
    // -previous, check = -next) and are marked in a bitmap (bit c: cell c is
    // free; zero past the array's end) with a summary bit per word of it
    // (the word has a free cell).
    //
    // Until a key is erased, a base is sought next-fit round the free list
    // for a bounded number of tries, then at the array's end, which grows:
    // quick, and the array stays about two thirds full. Erasures leave free
    // cells all over the array in no useful order, so from the first one
    // on the bitmap is searched instead: 64 bases at a time, by address
    // from where the last search stopped, and while the array is roomy
    // through all of it before it may grow; a child that would fall past
    // the end then moves its siblings inside. So erased cells are found
    // again and churn reuses the array instead of growing it.

    // Capacity only (untouched memory); ensure_cells makes cells usable.
    void reserve_cells(int64_t count);
    void ensure_cells(int64_t count);
    void take_cell(NodeId cell);
    void free_cell(NodeId cell);
    // True while more than a quarter of the cells is free.
    bool roomy() const { return free_cells_ * 4 > cells_size_; }
    // A base at which every label's cell is free (or past the array's end:
    // the caller grows the array before it takes them). Labels ascending.
    NodeId find_base(const int* labels, int count);
    NodeId find_base_next_fit(const int* labels, int count);
    NodeId find_base_by_address(const int* labels, int count);
    NodeId find_single_base(int label);
    // The 64 bits of the bitmap from bit `first` on (bit i: cell first + i).
    uint64_t free_bits_at(int64_t first) const;
    // The first word at or after `word` and before `end` that has a free
    // cell, or -1.
    int64_t next_free_word(int64_t word, int64_t end) const;
    // The first base in the words [word, end) (words of the first label's
    // cell) that fits, looking at most at `*budget` words that have a free
    // cell (counted down); kNoNode when none. *stop: the word after the
    // last one seen.
    NodeId search_words(const int* labels, int count, int64_t word, int64_t end, int64_t* budget,
                        int64_t* stop) const;
    // The lowest base whose cells are free or past the end (the least
    // growth of the array).
    NodeId base_at_end(const int* labels, int count) const;
    // Adds child `label` under the internal node `parent` (moving the
    // parent's children when needed); returns the new cell, still without base.
    NodeId add_child(NodeId parent, int label);
    // `labels` (ascending) with `label` put in its place, into `merged`;
    // returns their number.
    static int merge_label(const int* labels, int count, int label, int* merged);
    // Labels of a node's children, ascending; returns their number.
    int child_labels(NodeId node, int* labels) const;
    // Moves the children (`labels`) of `node` to `new_base`, fixing the
    // parent of every grandchild.
    void move_children(NodeId node, const int* labels, int count, NodeId new_base);
    void link_child(NodeId parent, NodeId child, int label);
    void unlink_child(NodeId parent, NodeId child);
    NodeId make_leaf(NodeId parent, int label, std::string_view suffix, Value value);
    NodeId insert_node(std::string_view key, Value value, bool* inserted);
    void reset();

    Cell* cells_ = nullptr;
    int64_t cells_size_ = 0;               // initialised cells
    int64_t cells_capacity_ = 0;
    NodeId free_head_ = kNoNode;           // circular list of free cells
    NodeId free_scan_ = kNoNode;           // where the next next-fit search starts
    uint64_t* free_bits_ = nullptr;        // capacity / 64 + kBitPadWords words
    uint64_t* free_words_ = nullptr;       // summary: bit w set when free_bits_[w] != 0
    int64_t free_cells_ = 0;
    int64_t scan_word_ = 0;                // where the next bitmap search starts
    int64_t ops_since_full_scan_ = 0;      // cells taken or freed since a search through all of the array failed
    bool erased_ = false;                  // a key was erased since the trie was made or cleared
    unsigned char* tail_ = nullptr;
    std::size_t tail_size_ = 0;
    std::size_t tail_capacity_ = 0;
    std::size_t tail_garbage_ = 0;
    std::size_t num_keys_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace vak::da_trie

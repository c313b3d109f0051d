// Dense string-to-id enumeration, the word index of the alignment vocabulary.
//
// Ids are 0, 1, 2, ... in order of first insertion and never change: inserting
// a string that is already present returns its existing id. Strings are byte
// sequences (the bindings store UTF-8); the empty string is an ordinary key.
//
// The corpus loader maps every token through `str2id`, so lookups are a single
// open-addressing probe sequence over a flat table, with no allocation for a
// string that is already known. Not thread-safe; callers hold the GIL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shared/export.h"

namespace vak::vocab {

class VAK_CORE_API StringEnumerator {
public:
    using Id = std::int32_t;
    static constexpr Id kNotFound = -1;

    StringEnumerator();

    // The id of `word`, giving it the next free id when absent.
    // Throws std::length_error when the id space (2^31 - 1 entries) is full.
    Id str2id(std::string_view word);

    // Same as str2id; the name callers use when they add words on purpose.
    Id append(std::string_view word) { return str2id(word); }

    // The id of `word`, or kNotFound; never inserts.
    Id find(std::string_view word) const noexcept;

    bool contains(std::string_view word) const noexcept { return find(word) != kNotFound; }

    // The string of `id`. Throws std::out_of_range unless 0 <= id < size().
    // The view stays valid until the next insertion or clear().
    std::string_view id2str(Id id) const;

    // Unchecked variant for loops that already know the id is valid.
    std::string_view word_of(Id id) const noexcept {
        return std::string_view(chars_.data() + offsets_[id], offsets_[id + 1] - offsets_[id]);
    }

    std::size_t size() const noexcept { return hashes_.size(); }
    bool empty() const noexcept { return hashes_.empty(); }

    void clear();

    // Prepares room for `n` entries in total without rehashing on the way.
    void reserve(std::size_t n);

private:
    static std::uint64_t hash_bytes(std::string_view word) noexcept;
    void grow_slots(std::size_t min_slots);

    std::vector<char> chars_;             // every word's bytes, back to back, in id order
    std::vector<std::uint64_t> offsets_;  // word `id` is chars_[offsets_[id], offsets_[id + 1])
    std::vector<std::uint64_t> hashes_;   // hash of each word, kept to rehash and to skip compares
    std::vector<Id> slots_;               // open addressing, linear probing; kNotFound = empty
    std::size_t mask_ = 0;                // slots_.size() - 1 (a power of two)
};

}  // namespace vak::vocab

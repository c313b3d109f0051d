/*
 * Gives each distinct string a dense id in order of first appearance and maps ids back to their
 * bytes. Words are stored end to end in chars_, with offsets_ marking their bounds from a leading
 * 0; hashes_ holds each id's hash, and slots_ is an open-addressing table of ids probed linearly
 * under a power-of-two mask. find and str2id share the probe loop; the table is grown to stay at
 * most half full, which keeps an empty slot at the end of every probe run.
 */
#include "vak/common/vocab/string_enumerator.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace vak::vocab {

namespace {

// Must be a power of two: only then does mask_ = count - 1 select every slot.
constexpr std::size_t kInitialSlots = 16;

inline std::uint64_t mix(std::uint64_t x) noexcept {
    // splitmix64 finaliser: every input bit reaches every output bit, so the
    // low bits used as the slot index are well spread.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

}  // namespace

StringEnumerator::StringEnumerator() {
    offsets_.push_back(0);
    slots_.assign(kInitialSlots, kNotFound);
    mask_ = kInitialSlots - 1;
}

std::uint64_t StringEnumerator::hash_bytes(std::string_view word) noexcept {
    const char* p = word.data();
    std::size_t n = word.size();
    // The length goes into the seed and into the tail chunk, so words that differ only by trailing
    // zero bytes, like "a" and "a\0", do not hash alike through the zero padding.
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ (n * 0xff51afd7ed558ccdULL);
    while (n >= 8) {
        std::uint64_t chunk;
        // memcpy reads eight bytes from any alignment; the chunk's value follows the machine's
        // byte order.
        std::memcpy(&chunk, p, 8);
        h = (h ^ mix(chunk)) * 0x9e3779b97f4a7c15ULL;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, n);
        h = (h ^ mix(chunk ^ n)) * 0x9e3779b97f4a7c15ULL;
    }
    return mix(h);
}

StringEnumerator::Id StringEnumerator::find(std::string_view word) const noexcept {
    const std::uint64_t h = hash_bytes(word);
    for (std::size_t slot = h & mask_;; slot = (slot + 1) & mask_) {
        const Id id = slots_[slot];
        if (id == kNotFound) return kNotFound;
        // The stored hash is compared first, so most entries in a probe run are passed over
        // without a string compare.
        if (hashes_[id] == h && word_of(id) == word) return id;
    }
}

StringEnumerator::Id StringEnumerator::str2id(std::string_view word) {
    const std::uint64_t h = hash_bytes(word);
    std::size_t slot = h & mask_;
    for (;; slot = (slot + 1) & mask_) {
        const Id id = slots_[slot];
        if (id == kNotFound) break;
        if (hashes_[id] == h && word_of(id) == word) return id;
    }
    const std::size_t n = size();
    // With n ids issued the next id is n; stopping at the maximum keeps every id below the largest
    // value Id holds.
    if (n >= static_cast<std::size_t>(std::numeric_limits<Id>::max())) {
        throw std::length_error("StringEnumerator is full");
    }
    // Keep the table at most half full so probe runs stay short.
    if (2 * (n + 1) > slots_.size()) {
        grow_slots(2 * slots_.size());
        // The slot found before belongs to the old table, so it is searched again; the word is
        // known to be absent, so the first empty slot is taken.
        slot = h & mask_;
        while (slots_[slot] != kNotFound) slot = (slot + 1) & mask_;
    }
    const Id id = static_cast<Id>(n);
    // The bytes are appended and then the end offset, so word n spans offsets_[n] to offsets_[n +
    // 1] in chars_.
    chars_.insert(chars_.end(), word.begin(), word.end());
    offsets_.push_back(chars_.size());
    hashes_.push_back(h);
    slots_[slot] = id;
    return id;
}

std::string_view StringEnumerator::id2str(Id id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= size()) {
        throw std::out_of_range("id " + std::to_string(id) + " is out of range for " +
                                std::to_string(size()) + " entries");
    }
    return word_of(id);
}

void StringEnumerator::grow_slots(std::size_t min_slots) {
    std::size_t count = slots_.size();
    while (count < min_slots) count *= 2;
    slots_.assign(count, kNotFound);
    mask_ = count - 1;
    // Each id is placed again by its stored hash, so no word is hashed again and ids keep their
    // values.
    for (std::size_t id = 0; id < hashes_.size(); ++id) {
        std::size_t slot = hashes_[id] & mask_;
        while (slots_[slot] != kNotFound) slot = (slot + 1) & mask_;
        slots_[slot] = static_cast<Id>(id);
    }
}

void StringEnumerator::reserve(std::size_t n) {
    hashes_.reserve(n);
    offsets_.reserve(n + 1);
    // Sizing the table for n words at once means adding up to n words in all causes no further
    // growth.
    if (2 * n > slots_.size()) grow_slots(2 * n);
}

void StringEnumerator::clear() {
    chars_.clear();
    // The leading 0 offset is put back so the next word again starts at offset 0, and the table
    // returns to its initial size.
    offsets_.assign(1, 0);
    hashes_.clear();
    slots_.assign(kInitialSlots, kNotFound);
    mask_ = kInitialSlots - 1;
}

}  // namespace vak::vocab

/*
 * Maps the tokens of one call's sentences to dense ids with open-addressing tables. Each table's
 * size is a power of two and it holds at most half as many entries as slots, and it probes
 * linearly. kind_of picks how a sentence is read: builtin_tokens and sequence_items supply its
 * items. TokenIds interns those items by hash and equality, and CodePointIds interns the
 * characters of texts by code point. In both, ids count up from 0 in first-seen order.
 */
#include "vak/metrics/common/token_ids.h"

#include <algorithm>
#include <cstring>

namespace vak::metrics {

namespace {

// Smallest power of two from 16 up that is at least twice `entries`: 20 entries gives 16, 32, then
// 64. A power of two lets `& mask` stand in for a modulo.
size_t table_size_for(size_t entries) {
    size_t size = 16;
    while (size < 2 * entries) size *= 2;
    return size;
}

// Multiplying and then shifting right lets the high bits of the hash reach the low bits that the
// mask keeps.
size_t spread(uint64_t hash) { return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 29); }


}  // namespace

SentenceKind kind_of(py::handle sentence) {
    PyObject* object = sentence.ptr();
    if (PyList_CheckExact(object)) return SentenceKind::kList;
    if (PyTuple_CheckExact(object)) return SentenceKind::kTuple;
    if (PyUnicode_CheckExact(object)) return SentenceKind::kText;
    return SentenceKind::kOther;
}

py::tuple builtin_tokens(py::handle sentence, SentenceKind kind) {
    // A tuple is used as it is; any other kind is copied into a new tuple, one item per element,
    // or one character string per character of a text.
    if (kind == SentenceKind::kTuple) return py::reinterpret_borrow<py::tuple>(sentence);
    PyObject* tokens = PySequence_Tuple(sentence.ptr());
    if (tokens == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::tuple>(tokens);
}

// `size` is written only for a list or tuple; callers must test the result for nullptr before
// using it.
PyObject* const* sequence_items(py::handle sentence, SentenceKind kind, size_t& size) {
    if (kind == SentenceKind::kList) {
        size = static_cast<size_t>(PyList_GET_SIZE(sentence.ptr()));
        return PySequence_Fast_ITEMS(sentence.ptr());
    }
    if (kind == SentenceKind::kTuple) {
        size = static_cast<size_t>(PyTuple_GET_SIZE(sentence.ptr()));
        return PySequence_Fast_ITEMS(sentence.ptr());
    }
    return nullptr;
}

TokenIds::TokenIds(size_t expected) : slots_(table_size_for(expected), Slot{nullptr, 0, 0}) {}

void TokenIds::rehash() {
    // The old slots are copied out first, because assign may overwrite or free the storage they
    // live in.
    const std::vector<Slot> old(slots_.begin(), slots_.end());
    slots_.assign(old.size() * 2, Slot{nullptr, 0, 0});
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.token == nullptr) continue;
        // Reinsertion uses the stored 32-bit hash alone, so no Python code runs during a rehash.
        size_t at = spread(slot.hash) & mask;
        while (slots_[at].token != nullptr) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

bool TokenIds::add_all(const py::tuple& tokens, IdBuffer& ids) {
    const Py_ssize_t size = PyTuple_GET_SIZE(tokens.ptr());
    ids.reserve(ids.size() + static_cast<size_t>(size));
    for (Py_ssize_t i = 0; i < size; ++i) {
        PyObject* token = PyTuple_GET_ITEM(tokens.ptr(), i);
        const Py_hash_t full_hash = PyObject_Hash(token);
        // Only a hash failure returns false; an equality error below throws instead.
        if (full_hash == -1 && PyErr_Occurred()) return false;
        const auto hash = static_cast<uint32_t>(full_hash);
        // Growing before the probe keeps at least one slot free, so the probe loop always ends. At
        // 16 slots the 8th token still fits (2 * 8 = 16), and the 9th doubles the table to 32.
        if (2 * static_cast<size_t>(count_ + 1) > slots_.size()) rehash();
        const size_t mask = slots_.size() - 1;
        size_t at = spread(hash) & mask;
        int32_t id = -1;
        while (slots_[at].token != nullptr) {
            const Slot& slot = slots_[at];
            if (slot.hash == hash) {
                // Identity first, as the interpreter's containers compare.
                const int equal = slot.token == token ? 1 : PyObject_RichCompareBool(slot.token, token, Py_EQ);
                if (equal < 0) throw py::error_already_set();
                if (equal) {
                    id = slot.id;
                    break;
                }
            }
            at = (at + 1) & mask;
        }
        // A negative id means the probe ended on a free slot, which becomes the token's home.
        // Tokens a, b, a get ids 0, 1, 0.
        if (id < 0) {
            id = count_++;
            slots_[at] = Slot{token, hash, id};
        }
        ids.push_back(id);
    }
    return true;
}

namespace {

// Equality of two exact texts: equal texts share length, kind and code units.
bool same_text(PyObject* left, PyObject* right) {
    if (left == right) return true;
    const Py_ssize_t size = PyUnicode_GET_LENGTH(left);
    if (size != PyUnicode_GET_LENGTH(right)) return false;
    const int kind = PyUnicode_KIND(left);
    if (kind != PyUnicode_KIND(right)) return false;
    const auto* left_units = static_cast<const unsigned char*>(PyUnicode_DATA(left));
    const auto* right_units = static_cast<const unsigned char*>(PyUnicode_DATA(right));
    // The kind is the number of bytes per code unit: a 3-character text of kind 2 compares 6
    // bytes.
    const size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(kind);
    // Words are short: a plain loop beats a library call.
    for (size_t i = 0; i < bytes; ++i) {
        if (left_units[i] != right_units[i]) return false;
    }
    return true;
}

}  // namespace

bool TokenIds::add_texts(PyObject* const* items, size_t size, IdBuffer& ids) {
    ids.reserve(ids.size() + size);
    // Tokens lie scattered over the heap: asking for a few ahead lets their
    // cache misses overlap.
    constexpr size_t kAhead = 8;
    // Prefetches the first objects of the sequence, up to kAhead of them.
    for (size_t i = 0; i < std::min(size, kAhead); ++i) __builtin_prefetch(items[i]);
    for (size_t i = 0; i < size; ++i) {
        if (i + kAhead < size) __builtin_prefetch(items[i + kAhead]);
        PyObject* token = items[i];
        // When this returns false, the ids and table entries already made stay in place.
        if (!PyUnicode_CheckExact(token)) return false;
        // A text keeps its hash once computed; computing it cannot fail.
        Py_hash_t full_hash = reinterpret_cast<PyASCIIObject*>(token)->hash;
        if (full_hash == -1) full_hash = PyObject_Hash(token);
        const auto hash = static_cast<uint32_t>(full_hash);
        if (2 * static_cast<size_t>(count_ + 1) > slots_.size()) rehash();
        const size_t mask = slots_.size() - 1;
        size_t at = spread(hash) & mask;
        // The cheap hash test comes first, so the byte comparison runs only when the hashes match.
        while (slots_[at].token != nullptr &&
               (slots_[at].hash != hash || !same_text(slots_[at].token, token))) {
            at = (at + 1) & mask;
        }
        Slot& slot = slots_[at];
        // The slot is updated without branching. Only a free slot takes the next id and the token,
        // and count_ grows by exactly one in that case. Rewriting the hash of a matched slot
        // leaves it unchanged.
        const bool fresh = slot.token == nullptr;
        slot.id = fresh ? count_ : slot.id;
        slot.token = fresh ? token : slot.token;
        slot.hash = hash;
        count_ += static_cast<int32_t>(fresh);
        ids.push_back(slot.id);
    }
    return true;
}

CodePointIds::CodePointIds(size_t expected) : keys_(table_size_for(expected), 0), values_(keys_.size(), 0) {}

void CodePointIds::rehash() {
    const std::vector<uint32_t> old_keys(keys_.begin(), keys_.end());
    const std::vector<int32_t> old_values(values_.begin(), values_.end());
    keys_.assign(old_keys.size() * 2, 0);
    values_.assign(keys_.size(), 0);
    const size_t mask = keys_.size() - 1;
    for (size_t i = 0; i < old_keys.size(); ++i) {
        if (old_keys[i] == 0) continue;
        size_t at = spread(old_keys[i]) & mask;
        while (keys_[at] != 0) at = (at + 1) & mask;
        keys_[at] = old_keys[i];
        values_[at] = old_values[i];
    }
}

void CodePointIds::add_all(py::handle text, IdBuffer& ids) {
    PyObject* object = text.ptr();
    const Py_ssize_t size = PyUnicode_GET_LENGTH(object);
    const int kind = PyUnicode_KIND(object);
    const void* data = PyUnicode_DATA(object);
    ids.reserve(ids.size() + static_cast<size_t>(size));
    for (Py_ssize_t i = 0; i < size; ++i) {
        // The value 1 is added so that code point 0 cannot look like the free marker 0. For
        // example, 'a' (97) is stored as 98.
        const uint32_t key = static_cast<uint32_t>(PyUnicode_READ(kind, data, i)) + 1;
        // The same half-full rule as in TokenIds keeps at least one key free for the probe below.
        if (2 * static_cast<size_t>(count_ + 1) > keys_.size()) rehash();
        const size_t mask = keys_.size() - 1;
        size_t at = spread(key) & mask;
        while (keys_[at] != 0 && keys_[at] != key) at = (at + 1) & mask;
        if (keys_[at] == 0) {
            keys_[at] = key;
            values_[at] = count_++;
        }
        ids.push_back(values_[at]);
    }
}

}  // namespace vak::metrics

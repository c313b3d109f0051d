// Token ids for the metrics bindings: the tokens of one call's sentences
// mapped to dense ids [0, count) by the interpreter's hashing and equality,
// so that the cores compare plain integers.
//
// Every object here lives for one call; nothing is shared between calls or
// threads. Callers hold the GIL throughout (equality may run Python code).
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "vak/metrics/common/inline_buffer.h"

namespace vak::metrics {

namespace py = pybind11;

// How a sentence is read: the three built-in sequences the metrics know
// item by item (exact types only: a subclass may redefine slicing or
// equality), and anything else.
enum class SentenceKind { kList, kTuple, kText, kOther };
SentenceKind kind_of(py::handle sentence);

// The tokens of an exact list, tuple or text as a tuple: its items, its
// characters. The tuple keeps the tokens alive even when equality code run
// during interning changes a list.
py::tuple builtin_tokens(py::handle sentence, SentenceKind kind);

// Token ids of one sentence; ordinary sentences need no allocation.
using IdBuffer = InlineBuffer<int32_t, 256>;

// The items of an exact list or tuple, else nullptr. The pointers are
// borrowed and stay valid as long as no Python code runs.
PyObject* const* sequence_items(py::handle sentence, SentenceKind kind, size_t& size);

// Dense ids for the tokens of the sentences of one call. Two tokens get one
// id when their hashes match and they compare equal.
class TokenIds {
public:
    // `expected` sizes the table; it grows when more tokens come.
    explicit TokenIds(size_t expected);

    // Appends the id of every item of `tokens` to `ids`. Returns false, with
    // the Python error set, when an item cannot be hashed; throws
    // py::error_already_set when an equality test raises. `tokens` must
    // outlive this object (the table borrows its items).
    bool add_all(const py::tuple& tokens, IdBuffer& ids);

    // The same for items read in place (see sequence_items), as long as each
    // is an exact text: texts hash and compare without running Python code,
    // so the sequence cannot change meanwhile. Returns false at the first
    // other item; the object and `ids` are then to be dropped.
    bool add_texts(PyObject* const* items, size_t size, IdBuffer& ids);

    int32_t count() const { return count_; }

private:
    struct Slot {
        PyObject* token;  // borrowed; null when free
        uint32_t hash;    // low bits of the token's hash, a first filter
        int32_t id;
    };
    void rehash();

    InlineBuffer<Slot, 512> slots_;
    int32_t count_ = 0;
};

// Dense ids of the characters of texts, by code point, without making a
// Python object per character.
class CodePointIds {
public:
    explicit CodePointIds(size_t expected);
    void add_all(py::handle text, IdBuffer& ids);
    int32_t count() const { return count_; }

private:
    InlineBuffer<uint32_t, 512> keys_;  // code point + 1; 0 marks a free slot
    InlineBuffer<int32_t, 512> values_;
    int32_t count_ = 0;
    void rehash();
};

}  // namespace vak::metrics

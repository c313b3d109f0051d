// calcEditDistance: the Levenshtein distance between two sequences whose
// elements compare with the interpreter's equality.
//
// When nothing can observe the comparisons (both arguments are exact str, or
// exact lists/tuples of exact str, or one of each), the elements become
// integer symbols (a character its code point, a one-character word the same
// code point, a longer word an id per distinct text) and the bit-vector core
// computes the distance. Any other argument takes the table of the
// definition, comparing every cell with `==` and the truth value of its
// result, in row order, with no identity shortcut.
#include <algorithm>
#include <cstring>
#include <vector>

#include "vak/data_structs/trees/fast_args.h"
#include "vak/data_structs/trees/levenshtein_core.h"
#include "vak/data_structs/trees/trees_functions.h"

namespace vak::trees {

namespace {

bool is_word_sequence(PyObject* sequence) {
    if (!PyList_CheckExact(sequence) && !PyTuple_CheckExact(sequence)) return false;
    const Py_ssize_t length = PySequence_Fast_GET_SIZE(sequence);
    PyObject** items = PySequence_Fast_ITEMS(sequence);
    for (Py_ssize_t k = 0; k < length; ++k) {
        if (!PyUnicode_CheckExact(items[k])) return false;
    }
    return true;
}

bool same_text(PyObject* a, PyObject* b) {
    if (a == b) return true;  // exact str: equal to itself
    const Py_ssize_t length = PyUnicode_GET_LENGTH(a);
    if (length != PyUnicode_GET_LENGTH(b) || PyUnicode_KIND(a) != PyUnicode_KIND(b)) return false;
    return std::memcmp(PyUnicode_DATA(a), PyUnicode_DATA(b), static_cast<std::size_t>(length) * PyUnicode_KIND(a)) ==
           0;
}

// Ids of the words of several-character texts, by content, for one call.
// The table grows with the distinct words and is kept for the next call
// while it is small; a slot belongs to the current call when it carries the
// call's generation number, so a short call clears nothing.
class WordIds {
public:
    void begin() {
        ++generation_;
        if (slots_.empty() || generation_ == 0) {
            slots_.assign(slots_.empty() ? 64 : slots_.size(), Slot{nullptr, 0, 0, 0});
            generation_ = 1;
        }
        next_ = 0;
    }

    // -1 with the error set when hashing fails; throws std::bad_alloc.
    std::int64_t id_of(PyObject* word) {
        const Py_hash_t hash = PyObject_Hash(word);
        if (hash == -1) return -1;
        if (2 * (static_cast<std::size_t>(next_) + 1) > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (slots_[slot].generation == generation_) {
            if (slots_[slot].hash == hash && same_text(slots_[slot].word, word)) return slots_[slot].id;
            slot = (slot + 1) & mask;
        }
        slots_[slot] = Slot{word, hash, next_, generation_};
        return next_++;
    }

    // Gives the table back when it holds more than `kept_bytes`.
    void finish(std::size_t kept_bytes) {
        if (slots_.capacity() * sizeof(Slot) > kept_bytes) std::vector<Slot>().swap(slots_);
    }

private:
    struct Slot {
        PyObject* word;  // borrowed: the sequences hold it during the call
        Py_hash_t hash;
        std::uint32_t id;
        std::uint32_t generation;
    };

    // Doubles the table, keeping the current call's words; the old table
    // stays intact until the new one is complete.
    void grow() {
        std::vector<Slot> grown(2 * slots_.size(), Slot{nullptr, 0, 0, 0});
        const std::size_t mask = grown.size() - 1;
        for (const Slot& old : slots_) {
            if (old.generation != generation_) continue;
            std::size_t slot = static_cast<std::size_t>(old.hash) & mask;
            while (grown[slot].generation == generation_) slot = (slot + 1) & mask;
            grown[slot] = old;
        }
        slots_.swap(grown);
    }

    std::vector<Slot> slots_;
    std::uint32_t next_ = 0;
    std::uint32_t generation_ = 0;
};

constexpr std::uint32_t kFirstWordId = 0x110000;  // above every code point

// The symbols of a text or word sequence.
bool symbols_of(PyObject* sequence, WordIds& ids, std::vector<std::uint32_t>& out) {
    out.clear();
    if (PyUnicode_CheckExact(sequence)) {
        const Py_ssize_t length = PyUnicode_GET_LENGTH(sequence);
        const int kind = PyUnicode_KIND(sequence);
        const void* data = PyUnicode_DATA(sequence);
        out.resize(static_cast<std::size_t>(length));
        for (Py_ssize_t k = 0; k < length; ++k) out[k] = PyUnicode_READ(kind, data, k);
        return true;
    }
    const Py_ssize_t length = PySequence_Fast_GET_SIZE(sequence);
    PyObject** items = PySequence_Fast_ITEMS(sequence);
    out.resize(static_cast<std::size_t>(length));
    for (Py_ssize_t k = 0; k < length; ++k) {
        PyObject* word = items[k];
        if (PyUnicode_GET_LENGTH(word) == 1) {
            out[k] = PyUnicode_READ_CHAR(word, 0);
        } else {
            const std::int64_t id = ids.id_of(word);
            if (id < 0) return false;
            out[k] = kFirstWordId + static_cast<std::uint32_t>(id);
        }
    }
    return true;
}

template <class A>
std::int64_t text_distance_with(const A* first, std::size_t first_length, PyObject* second) {
    const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(second));
    switch (PyUnicode_KIND(second)) {
        case PyUnicode_1BYTE_KIND:
            return levenshtein(first, first_length, PyUnicode_1BYTE_DATA(second), length);
        case PyUnicode_2BYTE_KIND:
            return levenshtein(first, first_length, PyUnicode_2BYTE_DATA(second), length);
        default:
            return levenshtein(first, first_length, PyUnicode_4BYTE_DATA(second), length);
    }
}

std::int64_t text_distance(PyObject* first, PyObject* second) {
    const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(first));
    switch (PyUnicode_KIND(first)) {
        case PyUnicode_1BYTE_KIND:
            return text_distance_with(PyUnicode_1BYTE_DATA(first), length, second);
        case PyUnicode_2BYTE_KIND:
            return text_distance_with(PyUnicode_2BYTE_DATA(first), length, second);
        default:
            return text_distance_with(PyUnicode_4BYTE_DATA(first), length, second);
    }
}

// The calling thread's buffers for the symbol path, kept between calls
// while small (the same bound as the distance core's scratch). Reached
// through a function that is not inlined, which keeps the thread-local
// address out of the loops.
struct SymbolScratch {
    WordIds ids;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> second;
};

constexpr std::size_t kKeptScratchBytes = 64 * 1024;

[[gnu::noinline]] SymbolScratch& symbol_scratch() {
    thread_local SymbolScratch scratch;
    return scratch;
}

// Trims the buffers when the call ends, by return or by exception.
struct SymbolScratchTrim {
    SymbolScratch& scratch;
    ~SymbolScratchTrim() {
        scratch.ids.finish(kKeptScratchBytes);
        for (std::vector<std::uint32_t>* symbols : {&scratch.first, &scratch.second}) {
            if (symbols->capacity() * sizeof(std::uint32_t) > kKeptScratchBytes) {
                std::vector<std::uint32_t>().swap(*symbols);
            }
        }
    }
};

std::int64_t symbol_distance(PyObject* seq1, PyObject* seq2) {
    SymbolScratch& scratch = symbol_scratch();
    const SymbolScratchTrim trim_when_done{scratch};
    scratch.ids.begin();
    if (!symbols_of(seq1, scratch.ids, scratch.first) || !symbols_of(seq2, scratch.ids, scratch.second)) return -1;
    return levenshtein(scratch.first.data(), scratch.first.size(), scratch.second.data(), scratch.second.size());
}

// seq[index] as the interpreter evaluates it (new reference).
PyObject* element(PyObject* sequence, Py_ssize_t index) {
    if (PyList_CheckExact(sequence)) {
        PyObject* item = PyList_GetItem(sequence, index);
        Py_XINCREF(item);
        return item;
    }
    if (PyTuple_CheckExact(sequence)) {
        PyObject* item = PyTuple_GetItem(sequence, index);
        Py_XINCREF(item);
        return item;
    }
    PyObject* key = PyLong_FromSsize_t(index);
    if (key == nullptr) return nullptr;
    PyObject* item = PyObject_GetItem(sequence, key);
    Py_DECREF(key);
    return item;
}

// The table of the definition, two rows at a time. seq2's elements are read
// once, as the first row reaches them; seq1's once per row.
std::int64_t compared_distance(PyObject* seq1, Py_ssize_t length1, PyObject* seq2, Py_ssize_t length2) {
    std::vector<std::int64_t> previous(static_cast<std::size_t>(length2) + 1);
    std::vector<std::int64_t> current(static_cast<std::size_t>(length2) + 1);
    std::vector<PyObject*> second;  // owned
    second.reserve(static_cast<std::size_t>(length2));
    auto release = [&second] {
        for (PyObject* item : second) Py_DECREF(item);
    };
    for (Py_ssize_t j = 0; j <= length2; ++j) previous[j] = j;
    for (Py_ssize_t i = 1; i <= length1; ++i) {
        PyObject* left = element(seq1, i - 1);
        if (left == nullptr) {
            release();
            return -1;
        }
        current[0] = i;
        for (Py_ssize_t j = 1; j <= length2; ++j) {
            if (i == 1) {
                PyObject* right = element(seq2, j - 1);
                if (right == nullptr) {
                    Py_DECREF(left);
                    release();
                    return -1;
                }
                second.push_back(right);
            }
            PyObject* result = PyObject_RichCompare(left, second[j - 1], Py_EQ);
            const int equal = result != nullptr ? PyObject_IsTrue(result) : -1;
            Py_XDECREF(result);
            if (equal < 0) {
                Py_DECREF(left);
                release();
                return -1;
            }
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (equal ? 0 : 1)});
        }
        Py_DECREF(left);
        std::swap(previous, current);
        if ((i & 63) == 0 && PyErr_CheckSignals() < 0) {
            release();
            return -1;
        }
    }
    release();
    return previous[length2];
}

}  // namespace

std::int64_t calc_edit_distance(PyObject* seq1, PyObject* seq2) {
    if (PyUnicode_CheckExact(seq1) && PyUnicode_CheckExact(seq2)) return text_distance(seq1, seq2);
    const bool pure1 = PyUnicode_CheckExact(seq1) || is_word_sequence(seq1);
    const bool pure2 = PyUnicode_CheckExact(seq2) || is_word_sequence(seq2);
    if (pure1 && pure2) return symbol_distance(seq1, seq2);
    const Py_ssize_t length1 = PyObject_Size(seq1);
    if (length1 < 0) return -1;
    const Py_ssize_t length2 = PyObject_Size(seq2);
    if (length2 < 0) return -1;
    if (length1 == 0) return length2;
    if (length2 == 0) return length1;
    return compared_distance(seq1, length1, seq2, length2);
}

void ready_edit_distance_scratch() {
    symbol_scratch();
    ready_thread_scratch();
}

PyObject* py_calc_edit_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* given[2];
    if (nargs == 2 && kwnames == nullptr) {
        given[0] = args[0];
        given[1] = args[1];
    } else {
        static const char* const names[] = {"seq1", "seq2"};
        if (!parse_fast_args("calcEditDistance", args, nargs, kwnames, names, 2, 2, given)) return nullptr;
    }
    const std::int64_t distance = calc_edit_distance(given[0], given[1]);
    if (distance < 0) return nullptr;
    return PyLong_FromLongLong(distance);
}

}  // namespace vak::trees

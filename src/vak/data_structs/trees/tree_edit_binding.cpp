// calcTreeEditDistance: prepares the two trees (S-expression text or nested
// lists), indexes them in post-order and runs the top-down search of
// tree_edit_core.h, writing one separator line per evaluation to sys.stdout.
//
// Lines are counted as evaluations start and written in groups: always
// before a label comparison that runs Python code, before an error
// propagates and before the call returns, so what reaches sys.stdout is
// what one write per evaluation would have produced by then.
#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/text_write.h"
#include "vak/data_structs/trees/boundary.h"
#include "vak/data_structs/trees/fast_args.h"
#include "vak/data_structs/trees/recursion_guard.h"
#include "vak/data_structs/trees/tree_edit_core.h"
#include "vak/data_structs/trees/trees_functions.h"

namespace vak::trees {

namespace {

constexpr const char kSeparatorLine[] = "-----------------------\n";
constexpr Py_ssize_t kLineLength = sizeof(kSeparatorLine) - 1;
constexpr std::int64_t kChunkLines = 4096;

PyObject* line_chunk = nullptr;  // kChunkLines separator lines
PyObject* name_write = nullptr;
PyObject* str_strip = nullptr;

bool ensure_constants() {
    if (line_chunk != nullptr) return true;
    std::vector<char> text(static_cast<std::size_t>(kChunkLines * kLineLength));
    for (std::int64_t k = 0; k < kChunkLines; ++k) std::memcpy(&text[k * kLineLength], kSeparatorLine, kLineLength);
    // One at a time: a call made with an error pending may clear it.
    PyObject* chunk = PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
    PyObject* write = chunk != nullptr ? PyUnicode_InternFromString("write") : nullptr;
    PyObject* strip =
        write != nullptr ? PyObject_GetAttrString(reinterpret_cast<PyObject*>(&PyUnicode_Type), "strip") : nullptr;
    if (strip == nullptr) {
        Py_XDECREF(chunk);
        Py_XDECREF(write);
        return false;
    }
    line_chunk = chunk;
    name_write = write;
    str_strip = strip;
    return true;
}

// Writes `count` separator lines to the current sys.stdout, as print()
// would: nothing when sys.stdout is None. The interpreter's text layer goes
// through write_text, which writes all of each group where the layer itself
// would drop what its raw stream leaves over (under `python -u`); every
// other stream costs one type comparison per call more than its `write`.
bool write_lines(std::int64_t& count) {
    if (count == 0) return true;
    PyObject* out = PySys_GetObject("stdout");  // borrowed
    if (out == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "lost sys.stdout");
        return false;
    }
    if (out == Py_None) {
        count = 0;
        return true;
    }
    const int text_layer = text_write::is_text_layer(out);
    if (text_layer < 0) return false;
    Py_INCREF(out);
    bool ok = true;
    while (count > 0) {
        const std::int64_t lines = std::min(count, kChunkLines);
        PyObject* text = lines == kChunkLines ? (Py_INCREF(line_chunk), line_chunk)
                                              : PyUnicode_Substring(line_chunk, 0, lines * kLineLength);
        bool written = false;
        if (text != nullptr && text_layer) {
            written = text_write::write_text_or_error(out, text) == 0;
        } else if (text != nullptr) {
            PyObject* result = PyObject_CallMethodOneArg(out, name_write, text);
            written = result != nullptr;
            Py_XDECREF(result);
        }
        Py_XDECREF(text);
        if (!written) {
            ok = false;
            break;
        }
        count -= lines;
    }
    Py_DECREF(out);
    return ok;
}

// Ids of exact-str labels by content, shared by both trees of one call;
// other labels get -1 and are compared by the interpreter.
class LabelIds {
public:
    explicit LabelIds(std::size_t labels) {
        std::size_t capacity = 16;
        while (capacity < 2 * labels) capacity *= 2;
        slots_.assign(capacity, Slot{nullptr, 0, 0});
    }

    std::int32_t id_of(PyObject* label) {
        if (!PyUnicode_CheckExact(label)) return -1;
        const Py_hash_t hash = PyObject_Hash(label);  // cannot fail for exact str
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (slots_[slot].label != nullptr) {
            if (slots_[slot].hash == hash && same(slots_[slot].label, label)) return slots_[slot].id;
            slot = (slot + 1) & mask;
        }
        slots_[slot] = Slot{label, hash, next_};
        return next_++;
    }

private:
    static bool same(PyObject* a, PyObject* b) {
        if (a == b) return true;
        const Py_ssize_t length = PyUnicode_GET_LENGTH(a);
        return length == PyUnicode_GET_LENGTH(b) && PyUnicode_KIND(a) == PyUnicode_KIND(b) &&
               std::memcmp(PyUnicode_DATA(a), PyUnicode_DATA(b),
                           static_cast<std::size_t>(length) * PyUnicode_KIND(a)) == 0;
    }

    struct Slot {
        PyObject* label;  // borrowed from the label tables
        Py_hash_t hash;
        std::int32_t id;
    };
    std::vector<Slot> slots_;
    std::int32_t next_ = 0;
};

struct IndexedTree {
    PyObject* labels = nullptr;  // owned list
    std::vector<std::int32_t> left;
    std::vector<std::int32_t> ids;

    ~IndexedTree() { Py_XDECREF(labels); }
};

// The host of the search: nesting levels, separator lines, label costs.
class SearchHost {
public:
    SearchHost(const IndexedTree& first, const IndexedTree& second) : first_(first), second_(second) {}

    bool level_available() { return levels_.available(); }
    bool enter_level() { return levels_.enter(); }
    void leave_level() { levels_.leave(); }
    // Every 2**20 evaluations the lines are written and pending signals
    // handled, so that Ctrl-C stops a long search.
    bool line() {
        ++pending_;
        if ((++evaluations_ & 0xFFFFF) != 0) return true;
        return write_lines(pending_) && PyErr_CheckSignals() == 0;
    }

    int relabel_cost(std::int32_t node1, std::int32_t node2) {
        const std::int32_t id1 = first_.ids[node1];
        const std::int32_t id2 = second_.ids[node2];
        if (id1 >= 0 && id2 >= 0) return id1 != id2;
        if (!write_lines(pending_)) return -1;
        // Both labels are held while their __eq__ runs, as the interpreter
        // holds the operands of a comparison.
        PyObject* label1 = PyList_GET_ITEM(first_.labels, node1);
        PyObject* label2 = PyList_GET_ITEM(second_.labels, node2);
        Py_INCREF(label1);
        Py_INCREF(label2);
        PyObject* equal = PyObject_RichCompare(label1, label2, Py_EQ);
        Py_DECREF(label1);
        Py_DECREF(label2);
        if (equal == nullptr) return -1;
        const int truth = PyObject_IsTrue(equal);
        Py_DECREF(equal);
        return truth < 0 ? -1 : truth == 0;
    }

    // Writes the lines still pending; an error already set is kept unless
    // the writing fails, whose error then takes its place.
    bool flush() {
        levels_.leave_all();  // the lines were due before those levels were taken
        if (pending_ == 0) return true;
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        const bool ok = write_lines(pending_);
        if (ok) {
            PyErr_Restore(type, value, traceback);
        } else {
            // An interrupt is not dropped with the error it was: it is taken
            // after the write's.
            if (type != nullptr && PyErr_GivenExceptionMatches(type, PyExc_KeyboardInterrupt)) PyErr_SetInterrupt();
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
        }
        return ok;
    }

private:
    const IndexedTree& first_;
    const IndexedTree& second_;
    RecursionLevels levels_;
    std::int64_t pending_ = 0;
    std::uint64_t evaluations_ = 0;
};

// Step 1: text whose first character after stripping is "(" is read as an
// S-expression; any other value is the tree itself (new reference).
PyObject* prepared(PyObject* tree) {
    if (!PyUnicode_Check(tree)) {
        Py_INCREF(tree);
        return tree;
    }
    PyObject* stripped = PyObject_CallOneArg(str_strip, tree);
    if (stripped == nullptr) return nullptr;
    if (PyUnicode_GET_LENGTH(stripped) == 0) {
        Py_DECREF(stripped);
        PyErr_SetString(PyExc_IndexError, "string index out of range");
        return nullptr;
    }
    if (PyUnicode_READ_CHAR(stripped, 0) != '(') {
        Py_DECREF(stripped);
        Py_INCREF(tree);
        return tree;
    }
    PyObject* pair = parse_s_expression(stripped, 0);
    Py_DECREF(stripped);
    if (pair == nullptr) return nullptr;
    PyObject* parsed = PyTuple_GET_ITEM(pair, 0);
    Py_INCREF(parsed);
    Py_DECREF(pair);
    return parsed;
}

bool index_into(PyObject* tree, IndexedTree& out) {
    PyObject* pair = index_tree(tree);
    if (pair == nullptr) return false;
    out.labels = PyTuple_GET_ITEM(pair, 0);
    Py_INCREF(out.labels);
    PyObject* ranges = PyTuple_GET_ITEM(pair, 1);
    const Py_ssize_t count = PyList_GET_SIZE(ranges);
    if (count > INT32_MAX - 2) {
        Py_DECREF(pair);
        PyErr_SetString(PyExc_OverflowError, "tree too large");
        return false;
    }
    try {
        out.left.resize(static_cast<std::size_t>(count));
    } catch (...) {
        Py_DECREF(pair);
        throw;
    }
    for (Py_ssize_t k = 0; k < count; ++k) {
        out.left[k] = static_cast<std::int32_t>(PyLong_AsLong(PyList_GET_ITEM(ranges, k)));
    }
    Py_DECREF(pair);
    return true;
}

// Dense memo blocks while their total stays moderate (16 MB of cells at
// most, allocated only for the pairs of key roots the recursion reaches),
// else a hash map.
constexpr std::uint64_t kDenseCellsLimit = std::uint64_t{1} << 22;

template <class Memo>
std::int64_t search(const IndexedTree& first, const IndexedTree& second, Memo& memo, SearchHost& host) {
    TreeEditSearch<Memo, SearchHost> engine(first.left, second.left, memo, host);
    return engine.run();
}

std::int64_t search(const IndexedTree& first, const IndexedTree& second, SearchHost& host) {
    if (DenseMemo::cells_bound(first.left, second.left) <= kDenseCellsLimit) {
        DenseMemo memo(first.left, second.left);
        return search(first, second, memo, host);
    }
    if (SmallForestPair::fits(first.left.size(), second.left.size())) {
        HashedMemo<SmallForestPair> memo;
        return search(first, second, memo, host);
    }
    HashedMemo<LargeForestPair> memo;
    return search(first, second, memo, host);
}

}  // namespace

PyObject* calc_tree_edit_distance(PyObject* tree1, PyObject* tree2) {
    if (!ensure_constants()) return nullptr;
    PyObject* prepared1 = prepared(tree1);
    if (prepared1 == nullptr) return nullptr;
    PyObject* prepared2 = prepared(tree2);
    if (prepared2 == nullptr) {
        Py_DECREF(prepared1);
        return nullptr;
    }
    IndexedTree first;
    IndexedTree second;
    bool indexed = false;
    try {
        indexed = index_into(prepared1, first) && index_into(prepared2, second);
    } catch (...) {
        Py_DECREF(prepared1);
        Py_DECREF(prepared2);
        throw;
    }
    Py_DECREF(prepared1);
    Py_DECREF(prepared2);
    if (!indexed) return nullptr;

    std::int64_t distance = -1;
    try {
        LabelIds ids(first.left.size() + second.left.size());
        for (IndexedTree* tree : {&first, &second}) {
            const Py_ssize_t count = PyList_GET_SIZE(tree->labels);
            tree->ids.resize(static_cast<std::size_t>(count));
            for (Py_ssize_t k = 0; k < count; ++k) tree->ids[k] = ids.id_of(PyList_GET_ITEM(tree->labels, k));
        }
        SearchHost host(first, second);
        try {
            distance = search(first, second, host);
        } catch (...) {
            // The lines of the evaluations so far are written all the same.
            c_entry::set_error_from_current_exception(kUnknownError);
            distance = -1;
        }
        if (!host.flush()) return nullptr;
    } catch (...) {
        c_entry::set_error_from_current_exception(kUnknownError);
        return nullptr;
    }
    if (distance < 0) return nullptr;
    return PyLong_FromLongLong(distance);
}

PyObject* py_calc_tree_edit_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"tree1", "tree2"};
    PyObject* given[2];
    if (!parse_fast_args("calcTreeEditDistance", args, nargs, kwnames, names, 2, 2, given)) return nullptr;
    return calc_tree_edit_distance(given[0], given[1]);
}

}  // namespace vak::trees

// vak.metrics.ribes: the word-order score of RIBES, hypothesis first.
//
// Lists, tuples and texts are turned into token ids (hashing and equality)
// and scored by the core without a Python object per context. Stretches of
// two sentences compare as the interpreter compares sequences, so a list
// stretch never equals a tuple stretch: the binding tells the core whether
// the two sentences' stretches are comparable at all. Other sequences, and
// tokens that cannot be hashed, take a path that applies the interpreter's
// own length, slicing, count, index and equality step by step.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "vak/metrics/common/token_ids.h"
#include "vak/metrics/ribes/ribes_core.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace vak::ribes {

namespace {

using metrics::SentenceKind;

struct CallIds {
    metrics::IdBuffer first;
    metrics::IdBuffer second;
    int32_t count = 0;
    IdSpan first_span() const { return {first.data(), first.size()}; }
    IdSpan second_span() const { return {second.data(), second.size()}; }
};

// Ids of two built-in sentences; false when a token cannot be hashed (the
// caller then takes the interpreter's path, which needs no hashing).
bool pair_ids(py::handle first, SentenceKind first_kind, py::handle second, SentenceKind second_kind,
              CallIds& out) {
    if (first_kind == SentenceKind::kText && second_kind == SentenceKind::kText) {
        metrics::CodePointIds ids(static_cast<size_t>(PyUnicode_GET_LENGTH(first.ptr()) +
                                                      PyUnicode_GET_LENGTH(second.ptr())));
        ids.add_all(first, out.first);
        ids.add_all(second, out.second);
        out.count = ids.count();
        return true;
    }
    size_t first_size = 0;
    size_t second_size = 0;
    PyObject* const* first_items = metrics::sequence_items(first, first_kind, first_size);
    PyObject* const* second_items = metrics::sequence_items(second, second_kind, second_size);
    if (first_items != nullptr && second_items != nullptr) {
        // Lists or tuples of words: read in place, no token tuples.
        metrics::TokenIds ids(first_size + second_size);
        if (ids.add_texts(first_items, first_size, out.first) &&
            ids.add_texts(second_items, second_size, out.second)) {
            out.count = ids.count();
            return true;
        }
        out.first.clear();
        out.second.clear();
    }
    const py::tuple first_tokens = metrics::builtin_tokens(first, first_kind);
    const py::tuple second_tokens = metrics::builtin_tokens(second, second_kind);
    metrics::TokenIds ids(static_cast<size_t>(PyTuple_GET_SIZE(first_tokens.ptr()) +
                                              PyTuple_GET_SIZE(second_tokens.ptr())));
    if (!ids.add_all(first_tokens, out.first) || !ids.add_all(second_tokens, out.second)) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    out.count = ids.count();
    return true;
}

py::list int_list(const std::vector<int64_t>& values) {
    py::list result(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        PyObject* value = PyLong_FromLongLong(values[i]);
        if (value == nullptr) throw py::error_already_set();
        PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), value);
    }
    return result;
}

// ---- The interpreter's path ----

Py_ssize_t length_of(py::handle sequence) {
    const Py_ssize_t size = PyObject_Length(sequence.ptr());
    if (size < 0) throw py::error_already_set();
    return size;
}

py::object slice_of(py::handle sequence, Py_ssize_t begin, Py_ssize_t end) {
    PyObject* stretch = PySequence_GetSlice(sequence.ptr(), begin, end);
    if (stretch == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(stretch);
}

bool equals(py::handle left, py::handle right) {
    PyObject* result = PyObject_RichCompare(left.ptr(), right.ptr(), Py_EQ);
    if (result == nullptr) throw py::error_already_set();
    const int truth = PyObject_IsTrue(result);
    Py_DECREF(result);
    if (truth < 0) throw py::error_already_set();
    return truth != 0;
}

py::list find_context_python(py::handle context, py::handle target_words) {
    py::list indices;
    const Py_ssize_t size = length_of(target_words);
    for (Py_ssize_t left = 0; left < size; ++left) {
        const Py_ssize_t right = left + length_of(context);
        if (equals(slice_of(target_words, left, right), context)) indices.append(py::int_(left));
    }
    return indices;
}

double calc_kendalls_tau_python(py::handle hyp, py::handle ref) {
    const py::int_ one(1);
    py::list orders;
    Py_ssize_t i = 0;
    for (py::handle word : py::iter(py::reinterpret_borrow<py::object>(hyp))) {
        if (equals(hyp.attr("count")(word), one) && equals(ref.attr("count")(word), one)) {
            orders.append(ref.attr("index")(word));
            ++i;
            continue;
        }
        for (Py_ssize_t length = 2; length < length_of(hyp); ++length) {
            const py::object context1 = slice_of(hyp, i, i + length);
            const py::object context2 = i >= length - 1 ? slice_of(hyp, i - length + 1, i + 1) : slice_of(hyp, 0, 0);
            const py::list hyp_founds1 = find_context_python(context1, hyp);
            const py::list ref_founds1 = find_context_python(context1, ref);
            const py::list hyp_founds2 = find_context_python(context2, hyp);
            const py::list ref_founds2 = find_context_python(context2, ref);
            if (hyp_founds1.size() == 1 && ref_founds1.size() == 1) {
                orders.append(ref_founds1[0]);
                break;
            }
            if (hyp_founds2.size() == 1 && ref_founds2.size() == 1) {
                orders.append(py::int_(ref_founds2[0].cast<Py_ssize_t>() + length - 1));
                break;
            }
            if (ref_founds1.size() == 0 && ref_founds2.size() == 0) break;
        }
        ++i;
    }
    const size_t n = orders.size();
    if (n == 0) return 0.0;
    if (n == 1) return 1.0;
    int64_t ascending = 0;
    for (size_t a = 0; a + 1 < n; ++a) {
        for (size_t b = a + 1; b < n; ++b) {
            const int less = PyObject_RichCompareBool(orders[a].ptr(), orders[b].ptr(), Py_LT);
            if (less < 0) throw py::error_already_set();
            ascending += less;
        }
    }
    const double pairs = static_cast<double>(static_cast<int64_t>(n) * static_cast<int64_t>(n - 1)) / 2.0;
    return static_cast<double>(ascending) / pairs;
}

// ---- The functions ----

py::list find_context_binding(py::handle context, py::handle target_words) {
    const SentenceKind context_kind = metrics::kind_of(context);
    const SentenceKind target_kind = metrics::kind_of(target_words);
    if (context_kind == SentenceKind::kOther || target_kind == SentenceKind::kOther) {
        return find_context_python(context, target_words);
    }
    // A stretch of one built-in kind never equals a sequence of another.
    if (context_kind != target_kind) return py::list();
    CallIds ids;
    if (!pair_ids(context, context_kind, target_words, target_kind, ids)) {
        return find_context_python(context, target_words);
    }
    return int_list(find_context(ids.first_span(), ids.second_span()));
}

double calc_kendalls_tau(py::handle hyp, py::handle ref) {
    const SentenceKind hyp_kind = metrics::kind_of(hyp);
    const SentenceKind ref_kind = metrics::kind_of(ref);
    // Counting a word in a text counts it as a substring, which ids cannot
    // express unless the word is itself a character of a text hypothesis.
    const bool builtin = hyp_kind != SentenceKind::kOther && ref_kind != SentenceKind::kOther &&
                         (ref_kind != SentenceKind::kText || hyp_kind == SentenceKind::kText);
    if (!builtin) return calc_kendalls_tau_python(hyp, ref);
    CallIds ids;
    if (!pair_ids(hyp, hyp_kind, ref, ref_kind, ids)) return calc_kendalls_tau_python(hyp, ref);
    Orders orders;
    align_words(ids.first_span(), ids.second_span(), ids.count, hyp_kind == ref_kind, orders);
    return kendalls_tau(orders.data(), orders.size());
}

}  // namespace

}  // namespace vak::ribes

PYBIND11_MODULE(ribes, m) {
    vak::instance_base_guard::install();
    using namespace vak::ribes;
    m.doc() = "The word-order score of RIBES (hypothesis first)";
    m.attr("combinations") = py::module_::import("itertools").attr("combinations");
    m.def("find_context", &find_context_binding, py::arg("context"), py::arg("target_words"),
          "Start positions of every occurrence of `context` in `target_words`, ascending.");
    m.def("calc_kendalls_tau", &calc_kendalls_tau, py::arg("hyp"), py::arg("ref"),
          "Normalised Kendall's tau of the reference positions of the aligned hypothesis words.");
}

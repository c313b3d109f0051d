// vak.metrics.bleu: sentence-level BLEU of a hypothesis against one
// reference, reference first in every function.
//
// The binding turns each sentence into token ids (equal tokens, by the
// interpreter's hashing and equality, share an id) and leaves counting,
// clipping and the arithmetic to the core; eval_bleu makes no Python object
// per n-gram. Only get_ngram_count builds n-gram tuples, since they are its
// result.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "shared/machine_args.h"
#include "vak/metrics/bleu/bleu_core.h"
#include "vak/metrics/common/token_ids.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace vak::bleu {

namespace {

using metrics::SentenceKind;

// collections.defaultdict, bound at load and never changed or released (the
// module lives as long as the process).
PyObject* g_defaultdict = nullptr;

// An integer argument as the interpreter's range() takes it; values beyond
// 64 bits are clamped, which no sentence length can reach.
int64_t integer_argument(py::handle value) {
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
    int overflow = 0;
    const long long result = PyLong_AsLongLongAndOverflow(index, &overflow);
    Py_DECREF(index);
    if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow > 0) return std::numeric_limits<int64_t>::max();
    if (overflow < 0) return std::numeric_limits<int64_t>::min();
    return result;
}

size_t length_of(py::handle sentence) {
    const Py_ssize_t size = PyObject_Length(sentence.ptr());
    if (size < 0) throw py::error_already_set();
    return static_cast<size_t>(size);
}

// The tokens of a sentence as a tuple. A sequence other than an exact
// list, tuple or text is read as len() and one slice over its whole length,
// turned into a tuple as every n-gram slice would be; it is sliced only when
// it has an n-gram of length `n` at all.
py::tuple tokens_of(py::handle sentence, int64_t n) {
    const SentenceKind kind = metrics::kind_of(sentence);
    if (kind != SentenceKind::kOther) return metrics::builtin_tokens(sentence, kind);
    const size_t size = length_of(sentence);
    if (n < 1 || static_cast<uint64_t>(n) > size) return py::tuple();
    PyObject* slice = PySequence_GetSlice(sentence.ptr(), 0, static_cast<Py_ssize_t>(size));
    if (slice == nullptr) throw py::error_already_set();
    if (PyTuple_CheckExact(slice)) return py::reinterpret_steal<py::tuple>(slice);
    PyObject* tokens = PySequence_Tuple(slice);
    Py_DECREF(slice);
    if (tokens == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::tuple>(tokens);
}

// The ids of one call's sentences, in one id space.
struct CallIds {
    metrics::IdBuffer first;
    metrics::IdBuffer second;
    int32_t count = 0;
    IdSpan first_span() const { return {first.data(), first.size()}; }
    IdSpan second_span() const { return {second.data(), second.size()}; }
};

void intern(metrics::TokenIds& ids, const py::tuple& tokens, metrics::IdBuffer& out) {
    if (!ids.add_all(tokens, out)) throw py::error_already_set();
}

// Lists or tuples of words, read in place without token tuples; false when
// either sentence is something else.
bool word_ids(py::handle ref, py::handle hyp, CallIds& out) {
    size_t ref_size = 0;
    size_t hyp_size = 0;
    PyObject* const* ref_items = metrics::sequence_items(ref, metrics::kind_of(ref), ref_size);
    if (ref_items == nullptr) return false;
    PyObject* const* hyp_items = metrics::sequence_items(hyp, metrics::kind_of(hyp), hyp_size);
    if (hyp_items == nullptr) return false;
    metrics::TokenIds ids(ref_size + hyp_size);
    if (!ids.add_texts(ref_items, ref_size, out.first) || !ids.add_texts(hyp_items, hyp_size, out.second)) {
        out.first.clear();
        out.second.clear();
        return false;
    }
    out.count = ids.count();
    return true;
}

// Ids of two sentences. Two texts are read by code point directly, lists
// and tuples of words in place; anything else goes through token tuples.
void pair_ids(py::handle ref, py::handle hyp, int64_t n, CallIds& out) {
    if (PyUnicode_CheckExact(ref.ptr()) && PyUnicode_CheckExact(hyp.ptr())) {
        metrics::CodePointIds ids(static_cast<size_t>(PyUnicode_GET_LENGTH(ref.ptr()) +
                                                      PyUnicode_GET_LENGTH(hyp.ptr())));
        ids.add_all(ref, out.first);
        ids.add_all(hyp, out.second);
        out.count = ids.count();
        return;
    }
    if (word_ids(ref, hyp, out)) return;
    const py::tuple ref_tokens = tokens_of(ref, n);
    const py::tuple hyp_tokens = tokens_of(hyp, n);
    metrics::TokenIds ids(static_cast<size_t>(PyTuple_GET_SIZE(ref_tokens.ptr()) +
                                              PyTuple_GET_SIZE(hyp_tokens.ptr())));
    intern(ids, ref_tokens, out.first);
    intern(ids, hyp_tokens, out.second);
    out.count = ids.count();
}

py::object get_ngram_count(py::handle words, py::handle n_value) {
    const SentenceKind kind = metrics::kind_of(words);
    if (kind == SentenceKind::kOther) length_of(words);  // no length: TypeError before anything else
    const int64_t n = integer_argument(n_value);
    const py::tuple tokens = tokens_of(words, n);
    metrics::IdBuffer token_ids;
    metrics::TokenIds ids(static_cast<size_t>(PyTuple_GET_SIZE(tokens.ptr())));
    intern(ids, tokens, token_ids);

    py::object counts = py::reinterpret_borrow<py::object>(g_defaultdict)(
        py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type)));
    for (const auto& [start, occurrences] : ngram_count({token_ids.data(), token_ids.size()}, ids.count(), n)) {
        const auto begin = static_cast<Py_ssize_t>(start);
        py::object key = py::reinterpret_steal<py::object>(
            PyTuple_GetSlice(tokens.ptr(), begin, begin + static_cast<Py_ssize_t>(n)));
        if (!key) throw py::error_already_set();
        py::object value = py::reinterpret_steal<py::object>(PyLong_FromLongLong(occurrences));
        if (!value) throw py::error_already_set();
        if (PyDict_SetItem(counts.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
    }
    return counts;
}

double calc_ngram_precision(py::handle ref, py::handle hyp, py::handle n_value, py::handle smooth) {
    const int64_t n = integer_argument(n_value);
    CallIds ids;
    pair_ids(ref, hyp, n, ids);
    const bool smoothing = machine_args::truth(smooth);
    return ngram_precision(clipped_matches(ids.first_span(), ids.second_span(), ids.count, n), n, smoothing);
}

double calc_breavity_penalty(py::handle ref, py::handle hyp) {
    const size_t ref_size = length_of(ref);
    return brevity_penalty(ref_size, length_of(hyp));
}

double eval_bleu_binding(py::handle ref, py::handle hyp, py::handle order_value, py::handle smooth) {
    const int64_t order = integer_argument(order_value);
    if (order < 1) {
        // No precision to multiply: the fold over an empty list fails.
        length_of(ref);
        length_of(hyp);
        PyErr_SetString(PyExc_TypeError, "reduce() of empty iterable with no initial value");
        throw py::error_already_set();
    }
    CallIds ids;
    pair_ids(ref, hyp, 1, ids);
    const bool smoothing = machine_args::truth(smooth);
    return eval_bleu(ids.first_span(), ids.second_span(), ids.count, order, smoothing);
}

}  // namespace

}  // namespace vak::bleu

PYBIND11_MODULE(bleu, m) {
    vak::instance_base_guard::install();
    using namespace vak::bleu;
    m.doc() = "Sentence-level BLEU of a hypothesis against one reference (reference first)";

    py::module_ collections = py::module_::import("collections");
    py::object defaultdict = collections.attr("defaultdict");
    m.attr("defaultdict") = defaultdict;
    m.attr("math") = py::module_::import("math");
    m.attr("reduce") = py::module_::import("vak.common.crossver").attr("reduce");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("dprint") = logging.attr("debug_print");
    g_defaultdict = defaultdict.release().ptr();

    m.def("get_ngram_count", &get_ngram_count, py::arg("words"), py::arg("n"),
          "Counts of the n-grams (tuples) of `words`, a defaultdict(int) in order of first occurrence.");
    m.def("calc_ngram_precision", &calc_ngram_precision, py::arg("ref"), py::arg("hyp"), py::arg("n"),
          py::arg("smooth") = false,
          "Clipped n-gram precision of `hyp` against `ref`; with `smooth`, add-one smoothing from order 2.");
    m.def("calc_breavity_penalty", &calc_breavity_penalty, py::arg("ref"), py::arg("hyp"),
          "Brevity penalty of `hyp` against `ref` by their lengths (0.0 for an empty hypothesis).");
    m.def("eval_bleu", &eval_bleu_binding, py::arg("ref"), py::arg("hyp"), py::arg("order") = 4,
          py::arg("smooth") = false,
          "Sentence BLEU of `hyp` against `ref` for n-gram orders 1 to `order`.");
}

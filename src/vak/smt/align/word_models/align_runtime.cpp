#include "vak/smt/align/word_models/align_runtime.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <pybind11/detail/exception_translation.h>

#include "shared/argcheck.h"
#include "shared/interrupt_hold.h"
#include "vak/smt/align/core/parallel.h"

namespace vak::align {

namespace {

// Module objects and outside types live as long as the process; they are
// kept as strong references that are never released (no teardown order
// problems at interpreter exit).
PyObject* g_modules[3] = {nullptr, nullptr, nullptr};
PyObject* g_string_enumerator = nullptr;
PyObject* g_config = nullptr;

PyObject* module_of(AlignModule which) {
    PyObject* module = g_modules[static_cast<int>(which)];
    if (module == nullptr) raise_error(PyExc_ImportError, "alignment module is not loaded");
    return module;
}

void call_logger(AlignModule which, const char* level, py::handle message) {
    module_attr(which, "logger").attr(level)(message);
}

std::int64_t element_stride(const py::array& array, py::ssize_t axis) {
    const py::ssize_t bytes = array.strides(axis);
    if (bytes % static_cast<py::ssize_t>(sizeof(double)) != 0) raise_error(PyExc_ValueError, "ndarray is not aligned");
    return bytes / static_cast<py::ssize_t>(sizeof(double));
}

py::array checked_array(py::handle object, int ndim, bool writable) {
    if (object.is_none()) raise_error(PyExc_TypeError, "'NoneType' object is not subscriptable");
    if (!py::isinstance<py::array>(object)) vak::argcheck::raise_expected("numpy.ndarray", object);
    py::array array = py::reinterpret_borrow<py::array>(object);
    if (!array.dtype().equal(py::dtype::of<double>())) {
        raise_error(PyExc_ValueError, "Buffer dtype mismatch, expected 'double' but got '" +
                                          str_of(array.dtype()) + "'");
    }
    if (array.ndim() != ndim) {
        raise_error(PyExc_ValueError, "Buffer has wrong number of dimensions (expected " + std::to_string(ndim) +
                                          ", got " + std::to_string(array.ndim()) + ")");
    }
    if (reinterpret_cast<std::uintptr_t>(array.data()) % alignof(double) != 0) {
        raise_error(PyExc_ValueError, "ndarray is not aligned");
    }
    if (writable && !array.writeable()) raise_error(PyExc_ValueError, "buffer source array is read-only");
    return array;
}

[[noreturn]] void raise_out_of_bounds(long long index, int axis, std::int64_t size) {
    raise_error(PyExc_IndexError, "index " + std::to_string(index) + " is out of bounds for axis " +
                                      std::to_string(axis) + " with size " + std::to_string(size));
}

// One id of a pair side, with array-indexing rules against `bound`. Any
// integer goes, as it does into an int64 index array: an int or an object
// with `__index__` (NumPy's integers). The caller holds `item`: `__index__`
// may run Python code.
std::int32_t convert_id(PyObject* item, std::int64_t bound, int axis) {
    py::object number;
    if (PyLong_Check(item)) {
        number = py::reinterpret_borrow<py::object>(item);
    } else if (PyIndex_Check(item)) {
        number = py::reinterpret_steal<py::object>(PyNumber_Index(item));
        if (!number) throw py::error_already_set();
    } else {
        raise_error(PyExc_ValueError, std::string("Buffer dtype mismatch, expected 'int64_t' but got '") +
                                          Py_TYPE(item)->tp_name + "'");
    }
    int overflow = 0;
    long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow != 0) {
        raise_error(PyExc_IndexError, "index " + str_of(number) + " is out of bounds for axis " +
                                          std::to_string(axis) + " with size " + std::to_string(bound));
    }
    if (bound >= 0) {
        long long id = value < 0 ? value + bound : value;
        if (id < 0 || id >= bound) raise_out_of_bounds(value, axis, bound);
        return static_cast<std::int32_t>(id);
    }
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) raise_out_of_bounds(value, axis, bound);
    return static_cast<std::int32_t>(value);
}

// The value of an exact int of one machine digit (every word id is one),
// read without a call; false for any other object.
inline bool small_int(PyObject* item, long long& value) {
    if (!PyLong_CheckExact(item)) return false;
#if PY_VERSION_HEX >= 0x030C0000
    auto* number = reinterpret_cast<PyLongObject*>(item);
    if (!PyUnstable_Long_IsCompact(number)) return false;
    value = static_cast<long long>(PyUnstable_Long_CompactValue(number));
    return true;
#else
    const Py_ssize_t size = Py_SIZE(item);
    if (size < -1 || size > 1) return false;
    value = size == 0 ? 0 : static_cast<long long>(reinterpret_cast<PyLongObject*>(item)->ob_digit[0]) * size;
    return true;
#endif
}

// Appends the ids of one side. The side's length is read anew at every
// step and each item is held while it is converted: an `__index__` may
// change the list under the loop.
void append_side(std::vector<std::int32_t>& ids, PyObject* list, std::int64_t bound, int axis, bool check) {
    for (Py_ssize_t k = 0; k < PyList_GET_SIZE(list); ++k) {
        PyObject* item = PyList_GET_ITEM(list, k);
        if (check) {
            long long value = 0;
            if (bound >= 0 && small_int(item, value)) {
                const long long id = value < 0 ? value + bound : value;
                if (id >= 0 && id < bound) {
                    ids.push_back(static_cast<std::int32_t>(id));
                    continue;
                }
            }
            const py::object held = py::reinterpret_borrow<py::object>(item);
            ids.push_back(convert_id(held.ptr(), bound, axis));
        } else {
            // A pair with an empty side never indexes a table: its ids only
            // have to be integers.
            if (!PyLong_Check(item)) {
                const py::object held = py::reinterpret_borrow<py::object>(item);
                convert_id(held.ptr(), bound, axis);
            }
            ids.push_back(0);
        }
    }
}

}  // namespace

void check_pair_slice(std::int64_t l1, std::int64_t m, const Table4& align) {
    if (l1 - 2 >= align.dim[0]) raise_out_of_bounds(l1 - 2, 0, align.dim[0]);
    if (m - 1 >= align.dim[1]) raise_out_of_bounds(m - 1, 1, align.dim[1]);
    if (m > align.dim[2] || l1 > align.dim[3]) {
        raise_error(PyExc_ValueError, "operands could not be broadcast together");
    }
}

namespace {

void convert_one(ConvertedPairs& out, py::handle pair, const PairLimits& limits) {
    auto [src, trg] = unpack_pair(pair);
    Corpus& corpus = out.corpus;
    const std::int64_t l1 = static_cast<std::int64_t>(PyList_GET_SIZE(src.ptr()));
    const std::int64_t m = static_cast<std::int64_t>(PyList_GET_SIZE(trg.ptr()));
    const bool used = l1 >= 2 && m > 0;
    if (used && limits.align != nullptr) check_pair_slice(l1, m, *limits.align);
    const std::size_t src_mark = corpus.src_ids.size();
    const std::size_t trg_mark = corpus.trg_ids.size();
    try {
        append_side(corpus.src_ids, src.ptr(), limits.src_ids, 0, used);
        append_side(corpus.trg_ids, trg.ptr(), limits.trg_ids, 1, used);
        // The checks above hold for the lengths they saw.
        if (static_cast<std::int64_t>(corpus.src_ids.size() - src_mark) != l1 ||
            static_cast<std::int64_t>(corpus.trg_ids.size() - trg_mark) != m) {
            raise_error(PyExc_RuntimeError, "a sentence pair changed while its ids were read");
        }
    } catch (...) {
        corpus.src_ids.resize(src_mark);
        corpus.trg_ids.resize(trg_mark);
        throw;
    }
    corpus.src_off.push_back(static_cast<std::int64_t>(corpus.src_ids.size()));
    corpus.trg_off.push_back(static_cast<std::int64_t>(corpus.trg_ids.size()));
}

}  // namespace

// ---- module globals ------------------------------------------------------

void register_module(AlignModule which, py::handle module) {
    PyObject*& slot = g_modules[static_cast<int>(which)];
    Py_XDECREF(slot);
    slot = module.inc_ref().ptr();
}

bool module_still_loading(const char* module_name) {
    py::object module = py::module_::import("sys").attr("modules").attr("get")(module_name);
    if (module.is_none()) return false;
    py::object module_spec = py::getattr(module, "__spec__", py::none());
    if (module_spec.is_none()) return false;
    const int loading = PyObject_IsTrue(py::getattr(module_spec, "_initializing", py::bool_(false)).ptr());
    if (loading < 0) throw py::error_already_set();
    return loading == 1;
}

py::object module_attr(AlignModule which, const char* name) {
    return py::reinterpret_borrow<py::object>(module_of(which)).attr(name);
}

void log_info(AlignModule which, py::handle message) { call_logger(which, "info", message); }
void log_warning(AlignModule which, py::handle message) { call_logger(which, "warning", message); }
void debug_print(AlignModule which, py::handle value) { module_attr(which, "dprint")(value); }

void set_outside_types(py::handle string_enumerator, py::handle config) {
    Py_XDECREF(g_string_enumerator);
    Py_XDECREF(g_config);
    g_string_enumerator = string_enumerator.inc_ref().ptr();
    g_config = config.inc_ref().ptr();
}

py::object string_enumerator_type() {
    if (g_string_enumerator == nullptr) raise_error(PyExc_ImportError, "StringEnumerator is not bound");
    return py::reinterpret_borrow<py::object>(g_string_enumerator);
}

py::object config_type() {
    if (g_config == nullptr) raise_error(PyExc_ImportError, "Config is not bound");
    return py::reinterpret_borrow<py::object>(g_config);
}

// ---- errors ----------------------------------------------------------------

void raise_not_implemented() {
    PyErr_SetNone(PyExc_NotImplementedError);
    throw py::error_already_set();
}

void raise_error(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

void report_ignored(const char* qualified_name) {
    // Called inside a catch handler: turn whatever is in flight into the
    // interpreter's error indicator, then report it as unraisable.
    try {
        throw;
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (...) {
        try {
            py::detail::try_translate_exceptions();
        } catch (...) {
            PyErr_SetString(PyExc_SystemError, "unknown C++ exception");
        }
    }
    py::str name(qualified_name);
    PyErr_WriteUnraisable(name.ptr());
}

// ---- tables ------------------------------------------------------------------

Table2 table2(py::handle object, bool writable) {
    py::array array = checked_array(object, 2, writable);
    Table2 view;
    view.data = static_cast<double*>(const_cast<void*>(array.data()));
    view.rows = array.shape(0);
    view.cols = array.shape(1);
    view.s0 = element_stride(array, 0);
    view.s1 = element_stride(array, 1);
    return view;
}

Table4 table4(py::handle object, bool writable) {
    py::array array = checked_array(object, 4, writable);
    Table4 view;
    view.data = static_cast<double*>(const_cast<void*>(array.data()));
    for (int axis = 0; axis < 4; ++axis) {
        view.dim[axis] = array.shape(axis);
        view.stride[axis] = element_stride(array, axis);
    }
    return view;
}

namespace {

// Large tables live in memory mapped here rather than by NumPy, for two
// reasons. NumPy asks for transparent huge pages on large arrays; the tables
// here are gigabytes: a count table is written only at the cells a corpus
// reaches, and small pages keep the untouched rest of it from being backed
// by memory; and finding gigabytes of contiguous huge pages can stall the
// first writes of any table far longer than small-page faults take. And a
// table of gigabytes is given back to the system by several threads at once
// when the array goes away, instead of page by page on one.
constexpr std::size_t kMappedTableBytes = std::size_t{64} << 20;
constexpr std::int64_t kReleaseBytesPerPart = std::int64_t{64} << 20;

struct TableMapping {
    void* data;
    std::size_t bytes;
};

// The name of the capsule that owns a TableMapping: it tells the package's
// own table memory from anyone else's.
constexpr const char* kTableMappingName = "vak.smt.align.table_mapping";

void release_table_mapping(void* pointer) {
    auto* mapping = static_cast<TableMapping*>(pointer);
    char* const base = static_cast<char*>(mapping->data);
    const auto bytes = static_cast<std::int64_t>(mapping->bytes);
    try {
        parallel_parts(bytes, kReleaseBytesPerPart, [&](std::int64_t first, std::int64_t last) {
            madvise(base + first, static_cast<std::size_t>(last - first), MADV_DONTNEED);
        });
    } catch (...) {
        // No thread to be had: munmap alone gives everything back.
    }
    munmap(mapping->data, mapping->bytes);
    delete mapping;
}

// A C-ordered float64 array of `shape` whose cells read as zeros, on small
// pages; null when the table is small, or the mapping fails (NumPy then
// makes the table, or reports why it cannot).
py::object mapped_table(const std::vector<std::int64_t>& shape) {
    std::size_t count = 1;
    for (std::int64_t dim : shape) {
        if (dim < 0) return py::object();
        if (dim != 0 && count > std::numeric_limits<std::size_t>::max() / sizeof(double) / static_cast<std::size_t>(dim)) {
            return py::object();
        }
        count *= static_cast<std::size_t>(dim);
    }
    const std::size_t bytes = count * sizeof(double);
    if (bytes < kMappedTableBytes) return py::object();
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return py::object();
    madvise(memory, bytes, MADV_NOHUGEPAGE);
    py::capsule owner(new TableMapping{memory, bytes}, kTableMappingName, &release_table_mapping);
    std::vector<py::ssize_t> dims(shape.begin(), shape.end());
    std::vector<py::ssize_t> strides(shape.size());
    py::ssize_t stride = sizeof(double);
    for (std::size_t k = shape.size(); k-- > 0;) {
        strides[k] = stride;
        stride *= static_cast<py::ssize_t>(shape[k]);
    }
    return py::array(py::dtype::of<double>(), dims, strides, memory, owner);
}

py::array new_table(const char* maker, const std::vector<std::int64_t>& shape) {
    if (py::object mapped = mapped_table(shape)) return py::reinterpret_steal<py::array>(mapped.release());
    py::tuple dims(shape.size());
    for (std::size_t k = 0; k < shape.size(); ++k) dims[k] = py::int_(shape[k]);
    py::array array = py::module_::import("numpy").attr(maker)(dims);
    const std::size_t bytes = static_cast<std::size_t>(array.nbytes());
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(array.data());
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE);
    return array;
}

}  // namespace

py::array zeros_table(const std::vector<std::int64_t>& shape) { return new_table("zeros", shape); }

bool memory_held_elsewhere(py::handle table) {
    if (!py::isinstance<py::array>(table)) return true;
    const auto array = py::reinterpret_borrow<py::array>(table);
    if (array.owndata()) return false;
    // Memory of another object: only the package's own mapping, held by
    // this array alone, is out of everyone else's reach.
    PyObject* base = array.base().ptr();
    return base == nullptr || !PyCapsule_IsValid(base, kTableMappingName) || Py_REFCNT(base) != 1;
}

py::array empty_table(const std::vector<std::int64_t>& shape) { return new_table("empty", shape); }

bool same_shape(const py::array& array, const std::vector<std::int64_t>& shape) {
    if (array.ndim() != static_cast<py::ssize_t>(shape.size())) return false;
    for (std::size_t k = 0; k < shape.size(); ++k) {
        if (array.shape(static_cast<py::ssize_t>(k)) != shape[k]) return false;
    }
    return true;
}

// ---- sentence pairs -------------------------------------------------------------

std::pair<py::list, py::list> unpack_pair(py::handle pair) {
    PyObject* object = pair.ptr();
    py::object holder;
    PyObject* const* items = nullptr;
    Py_ssize_t n = 0;
    if (PyTuple_Check(object) || PyList_Check(object)) {
        items = PySequence_Fast_ITEMS(object);
        n = PySequence_Fast_GET_SIZE(object);
    } else {
        PyObject* iterator = PyObject_GetIter(object);
        if (iterator == nullptr) {
            // As the interpreter's unpacking: only a TypeError becomes this one.
            if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
            PyErr_Clear();
            raise_error(PyExc_TypeError, std::string("cannot unpack non-iterable ") + Py_TYPE(object)->tp_name + " object");
        }
        Py_DECREF(iterator);
        holder = py::reinterpret_steal<py::object>(PySequence_Fast(object, "cannot unpack"));
        if (!holder) throw py::error_already_set();
        items = PySequence_Fast_ITEMS(holder.ptr());
        n = PySequence_Fast_GET_SIZE(holder.ptr());
    }
    if (n > 2) raise_error(PyExc_ValueError, "too many values to unpack (expected 2)");
    if (n < 2) {
        raise_error(PyExc_ValueError, "not enough values to unpack (expected 2, got " + std::to_string(n) + ")");
    }
    for (int side = 0; side < 2; ++side) {
        if (!PyList_Check(items[side])) vak::argcheck::raise_expected("list", items[side]);
    }
    return {py::reinterpret_borrow<py::list>(items[0]), py::reinterpret_borrow<py::list>(items[1])};
}

ConvertedPairs convert_pairs(py::handle sent_pairs, const PairLimits& limits) {
    ConvertedPairs out;
    try {
        if (PyList_Check(sent_pairs.ptr()) || PyTuple_Check(sent_pairs.ptr())) {
            // Indexing rather than an iterator, with the length read at every
            // step: only an `__index__` of an id runs Python code here.
            const Py_ssize_t n = PySequence_Fast_GET_SIZE(sent_pairs.ptr());
            out.corpus.src_off.reserve(static_cast<std::size_t>(n) + 1);
            out.corpus.trg_off.reserve(static_cast<std::size_t>(n) + 1);
            for (Py_ssize_t p = 0; p < PySequence_Fast_GET_SIZE(sent_pairs.ptr()); ++p) {
                const py::object pair = py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(sent_pairs.ptr(), p));
                convert_one(out, pair, limits);
            }
        } else {
            for (py::handle pair : sent_pairs) convert_one(out, pair, limits);
        }
    } catch (py::error_already_set& error) {
        out.error.emplace(std::move(error));
    }
    return out;
}

std::vector<std::int32_t> convert_ids(py::handle ids, std::int64_t bound, int axis) {
    py::object sequence = py::reinterpret_steal<py::object>(PySequence_Fast(ids.ptr(), "index sequence expected"));
    if (!sequence) throw py::error_already_set();
    std::vector<std::int32_t> out;
    out.reserve(static_cast<std::size_t>(PySequence_Fast_GET_SIZE(sequence.ptr())));
    for (Py_ssize_t k = 0; k < PySequence_Fast_GET_SIZE(sequence.ptr()); ++k) {
        const py::object item = py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(sequence.ptr(), k));
        out.push_back(convert_id(item.ptr(), bound, axis));
    }
    return out;
}

// ---- progress -----------------------------------------------------------------

ProgressSteps::ProgressSteps(AlignModule which, py::handle source, const char* header, std::int64_t max_count,
                             bool counted) {
    py::object progress = module_attr(which, "progress");
    if (max_count >= 0) {
        view_ = progress.attr("view")(source, header, py::arg("max_count") = max_count);
    } else {
        view_ = progress.attr("view")(source, header);
    }
    quiet_ = view_.is(source);
    if (quiet_) return;
    if (counted) {
        // The view would draw one count per item; the same line is drawn by
        // a counter of that header and total moved in bulk.
        if (has_attribute(view_, "__exit__")) view_.attr("__exit__")(py::none(), py::none(), py::none());
        counter_ = progress.attr("SpeedCounter")(py::arg("header") = header, py::arg("max_count") = max_count);
        view_ = py::none();
    }
}

ProgressSteps::~ProgressSteps() {
    if (!counter_) return;
    py::error_scope keep_error;
    try {
        counter_.attr("reset")();
    } catch (...) {
        drop_exception_keeping_interrupt();
    }
}

void ProgressSteps::advance(std::size_t done) {
    if (quiet_ || done <= done_) return;
    if (counter_) {
        counter_.attr("add")(done - done_, true);
        done_ = done;
        return;
    }
    if (!iterator_) iterator_ = py::iter(view_);
    for (; done_ < done; ++done_) {
        PyObject* item = PyIter_Next(iterator_.ptr());
        if (item == nullptr) {
            if (PyErr_Occurred()) throw py::error_already_set();
            done_ = done;
            return;
        }
        Py_DECREF(item);
    }
}

void ProgressSteps::finish() {
    if (quiet_) return;
    if (counter_) {
        py::object counter = std::move(counter_);
        counter_ = py::object();
        counter.attr("reset")();
        return;
    }
    if (!iterator_) iterator_ = py::iter(view_);
    while (PyObject* item = PyIter_Next(iterator_.ptr())) Py_DECREF(item);
    if (PyErr_Occurred()) throw py::error_already_set();
}

void InterruptibleCheckpoint::reached(std::size_t done) {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (progress_ != nullptr) progress_->advance(done);
}

// ---- text output -------------------------------------------------------------------

namespace {
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
}

TextOutput::TextOutput(py::handle path) {
    file_ = module_attr(AlignModule::word_models, "files").attr("open")(path, "wt");
    buffer_.reserve(kChunkBytes + 4096);
}

TextOutput::~TextOutput() {
    if (!file_) return;
    // Leaving on an error: keep the complete lines gathered so far, close the
    // file and let the original error go on.
    py::error_scope keep_error;
    try {
        write_buffer(false);
    } catch (...) {
        drop_exception_keeping_interrupt();
    }
    close_after_error(file_);
}

void TextOutput::write_buffer(bool take_interrupt) {
    if (buffer_.empty()) return;
    PyObject* text = PyUnicode_DecodeUTF8(buffer_.data(), static_cast<Py_ssize_t>(buffer_.size()), "surrogatepass");
    buffer_.clear();
    if (text == nullptr) throw py::error_already_set();
    py::object chunk = py::reinterpret_steal<py::object>(text);
    InterruptHold hold;
    file_.attr("write")(chunk);
    if (take_interrupt) hold.release();
}

void TextOutput::flush_if_large() {
    if (buffer_.size() >= kChunkBytes) write_buffer(true);
}

void TextOutput::close() {
    write_buffer(true);
    py::object file = std::move(file_);
    file_ = py::object();
    close_output(file);
}

// ---- writer arguments ----------------------------------------------------------------

namespace {

// Single-precision values in numeric order as unsigned keys.
std::uint32_t order_key(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

float from_order_key(std::uint32_t key) {
    const std::uint32_t bits = (key & 0x80000000u) ? (key & 0x7fffffffu) : ~key;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

ProbCutoff threshold_cutoff(py::handle threshold) {
    auto passes = [&](float value) {
        py::float_ probability(static_cast<double>(value));
        const int result = PyObject_RichCompareBool(probability.ptr(), threshold.ptr(), Py_GT);
        if (result < 0) throw py::error_already_set();
        return result == 1;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    ProbCutoff cutoff;
    if (!passes(infinity)) return cutoff;
    std::uint32_t low = order_key(-infinity), high = order_key(infinity);
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (passes(from_order_key(mid))) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    cutoff.any = true;
    cutoff.min_pass = from_order_key(low);
    return cutoff;
}

std::int64_t nbest_keep(py::handle nbest, std::int64_t length) {
    if (nbest.is_none()) return length;
    PyObject* index = PyNumber_Index(nbest.ptr());
    if (index == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
        PyErr_Clear();
        raise_error(PyExc_TypeError, "slice indices must be integers or None or have an __index__ method");
    }
    const Py_ssize_t value = PyNumber_AsSsize_t(index, nullptr);  // clamps like slicing
    Py_DECREF(index);
    if (value < 0) return std::max<std::int64_t>(length + value, 0);
    return std::min<std::int64_t>(value, length);
}

std::string str_of(py::handle value) { return py::str(value).cast<std::string>(); }

py::str concat(const char* prefix, py::handle value) {
    PyObject* joined = PyUnicode_Concat(py::str(prefix).ptr(), py::str(value).ptr());
    if (joined == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(joined);
}

}  // namespace vak::align

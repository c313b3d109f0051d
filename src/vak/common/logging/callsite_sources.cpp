// Call-site capture, source side: per-file caches of source lines and of the
// call expressions the interpreter's parser finds, and `_seek_args`, which
// puts them together with the argument scanner. Sources are read through the
// interpreter's own facilities (io.open, inspect, ast), so a file is decoded
// exactly as the interpreter would read it.
#include "vak/common/logging/callsite_impl.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "shared/interrupt_hold.h"
#include "shared/module_globals.h"
#include "vak/common/logging/callsite_scan.h"

namespace py = pybind11;

namespace vak::logging_callsite {

namespace {

Facilities* g_facilities = nullptr;

py::object borrow(PyObject* p) { return py::reinterpret_borrow<py::object>(p); }

PyObject* import_leaked(const char* name) {
    PyObject* module = PyImport_ImportModule(name);
    if (module == nullptr) throw py::error_already_set();
    return module;
}

bool contains(py::handle container, py::handle key) {
    int found = PySequence_Contains(container.ptr(), key.ptr());
    if (found < 0) throw py::error_already_set();
    return found == 1;
}

bool path_exists(py::handle path) {
    py::object exists = borrow(facilities().os_path).attr("exists")(path);
    int truth = PyObject_IsTrue(exists.ptr());
    if (truth < 0) throw py::error_already_set();
    return truth == 1;
}

// `with open(path) as f: return f.<method>()`: the interpreter's default
// encoding and universal line ends, and the file is closed on every path.
py::object read_source_file(py::handle path, const char* method) {
    py::object file = borrow(facilities().io).attr("open")(path);
    py::object content;
    try {
        content = file.attr(method)();
    } catch (py::error_already_set&) {
        try {
            file.attr("close")();
        } catch (py::error_already_set& error) {
            // The read error is the one worth reporting.
            keep_interrupt(error);
        }
        throw;
    }
    file.attr("close")();
    return content;
}

long long integer_attribute(py::handle node, const char* name) {
    py::object value = node.attr(name);
    long long result = PyLong_AsLongLong(value.ptr());
    if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
    return result;
}

// Parses the source of `path` and lists its call nodes by (lineno,
// col_offset); equal keys keep the parser's breadth-first order, so an
// enclosing call comes before a call that starts at the same place inside it.
py::list collect_sorted_calls(py::handle path, py::handle frame) {
    const Facilities& fac = facilities();
    py::object text;
    if (path_exists(path)) {
        text = read_source_file(path, "read");
    } else if (!frame.is_none()) {
        text = borrow(fac.inspect).attr("getsource")(frame);
    } else {
        PyErr_Format(PyExc_OSError, "no source for %R: not an existing file and no frame given",
                     path.ptr());
        throw py::error_already_set();
    }
    py::object ast = borrow(fac.ast);
    py::object tree = ast.attr("parse")(text);
    py::object call_type = ast.attr("Call");

    struct Keyed {
        long long lineno;
        long long col_offset;
        py::object node;
    };
    std::vector<Keyed> calls;
    for (py::handle node : ast.attr("walk")(tree)) {
        int is_call = PyObject_IsInstance(node.ptr(), call_type.ptr());
        if (is_call < 0) throw py::error_already_set();
        if (is_call) {
            calls.push_back({integer_attribute(node, "lineno"),
                             integer_attribute(node, "col_offset"), borrow(node.ptr())});
        }
    }
    std::stable_sort(calls.begin(), calls.end(), [](const Keyed& a, const Keyed& b) {
        return std::make_pair(a.lineno, a.col_offset) < std::make_pair(b.lineno, b.col_offset);
    });
    py::list sorted;
    for (const Keyed& call : calls) sorted.append(call.node);
    return sorted;
}

// Logs an ordinary exception caught in `_seek_args` through the module's
// `logger.exception`, with the exception installed as the one being handled
// so the record carries its traceback as it would inside an `except` block.
void log_seek_failure(py::error_already_set& error) {
    py::object value = error.value();
    py::object type = error.type();
    py::object trace = error.trace();
    PyObject* attached = PyException_GetTraceback(value.ptr());  // new reference or null
    if (attached == nullptr && trace) PyException_SetTraceback(value.ptr(), trace.ptr());
    Py_XDECREF(attached);
    py::object logger = module_global("logger");

    PyObject *saved_type, *saved_value, *saved_trace;
    PyErr_GetExcInfo(&saved_type, &saved_value, &saved_trace);
    PyErr_SetExcInfo(type.inc_ref().ptr(), value.inc_ref().ptr(),
                     trace ? trace.inc_ref().ptr() : nullptr);
    try {
        logger.attr("exception")(value);
    } catch (...) {
        PyErr_SetExcInfo(saved_type, saved_value, saved_trace);
        throw;
    }
    PyErr_SetExcInfo(saved_type, saved_value, saved_trace);
}

}  // namespace

void init_facilities(py::module_& m) {
    if (g_facilities != nullptr) return;
    auto* fac = new Facilities{};
    fac->module = m.inc_ref().ptr();
    fac->os_path = import_leaked("os.path");
    fac->io = import_leaked("io");
    fac->inspect = import_leaked("inspect");
    fac->ast = import_leaked("ast");
    fac->sys = import_leaked("sys");
    fac->traceback = import_leaked("traceback");
    fac->logging = import_leaked("logging");
    fac->debug_level = py::object(borrow(fac->logging).attr("DEBUG")).release().ptr();
    g_facilities = fac;
}

const Facilities& facilities() {
    if (g_facilities == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "vak.common.logging call-site capture is not initialised");
        throw py::error_already_set();
    }
    return *g_facilities;
}

py::object module_global(const char* name) {
    return module_globals::lookup(PyModule_GetDict(facilities().module), name);
}

std::uint32_t to_uint32(py::handle value) {
    unsigned long result = PyLong_AsUnsignedLong(value.ptr());
    if (result == static_cast<unsigned long>(-1) && PyErr_Occurred()) throw py::error_already_set();
    if (result > 0xFFFFFFFFul) {
        PyErr_SetString(PyExc_OverflowError, "value too large to convert to uint32_t");
        throw py::error_already_set();
    }
    return static_cast<std::uint32_t>(result);
}

void rethrow_as_python_error() {
    try {
        throw;
    } catch (py::error_already_set&) {
        throw;
    } catch (const callsite::ParseError& e) {
        PyErr_SetString(PyExc_Exception, e.what());
    } catch (const callsite::NestingTooDeep& e) {
        PyErr_SetString(PyExc_RecursionError, e.what());
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ error in call-site capture");
    }
    throw py::error_already_set();
}

py::object get_cached_line(py::handle path, std::uint32_t lineno, py::handle fallback,
                           py::handle frame) {
    try {
        return as_python_errors([&]() -> py::object {
            py::object cache = module_global("_cached_lines");
            if (!contains(cache, path)) {
                if (path_exists(path)) {
                    cache[path] = read_source_file(path, "readlines");
                } else if (!frame.is_none()) {
                    // The frame's code block, numbered from its own first line.
                    cache[path] = borrow(facilities().inspect).attr("getsourcelines")(frame)[py::int_(0)];
                }
            }
            py::object lines = cache[path];
            const Py_ssize_t count = py::len(lines);
            if (lineno >= 1 && static_cast<Py_ssize_t>(lineno) <= count) {
                return lines[py::int_(lineno - 1)];
            }
            return borrow(fallback.ptr());
        });
    } catch (py::error_already_set& error) {
        // A missing line is no failure; but an interrupt or exit request
        // must still reach the program.
        if (!error.matches(PyExc_Exception)) throw;
        return borrow(fallback.ptr());
    }
}

py::object get_cached_calls(py::handle path, std::uint32_t lineno, py::handle fallback,
                            py::handle frame) {
    return as_python_errors([&]() -> py::object {
        py::object cache = module_global("_cached_calls");
        py::object calls;
        if (contains(cache, path)) {
            calls = cache[path];
        } else {
            calls = collect_sorted_calls(path, frame);
            cache[path] = calls;
        }
        // The first call starting on the line is the leftmost (the enclosing
        // one on a tie); with none there, the last call before the line,
        // provided some call starts after it.
        py::int_ target(lineno);
        const Py_ssize_t count = py::len(calls);
        for (Py_ssize_t i = 0; i < count; ++i) {
            py::object call = calls[py::int_(i)];
            py::object call_line = call.attr("lineno");
            if (call_line.equal(target)) return call;
            if (call_line > target) {
                if (i > 0) return calls[py::int_(i - 1)];
                break;
            }
        }
        return borrow(fallback.ptr());
    });
}

py::object get_call_key(py::handle call) {
    return as_python_errors([&]() -> py::object {
        py::object lineno = call.attr("lineno");
        py::object col_offset = call.attr("col_offset");
        return py::make_tuple(lineno, col_offset);
    });
}

py::object seek_args(py::handle path, std::uint32_t lineno, py::handle fallback, py::handle frame) {
    try {
        return as_python_errors([&]() -> py::object {
            py::object call = get_cached_calls(path, lineno, fallback, frame);
            get_cached_line(path, lineno, fallback, frame);  // fills _cached_lines for path
            py::object lines = module_global("_cached_lines")[path];
            py::object feeder = module_global("_get_feeder")(lines, call.attr("lineno"));

            py::object first_line = next_item(feeder);
            require_text(first_line);
            // The parser's column is a UTF-8 byte offset; the buffer is
            // indexed by characters.
            Py_ssize_t col_bytes = PyNumber_AsSsize_t(call.attr("col_offset").ptr(), PyExc_OverflowError);
            if (col_bytes == -1 && PyErr_Occurred()) throw py::error_already_set();
            if (col_bytes < 0) col_bytes = 0;
            Py_ssize_t start = col_bytes;
            if (!PyUnicode_IS_ASCII(first_line.ptr())) {
                std::u32string line_text;
                Py_ssize_t length = PyUnicode_GetLength(first_line.ptr());
                line_text.reserve(static_cast<std::size_t>(length));
                for (Py_ssize_t k = 0; k < length; ++k) {
                    line_text.push_back(static_cast<char32_t>(PyUnicode_ReadChar(first_line.ptr(), k)));
                }
                start = static_cast<Py_ssize_t>(
                    callsite::utf8_offset_to_index(line_text, static_cast<std::size_t>(col_bytes)));
            }
            PyObject* buffer = PyUnicode_Substring(first_line.ptr(), start, PY_SSIZE_T_MAX);
            if (buffer == nullptr) throw py::error_already_set();
            py::object result =
                parse_args(py::reinterpret_steal<py::object>(buffer), feeder, 0, 0);
            return result[py::int_(0)];
        });
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        log_seek_failure(error);
        return borrow(fallback.ptr());
    }
}

}  // namespace vak::logging_callsite

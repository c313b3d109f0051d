// Internals shared by the call-site capture and debug-printing sources of
// vak.common.logging. Every function here raises Python errors as
// pybind11::error_already_set and nothing else.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

namespace vak::logging_callsite {

// The interpreter facilities call-site capture works through, imported once.
// The references are deliberately never released: C-level callers may reach
// these functions until the interpreter is gone.
struct Facilities {
    PyObject* module;     // vak.common.logging itself (its globals are read at call time)
    PyObject* os_path;    // os.path (exists)
    PyObject* io;         // io (open: the interpreter's default text open)
    PyObject* inspect;    // inspect (getsource, getsourcelines)
    PyObject* ast;        // ast (parse, walk, Call)
    PyObject* sys;        // sys (_getframe)
    PyObject* traceback;  // traceback (extract_stack)
    PyObject* logging;    // the platform logging library (LogRecord, DEBUG)
    PyObject* debug_level;  // logging.DEBUG as it was at load
};

// Imports the facilities on first use and remembers `m` as the module whose
// globals are consulted.
void init_facilities(pybind11::module_& m);
const Facilities& facilities();

// A global of the module, looked up now; NameError when it is missing.
pybind11::object module_global(const char* name);

// TypeError "Expected str, got <type>" unless `buf` is text.
void require_text(pybind11::handle buf);

// `next(feeder)`, with the interpreter's errors for a non-iterator and for an
// iterator that has run out (StopIteration).
pybind11::object next_item(pybind11::handle feeder);

// Python's `lineno` conversion for an unsigned 32-bit argument: TypeError for
// a non-integer, OverflowError outside 0..2**32-1.
std::uint32_t to_uint32(pybind11::handle value);

// The six call-site operations, with the semantics of their C-level forms.
pybind11::object get_cached_line(pybind11::handle path, std::uint32_t lineno,
                                 pybind11::handle fallback, pybind11::handle frame);
pybind11::object get_cached_calls(pybind11::handle path, std::uint32_t lineno,
                                  pybind11::handle fallback, pybind11::handle frame);
pybind11::object get_call_key(pybind11::handle call);
pybind11::object seek_args(pybind11::handle path, std::uint32_t lineno,
                           pybind11::handle fallback, pybind11::handle frame);
pybind11::object parse_args(pybind11::handle buf, pybind11::handle feeder, std::uint32_t offset,
                            std::uint32_t depth);
pybind11::object seek_str(pybind11::handle buf, std::uint32_t offset);

// CustomLogger.debug_print in two steps. The gate is closed when the
// platform's DEBUG is below the logger's own `level` attribute (an unset
// level, 0, never closes it); past the gate, the message is built and logged.
bool debug_gate_closed(PyObject* self);
pybind11::object debug_print_past_gate(pybind11::handle self, pybind11::handle val,
                                       pybind11::handle limit, pybind11::handle offset);

// The method descriptor of CustomLogger.debug_print (debug_print_method.cpp).
pybind11::object make_debug_print_method(pybind11::handle custom_logger_class);

// Inside a catch block: turns the exception being handled into a Python
// error (scanner errors as Exception / RecursionError, other C++ errors as
// their usual Python counterparts) and throws it as error_already_set.
[[noreturn]] void rethrow_as_python_error();

// Runs `body`, with any C++ exception turned into a Python error.
template <class Body>
auto as_python_errors(Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        rethrow_as_python_error();
    }
}

}  // namespace vak::logging_callsite

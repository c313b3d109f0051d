// Holding a Ctrl-C back while an output is written or closed.
//
// The interpreter's gzip writer is Python code: an interrupt taken between
// its compressing and its writing (or its checksum) leaves a gap that the
// trailer written at close then covers, and the file no longer decompresses.
// Every gzip output of the package is therefore written and closed under a
// hold, and an interrupt is taken between whole calls (whole lines or
// chunks), never inside one.
#pragma once

#include <pybind11/pybind11.h>

#include "shared/export.h"

namespace vak {

namespace py = pybind11;

// While a hold lasts, the interpreter's SIGINT handler (when it is a Python
// callable and this is the main thread) is replaced by one that only notes
// the signal; an interrupt that was already waiting to be taken when the
// hold began is noted too (when the handler is the interpreter's own):
// beginning and ending a hold run no Python code but the swaps, whose
// handler errors are kept, so that no such interrupt is lost. A
// second Ctrl-C while one is noted is raised at once, wherever it lands: the
// way out of a write that blocks (a pipe whose reader stopped reading).
//
// `release` ends the hold, puts the handler back and takes a noted interrupt
// at once (KeyboardInterrupt): the normal end. A hold that ends otherwise
// (the destructor, while an error is on its way) hands a noted interrupt
// back to the interpreter, which takes it at its next check; that check may
// come in a finalizer, which drops it, so a hold whose work succeeded ends
// with `release`. Holds nest: only the outermost one of a thread swaps the
// handler. Nothing here may be called without the GIL.
class VAK_CORE_API InterruptHold {
public:
    InterruptHold();
    ~InterruptHold();
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;
    void release();

private:
    // Ends the hold; an error of a signal handler that ran while the handler
    // was put back is returned (its type, value and traceback), not set.
    void end(PyObject** error) noexcept;
    bool active_ = false;
    bool outermost_ = false;
    py::object previous_;  // the handler that was in place; null when none was swapped
};

// Readies the holds: takes the calls of the interpreter's signal module and
// notes which thread runs signal handlers. It runs Python code, so that a
// hold need not: a module that writes under holds calls it when it loads
// (the files module does, and every writer of the package loads it); the
// first hold readies them otherwise. Raises on failure.
VAK_CORE_API void prepare_interrupt_holds();

// For an error that cannot be passed on (one behind another error on its
// way, or in a destructor): drops the error that is set, but a
// KeyboardInterrupt is handed back to the interpreter, which raises it again
// at its next check (under a hold: when the hold ends). Never raises.
VAK_CORE_API void clear_error_keeping_interrupt() noexcept;

// The same for a caught error that is about to be dropped: true, and the
// interrupt handed back, when it is a KeyboardInterrupt.
VAK_CORE_API bool keep_interrupt(const py::error_already_set& error) noexcept;

// In a catch-all handler (and only there): drops the exception being
// handled, a Python error inside it or set beside it, keeping a
// KeyboardInterrupt as above.
VAK_CORE_API void drop_exception_keeping_interrupt() noexcept;

// hasattr() of the C API (and pybind11's) drops whatever error looking the
// attribute up raises, an interrupt that a __getattr__ took too: this one
// counts ordinary errors as no attribute and lets the others through.
inline bool has_attribute(py::handle object, const char* name) {
    PyObject* value = PyObject_GetAttrString(object.ptr(), name);
    if (value != nullptr) {
        Py_DECREF(value);
        return true;
    }
    if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
    PyErr_Clear();
    return false;
}

// close() of an output, under a hold; a noted interrupt is taken after it.
VAK_CORE_API void close_output(py::handle stream);

// Calls `close()` of `stream` under a hold, keeping an error already on its
// way: used on the error path, where the first error is the one to report
// (an interrupt raised by the close is taken after it).
VAK_CORE_API void close_after_error(py::handle stream) noexcept;

}  // namespace vak

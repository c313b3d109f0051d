// Closes a stream the current call opened for itself, whatever way the call
// ends, without letting a failure of the close hide the call's own outcome.
#pragma once

#include <pybind11/pybind11.h>

#include "shared/interrupt_hold.h"

namespace vak::files::binding {

struct StreamGuard {
    pybind11::object stream;

    StreamGuard() = default;
    StreamGuard(const StreamGuard&) = delete;
    StreamGuard& operator=(const StreamGuard&) = delete;

    ~StreamGuard() {
        if (!stream) return;
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        PyObject* result = PyObject_CallMethod(stream.ptr(), "close", nullptr);
        if (result != nullptr) {
            Py_DECREF(result);
        } else if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
            clear_error_keeping_interrupt();
        } else {
            PyErr_WriteUnraisable(stream.ptr());
        }
        PyErr_Restore(type, value, traceback);
    }
};

}  // namespace vak::files::binding

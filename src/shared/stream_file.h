// Which regular file an open Python stream writes or reads (shared/regular_file.h
// for streams): the one open on its descriptor.
// Header-only so that any module can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include "shared/regular_file.h"

namespace vak::regular_file {

// Not regular when the stream has no descriptor (a memory buffer, a closed
// stream) or the descriptor is not open on a regular file.
inline Identity of_stream(pybind11::handle stream) {
    PyObject* fileno = PyObject_GetAttrString(stream.ptr(), "fileno");
    PyObject* fd = fileno != nullptr ? PyObject_CallNoArgs(fileno) : nullptr;
    Py_XDECREF(fileno);
    const long value = fd != nullptr ? PyLong_AsLong(fd) : -1;
    Py_XDECREF(fd);
    if (PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) throw pybind11::error_already_set();
        PyErr_Clear();
        return {};
    }
    return of_descriptor(static_cast<int>(value));
}

}  // namespace vak::regular_file

// Argument parsing for the module's vectorcall functions and methods
// (METH_FASTCALL | METH_KEYWORDS), with the interpreter's own messages for
// wrong calls. Header-only; needs the GIL.
#pragma once

#include <Python.h>

#include <cstddef>

namespace vak::trees {

// Fills `out[k]` (borrowed) with the argument for `names[k]`, by position or
// by keyword; arguments not given stay null. `required` leading names must
// be given. Returns false with TypeError set on a wrong call.
inline bool parse_fast_args(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                            const char* const* names, Py_ssize_t count, Py_ssize_t required, PyObject** out) {
    for (Py_ssize_t k = 0; k < count; ++k) out[k] = nullptr;
    if (nargs > count) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes %s %zd positional argument%s (%zd given)", function,
                     required == count ? "exactly" : "at most", count, count == 1 ? "" : "s", nargs);
        return false;
    }
    for (Py_ssize_t k = 0; k < nargs; ++k) out[k] = args[k];
    const Py_ssize_t keywords = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t w = 0; w < keywords; ++w) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, w);
        Py_ssize_t found = -1;
        for (Py_ssize_t k = 0; k < count; ++k) {
            if (PyUnicode_CompareWithASCIIString(key, names[k]) == 0) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            PyErr_Format(PyExc_TypeError, "%.200s() got an unexpected keyword argument '%U'", function, key);
            return false;
        }
        if (out[found] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%.200s() got multiple values for argument '%s'", function, names[found]);
            return false;
        }
        out[found] = args[nargs + w];
    }
    for (Py_ssize_t k = 0; k < required; ++k) {
        if (out[k] == nullptr) {
            PyErr_Format(PyExc_TypeError, "%.200s() missing required argument '%s' (pos %zd)", function, names[k],
                         k + 1);
            return false;
        }
    }
    return true;
}

}  // namespace vak::trees

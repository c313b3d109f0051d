// Methods on the per-line path (the constructors and writers of the record
// classes) bound as the interpreter's own fast-call methods instead of
// through pybind11's generic dispatcher, which costs more than the work of
// a short line. Arguments are matched as the interpreter matches those of
// a function with defaults: by position or by keyword, each at most once.
#pragma once

#include <pybind11/pybind11.h>

#include <cstring>

#include "shared/c_entry.h"

namespace vak::records::binding {

// Matches `nargs` positional arguments and the keywords of `kwnames` against
// `names` (count `n`), filling `out` (defaults already in it, or null for a
// required one). `skip` leading positional arguments (self) are not matched.
// Returns false with TypeError set.
inline bool match_arguments(const char* function, const char* const* names, int n, PyObject* const* args,
                            Py_ssize_t nargs, PyObject* kwnames, PyObject** out) {
    if (nargs > n) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %d positional arguments (%zd given)", function, n, nargs);
        return false;
    }
    for (Py_ssize_t i = 0; i < nargs; ++i) out[i] = args[i];
    if (kwnames != nullptr) {
        const Py_ssize_t nkw = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t k = 0; k < nkw; ++k) {
            PyObject* name = PyTuple_GET_ITEM(kwnames, k);
            const char* text = PyUnicode_AsUTF8(name);
            if (text == nullptr) return false;
            int index = -1;
            for (int i = 0; i < n; ++i) {
                if (std::strcmp(text, names[i]) == 0) index = i;
            }
            if (index < 0) {
                PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%s'", function, text);
                return false;
            }
            if (index < nargs) {
                PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, text);
                return false;
            }
            out[index] = args[nargs + k];
        }
    }
    for (int i = 0; i < n; ++i) {
        if (out[i] == nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", function, names[i]);
            return false;
        }
    }
    return true;
}

// Runs `body` (returning a pybind11 object) under the C convention.
template <class Body>
PyObject* raw_call(Body&& body) noexcept {
    return c_entry::new_reference(std::forward<Body>(body));
}

}  // namespace vak::records::binding

// Methods on the per-line path (the constructors and writers of the record
// classes) bound as the interpreter's own fast-call methods instead of
// through pybind11's generic dispatcher, which costs more than the work of
// a short line. Arguments are matched as the interpreter matches those of
// a function with defaults: by position or by keyword, each at most once.
#pragma once

#include <pybind11/pybind11.h>

#include <cstring>
#include <memory>
#include <utility>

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

// Runs `body` (returning a pybind11 object) under the C convention: a C++
// exception becomes the Python error (an allocation failure MemoryError).
template <class Body>
PyObject* raw_call(Body&& body) noexcept {
    return c_entry::new_reference(std::forward<Body>(body));
}

// The init slot of a class whose `__init__` is the fast-call function `init`
// (self as its first argument when `self_in_args`): the interpreter calls the
// slot with a tuple and a dict, which are passed on in the fast-call form.
// The class's dict keeps `__init__` for explicit calls and subclasses; the
// interpreter puts its own slot back when a script assigns `__init__`.
template <PyObject* (*init)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*), bool self_in_args>
int init_slot(PyObject* self, PyObject* args, PyObject* kwds) noexcept {
    try {
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        const Py_ssize_t nkw = kwds != nullptr ? PyDict_GET_SIZE(kwds) : 0;
        constexpr Py_ssize_t kSmall = 8;
        PyObject* small[kSmall];
        std::unique_ptr<PyObject*[]> large;
        const Py_ssize_t total = nargs + nkw + 1;
        PyObject** stack = small;
        if (total > kSmall) {
            large.reset(new PyObject*[static_cast<std::size_t>(total)]);
            stack = large.get();
        }
        stack[0] = self;
        for (Py_ssize_t i = 0; i < nargs; ++i) stack[i + 1] = PyTuple_GET_ITEM(args, i);
        pybind11::object kwnames;
        if (nkw > 0) {
            kwnames = pybind11::reinterpret_steal<pybind11::object>(PyTuple_New(nkw));
            if (!kwnames) return -1;
            Py_ssize_t pos = 0;
            Py_ssize_t k = 0;
            PyObject* key = nullptr;
            PyObject* value = nullptr;
            while (PyDict_Next(kwds, &pos, &key, &value)) {
                Py_INCREF(key);
                PyTuple_SET_ITEM(kwnames.ptr(), k, key);
                stack[nargs + 1 + k] = value;
                ++k;
            }
        }
        PyObject* result = self_in_args ? init(nullptr, stack, nargs + 1, kwnames.ptr())
                                        : init(self, stack + 1, nargs, kwnames.ptr());
        if (result == nullptr) return -1;
        Py_DECREF(result);
        return 0;
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return -1;
    }
}

template <auto Function>
PyCFunction as_cfunction() {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Function));
}

// Binds `def` (kept for the process) as a method of `type`.
inline void install_method(PyTypeObject* type, PyMethodDef* def) {
    auto descriptor = pybind11::reinterpret_steal<pybind11::object>(PyDescr_NewMethod(type, def));
    if (!descriptor) throw pybind11::error_already_set();
    if (PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), def->ml_name, descriptor.ptr()) < 0) {
        throw pybind11::error_already_set();
    }
}

}  // namespace vak::records::binding

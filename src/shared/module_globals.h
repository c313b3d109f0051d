// Reading a module's globals from its C++ code the way the module's own
// Python code would find them: by name in the module's dict at the time of
// use, so that a global replaced or deleted later (by a test, by interpreter
// shutdown) is seen as it is now.
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::module_globals {

// The value bound to `name` in `globals` (a module dict, borrowed; null for a
// module not loaded yet counts as empty). Throws pybind11::error_already_set
// with NameError "name '<name>' is not defined" when there is none.
inline pybind11::object lookup(PyObject* globals, const char* name) {
    PyObject* value = globals != nullptr ? PyDict_GetItemString(globals, name) : nullptr;  // borrowed
    if (value == nullptr) {
        PyErr_Format(PyExc_NameError, "name '%.200s' is not defined", name);
        throw pybind11::error_already_set();
    }
    return pybind11::reinterpret_borrow<pybind11::object>(value);
}

}  // namespace vak::module_globals

// The object base type that pybind11 gives every bound class makes objects
// in its `__new__` slot with C++ code that throws when the type asked for has
// no bound C++ type, for instance the base itself: `pybind11_object(x)`,
// which the interpreter's pickling of protocols 0 and 1 calls for any bound
// object. A C++ exception leaving a type slot ends the process, so `install()`
// puts a slot in front that turns it into the Python error.
//
// Every module calls `install()` first in its body (VAK_MODULE does it for
// its modules): classes made later inherit the guarded slot, and classes made
// earlier, by a module of another package loaded before, are mended when the
// guard is installed. The first module to install it marks the base in
// pybind11's shared data; installing again, from any module, does nothing.
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include "shared/c_entry.h"

namespace vak::instance_base_guard {

namespace detail {

inline newfunc& unguarded_new() {
    static newfunc original = nullptr;
    return original;
}

inline PyObject* guarded_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
    try {
        return unguarded_new()(type, args, kwargs);
    } catch (...) {
        c_entry::set_error_from_current_exception("could not make the object");
        return nullptr;
    }
}

// Gives `type` and its subclasses the guarded slot where they still hold the
// unguarded one.
inline void mend(PyTypeObject* type) {
    if (type->tp_new == unguarded_new()) type->tp_new = guarded_new;
    PyObject* subclasses = PyObject_CallMethod(reinterpret_cast<PyObject*>(type), "__subclasses__", nullptr);
    if (subclasses == nullptr) throw pybind11::error_already_set();
    const Py_ssize_t count = PyList_GET_SIZE(subclasses);
    for (Py_ssize_t i = 0; i < count; ++i) {
        mend(reinterpret_cast<PyTypeObject*>(PyList_GET_ITEM(subclasses, i)));
    }
    Py_DECREF(subclasses);
}

}  // namespace detail

inline void install() {
    static const char* const kMark = "vak.instance_base_guard";
    if (pybind11::get_shared_data(kMark) != nullptr) return;
    auto* base = reinterpret_cast<PyTypeObject*>(pybind11::detail::get_internals().instance_base);
    detail::unguarded_new() = base->tp_new;
    detail::mend(base);
    pybind11::set_shared_data(kMark, reinterpret_cast<void*>(&detail::guarded_new));
}

}  // namespace vak::instance_base_guard

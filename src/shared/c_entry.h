// Functions the interpreter or another module calls under the C convention
// (C-level table entries, type slots, PyMethodDef functions): a new
// reference on success, nullptr with the Python error indicator set on
// failure, and no C++ exception ever crossing the boundary, since the caller
// is C and cannot unwind through it.
//
// The translation here is the generic one; a module whose core throws its
// own exception types maps those first (inside the body) and lets the rest
// fall through to this.
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>
#include <new>
#include <utility>

namespace vak::c_entry {

// RuntimeError text for an exception that is no std::exception; callers pass
// their own so the message names the module it came from.
inline constexpr const char* kUnknownError = "unknown C++ error";

// Only inside a catch block: leaves the exception being handled as the
// Python error indicator.
//  - pybind11::error_already_set: the Python error it carries;
//  - pybind11's builtin exceptions (value_error, type_error, ...): their
//    Python type with their message;
//  - std::bad_alloc: MemoryError, as the interpreter reports its own
//    allocation failures;
//  - any other std::exception: RuntimeError with what();
//  - anything else: RuntimeError `unknown_error`.
inline void set_error_from_current_exception(const char* unknown_error = kUnknownError) noexcept {
    try {
        throw;
    } catch (pybind11::error_already_set& error) {
        error.restore();
    } catch (const pybind11::builtin_exception& error) {
        error.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, unknown_error);
    }
}

// Runs `body`, which returns a pybind11 object, and hands the caller the
// reference it holds; on an exception returns nullptr with the error set as
// above.
template <class Body>
PyObject* new_reference(Body&& body, const char* unknown_error = kUnknownError) noexcept {
    try {
        return std::forward<Body>(body)().release().ptr();
    } catch (...) {
        set_error_from_current_exception(unknown_error);
        return nullptr;
    }
}

}  // namespace vak::c_entry

/*
 * Raises TypeError or AttributeError with the package's fixed messages. Each raiser sets the
 * Python error with PyErr_Format and then throws pybind11::error_already_set, so the caller sees
 * that error. require_exact passes an object only when its type is exactly `type`, or when it is
 * None and None is allowed.
 */
#include "shared/argcheck.h"

namespace py = pybind11;

namespace vak::argcheck {

void raise_incorrect_type(const char* name, const char* expected, py::handle value) {
    // Each %.200s cuts its text to at most 200 bytes, so a long name cannot make the message huge.
    PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)",
                 name, expected, Py_TYPE(value.ptr())->tp_name);
    throw py::error_already_set();
}

void require_exact(py::handle value, PyTypeObject* type, const char* name, bool none_allowed) {
    if (Py_TYPE(value.ptr()) == type) return;
    if (none_allowed && value.is_none()) return;
    raise_incorrect_type(name, type->tp_name, value);
}

void raise_expected(const char* expected, py::handle value) {
    PyErr_Format(PyExc_TypeError, "Expected %.16s, got %.200s", expected, Py_TYPE(value.ptr())->tp_name);
    throw py::error_already_set();
}

void raise_none_attribute(const char* attribute) {
    PyErr_Format(PyExc_AttributeError, "'NoneType' object has no attribute '%.30s'", attribute);
    throw py::error_already_set();
}

}  // namespace vak::argcheck

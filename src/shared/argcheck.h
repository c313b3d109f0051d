// Argument checks shared by the binding modules, raising the package's exact
// messages as pybind11::error_already_set (the Python error is set).
#pragma once

#include <pybind11/pybind11.h>

namespace vak::argcheck {

// TypeError "Argument '<name>' has incorrect type (expected <type>, got <actual>)"
// unless `value` is exactly of `type` (subclasses are refused), or None when
// `none_allowed`.
void require_exact(pybind11::handle value, PyTypeObject* type, const char* name,
                   bool none_allowed = true);

[[noreturn]] void raise_incorrect_type(const char* name, const char* expected,
                                       pybind11::handle value);

// TypeError "Expected <expected>, got <actual type name>".
[[noreturn]] void raise_expected(const char* expected, pybind11::handle value);

// AttributeError "'NoneType' object has no attribute '<attribute>'".
[[noreturn]] void raise_none_attribute(const char* attribute);

}  // namespace vak::argcheck

// Argument checks shared by the binding modules, raising the package's exact
// messages as pybind11::error_already_set (the Python error is set).
#pragma once

#include <pybind11/pybind11.h>

#include "shared/export.h"

namespace vak::argcheck {

// TypeError "Argument '<name>' has incorrect type (expected <type>, got <actual>)"
// unless `value` is exactly of `type` (subclasses are refused), or None when
// `none_allowed`.
VAK_CORE_API void require_exact(pybind11::handle value, PyTypeObject* type, const char* name,
                   bool none_allowed = true);

[[noreturn]] VAK_CORE_API void raise_incorrect_type(const char* name, const char* expected,
                                       pybind11::handle value);

// TypeError "Expected <expected>, got <actual type name>".
[[noreturn]] VAK_CORE_API void raise_expected(const char* expected, pybind11::handle value);

// AttributeError "'NoneType' object has no attribute '<attribute>'".
[[noreturn]] VAK_CORE_API void raise_none_attribute(const char* attribute);

}  // namespace vak::argcheck

// C-level tables: how one extension module offers functions, variables and
// types to another without going through Python attribute lookups.
//
// A module publishes each entry under its name in the module attribute
// `__capi__` (a dict name -> capsule). The capsule's name is the entry's
// signature text, e.g. "PyObject *(PyObject *)", and its pointer is the
// function or variable address. An importer binds an entry by module, name
// and signature text: a missing name raises ImportError, a different
// signature text raises TypeError (both as pybind11::error_already_set).
#pragma once

#include <pybind11/pybind11.h>

#include "shared/export.h"

#include <cstdint>

namespace vak::capi {

// Signature text of the common one-object-in, one-object-out function.
inline constexpr const char* kObjToObj = "PyObject *(PyObject *)";

// `signature` must outlive the module (a string literal is the usual case).
VAK_CORE_API void publish(pybind11::module_& module, const char* name, void* pointer, const char* signature);

template <class T>
void publish_ptr(pybind11::module_& module, const char* name, T* pointer, const char* signature) {
    publish(module, name, reinterpret_cast<void*>(pointer), signature);
}

// Imports `module_name` and returns the pointer published under `name`.
VAK_CORE_API void* bind(const char* module_name, const char* name, const char* signature);

template <class T>
T bind_as(const char* module_name, const char* name, const char* signature) {
    return reinterpret_cast<T>(bind(module_name, name, signature));
}

// Optional arguments of a C-level function travel in a record struct of the
// exporting module's header: `int32_t n` (how many are given; 0 or a null
// record means all take their defaults), then the values in declaration order.

}  // namespace vak::capi

// C-level functions of vak.common.crossver, published in the module's
// `__capi__` table (see shared/capi.h) and bound by name and signature text:
//
//   auto bytes_to_str = vak::capi::bind_as<vak::crossver::ConvertFn>(
//       vak::crossver::kModuleName, "py3_bytes_to_str", vak::crossver::kConvertSignature);
//
// Every function returns a new reference owned by the caller, or null with the
// interpreter's error set. The single-purpose conversions (py3_bytes_to_str,
// py2_unicode_to_bytes, ...) expect the argument kind their name says, or None;
// they do not reject another kind, they call its own decode/encode method.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

namespace vak::crossver {

inline constexpr const char* kModuleName = "vak.common.crossver";

// The eighteen conversions, e.g. py3_bytes_to_str, py2_to_unicode.
using ConvertFn = PyObject* (*)(PyObject*);
inline constexpr const char* kConvertSignature = "PyObject *(PyObject *)";

// convert_struct(data, converter_func, fallback_func).
using ConvertStructFn = PyObject* (*)(PyObject*, PyObject*, PyObject*);
inline constexpr const char* kConvertStructSignature =
    "PyObject *(PyObject *, PyObject *, PyObject *)";

// Optional arguments of __py3__MethodType: `n` of them are given (0, or a null
// record, means none); `cls` is accepted and never read.
struct MethodTypeOptionalArgs {
    int32_t n;
    PyObject* cls;
};

// __py3__MethodType(function, instance, skip_dispatch, optional): the method
// `function` bound to `instance`. `skip_dispatch` is ignored (a module-level
// function has nothing to dispatch to).
using MethodTypeFn = PyObject* (*)(PyObject*, PyObject*, int, MethodTypeOptionalArgs*);
inline constexpr const char* kMethodTypeSignature =
    "PyObject *(PyObject *, PyObject *, int, struct vak::crossver::MethodTypeOptionalArgs *)";

}  // namespace vak::crossver

// C-level table of vak.common.environ's typed class StackHolder, published in
// the module's `__capi__` under the name "StackHolder" (see shared/capi.h):
//
//   auto* api = vak::capi::bind_as<const vak::environ::StackHolderApi*>(
//       vak::environ::kModuleName, "StackHolder", vak::environ::kStackHolderApiSignature);
//
// `type` is the Python type object; the four entries are the operation table
// in slot order. Each takes the holder first and returns a new reference (None
// for clear, set and unset), or null with the interpreter's error set. With
// `skip_override` clear, an entry first looks for a redefinition of the method
// of the same name in the holder's Python subclass and calls it instead of
// its own body.
//
// C++ code inside the package may equally derive from / call
// vak::environ::StackHolder (stack_holder.h) directly.
#pragma once

#include <Python.h>

#include <cstdint>

namespace vak::environ {

inline constexpr const char* kModuleName = "vak.common.environ";

// Optional arguments of `get`: `n` given (0 or a null record: none);
// `default_value` defaults to the empty text.
struct StackHolderGetOptionalArgs {
    int32_t n;
    PyObject* default_value;
};

using StackHolderClearFn = PyObject* (*)(PyObject* self, int skip_override);
using StackHolderGetFn = PyObject* (*)(PyObject* self, PyObject* key, int skip_override,
                                       const StackHolderGetOptionalArgs* optional);
using StackHolderSetFn = PyObject* (*)(PyObject* self, PyObject* key, PyObject* value,
                                       int skip_override);
using StackHolderUnsetFn = PyObject* (*)(PyObject* self, PyObject* key, int skip_override);

struct StackHolderApi {
    PyTypeObject* type;
    StackHolderClearFn clear;
    StackHolderGetFn get;
    StackHolderSetFn set;
    StackHolderUnsetFn unset;
};

inline constexpr const char* kStackHolderApiSignature = "struct vak::environ::StackHolderApi";

}  // namespace vak::environ

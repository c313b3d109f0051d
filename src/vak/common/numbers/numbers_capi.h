// C-level table of vak.common.numbers, bound with
//   vak::capi::bind_as<vak::numbers::capi::ToNumberFn>(
//       "vak.common.numbers", "toNumber", vak::numbers::capi::kToNumberSignature);
//
// Optional arguments travel in a record whose `n` says how many of the
// fields after it are given; a null record or n == 0 means the defaults
// (margin 0.0, byteorder "big"). The object-returning functions return a new
// reference, or NULL with the Python error set. The bytes-to-integer
// conversions never fail: a failure is reported as ignored and gives 0.
#pragma once

#include <Python.h>

#include <cstdint>

namespace vak::numbers::capi {

struct ToNumberOptional {
    int32_t n;
    float margin;
};

struct ByteOrderOptional {
    int32_t n;
    PyObject* byteorder;
};

using ToNumberFn = PyObject* (*)(PyObject* num_any, const ToNumberOptional* optional);
using IntToBytesFn = PyObject* (*)(int64_t n, int32_t length, const ByteOrderOptional* optional);
using IntFromBytesFn = int64_t (*)(PyObject* b, const ByteOrderOptional* optional);

inline constexpr const char* kToNumberSignature =
    "PyObject *(PyObject *, struct vak_numbers_toNumber_optional *)";
inline constexpr const char* kIntToBytesSignature =
    "PyObject *(int64_t, int32_t, struct vak_numbers_byteorder_optional *)";
inline constexpr const char* kIntFromBytesSignature =
    "int64_t (PyObject *, struct vak_numbers_byteorder_optional *)";

}  // namespace vak::numbers::capi

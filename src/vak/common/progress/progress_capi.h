// C-level table of vak.common.progress, for modules that bind it with
// vak::capi::bind_as<...>("vak.common.progress", name, signature).
//
// Variables are published as their location: read the value through the
// pointer when you need it. Functions follow the C API convention: a new
// reference, or NULL with the Python error set. Optional arguments travel in
// a record whose `n` says how many of the fields after it are given (in
// declaration order); a null record or n == 0 means all take their defaults.
#pragma once

#include <Python.h>

#include <cstdint>

namespace vak::progress::capi {

struct AboutOptional {
    int32_t n;
    int show_bytes;  // default false
};

struct OpenOptional {
    int32_t n;
    PyObject* header;  // default the empty text
};

struct PipeViewOptional {
    int32_t n;
    PyObject* mode;     // default "bytes"
    PyObject* header;   // default None
    float refresh;      // default DEFAULT_REFRESH_INTERVAL
    PyObject* outfunc;  // default None
};

struct ViewOptional {
    int32_t n;
    PyObject* header;   // default None
    int64_t max_count;  // default -1
    int env;            // default true
};

using FormatTimeFn = PyObject* (*)(uint64_t seconds);
using AboutFn = PyObject* (*)(PyObject* num, const AboutOptional* optional);
using OpenFn = PyObject* (*)(PyObject* path, const OpenOptional* optional);
using PipeViewFn = PyObject* (*)(PyObject* filepaths, const PipeViewOptional* optional);
using ViewFn = PyObject* (*)(PyObject* source, const ViewOptional* optional);

// Signature texts (the capsule names).
inline constexpr const char* kBackWhiteSignature = "PyObject *";
inline constexpr const char* kDefaultBufferSizeSignature = "int64_t";
inline constexpr const char* kDefaultRefreshIntervalSignature = "float";
inline constexpr const char* kFormatTimeSignature = "PyObject *(uint64_t)";
inline constexpr const char* kAboutSignature =
    "PyObject *(PyObject *, struct vak_progress_about_optional *)";
inline constexpr const char* kOpenSignature = "PyObject *(PyObject *, struct vak_progress_open_optional *)";
inline constexpr const char* kPipeViewSignature =
    "PyObject *(PyObject *, struct vak_progress_pipe_view_optional *)";
inline constexpr const char* kViewSignature = "PyObject *(PyObject *, struct vak_progress_view_optional *)";

}  // namespace vak::progress::capi

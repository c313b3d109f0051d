// C-level functions of vak.common.logging for call-site capture, published in
// the module's `__capi__` table under their own names; bind one with
//   vak::capi::bind_as<vak::logging_capi::SeekArgsFn>(
//       "vak.common.logging", "_seek_args", vak::logging_capi::kSeekArgsSignature);
//
// Conventions: object arguments are borrowed; the result is a new reference
// owned by the caller, or nullptr with the interpreter's error set. Optional
// arguments travel in a record: `n` is how many of them are given (0 to 2),
// followed by their values in order; a null record or n == 0 means all take
// their defaults, n == 1 means only the first one is present.
#pragma once

#include <Python.h>

#include <cstdint>

// Optional arguments of _get_cached_line, _get_cached_calls and _seek_args.
struct vak_logging_source_opts {
    int32_t n;
    PyObject* fallback;  // default None: what to return when nothing is found
    PyObject* frame;     // default None: frame whose code block serves as source
};

// Optional arguments of _parse_args.
struct vak_logging_parse_opts {
    int32_t n;
    uint32_t offset;  // default 0: index in buf where scanning starts
    uint32_t depth;   // default 0: parentheses open around `offset`
};

namespace vak::logging_capi {

using SourceOpts = vak_logging_source_opts;
using ParseOpts = vak_logging_parse_opts;

// _get_cached_line(path, lineno, fallback=None, frame=None): the source line
// `lineno` (1-based, with its line end) from the per-file line cache, or
// `fallback`. Fails only for interrupts and exit requests.
using GetCachedLineFn = PyObject* (*)(PyObject* path, uint32_t lineno, SourceOpts* opts);
// _get_cached_calls(path, lineno, fallback=None, frame=None): the call node
// starting leftmost on `lineno` (else the last call before it, when some call
// starts after it), or `fallback`. Fails when the source cannot be had or parsed.
using GetCachedCallsFn = PyObject* (*)(PyObject* path, uint32_t lineno, SourceOpts* opts);
// _get_call_key(call): the pair (call.lineno, call.col_offset).
using GetCallKeyFn = PyObject* (*)(PyObject* call);
// _seek_args(path, lineno, fallback=None, frame=None): list of the argument
// texts of the call on `lineno`, or `fallback` after logging the failure.
using SeekArgsFn = PyObject* (*)(PyObject* path, uint32_t lineno, SourceOpts* opts);
// _parse_args(buf, feeder, offset=0, depth=0): (argument texts, index) at
// depth 0 and 1, (group text, index) deeper.
using ParseArgsFn = PyObject* (*)(PyObject* buf, PyObject* feeder, ParseOpts* opts);
// _seek_str(buf, offset): (literal text, index of its last character).
using SeekStrFn = PyObject* (*)(PyObject* buf, uint32_t offset);

inline constexpr const char* kGetCachedLineSignature =
    "PyObject *(PyObject *, uint32_t, struct vak_logging_source_opts *)";
inline constexpr const char* kGetCachedCallsSignature =
    "PyObject *(PyObject *, uint32_t, struct vak_logging_source_opts *)";
inline constexpr const char* kGetCallKeySignature = "PyObject *(PyObject *)";
inline constexpr const char* kSeekArgsSignature =
    "PyObject *(PyObject *, uint32_t, struct vak_logging_source_opts *)";
inline constexpr const char* kParseArgsSignature =
    "PyObject *(PyObject *, PyObject *, struct vak_logging_parse_opts *)";
inline constexpr const char* kSeekStrSignature = "PyObject *(PyObject *, uint32_t)";

}  // namespace vak::logging_capi

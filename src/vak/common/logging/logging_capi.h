// C-level functions and typed classes of vak.common.logging (besides the
// call-site functions of callsite_capi.h), published in the module's
// `__capi__` table (see shared/capi.h):
//
//   auto using_config = vak::capi::bind_as<vak::logging_capi::UsingConfigFn>(
//       "vak.common.logging", "using_config", vak::logging_capi::kUsingConfigSignature);
//   auto* api = vak::capi::bind_as<const vak::logging_capi::LoggingConfigApi*>(
//       "vak.common.logging", "LoggingConfig", vak::logging_capi::kLoggingConfigApiSignature);
//
// Object arguments are borrowed; results are new references, or null with
// the interpreter's error set.
#pragma once

#include <Python.h>

#include <cstdint>

#include "vak/common/environ/environ_capi.h"

// Optional arguments of using_config: `n` given (0..2; a null record or 0
// means both None), then `debug` and `quiet`.
struct vak_logging_using_config_opts {
    int32_t n;
    PyObject* debug;
    PyObject* quiet;
};

namespace vak::logging_capi {

using UsingConfigOpts = vak_logging_using_config_opts;

// using_config(loggers, debug=None, quiet=None): a new LoggingConfig layer
// holding `loggers`, its switches applied. `skip_dispatch` is not used.
using UsingConfigFn = PyObject* (*)(PyObject* loggers, int32_t skip_dispatch,
                                    UsingConfigOpts* optional);
inline constexpr const char* kUsingConfigSignature =
    "PyObject *(PyObject *, int32_t, struct vak_logging_using_config_opts *)";

// The operation table of LoggingConfig: StackHolder's four entries, copied
// unchanged, then `_reconfigureLogger`, which re-applies the level policy to
// the layer's loggers and reports (never raises) its errors.
struct LoggingConfigApi {
    PyTypeObject* type;
    vak::environ::StackHolderClearFn clear;
    vak::environ::StackHolderGetFn get;
    vak::environ::StackHolderSetFn set;
    vak::environ::StackHolderUnsetFn unset;
    void (*_reconfigureLogger)(PyObject* self);
};

inline constexpr const char* kLoggingConfigApiSignature =
    "struct vak::logging_capi::LoggingConfigApi";

}  // namespace vak::logging_capi

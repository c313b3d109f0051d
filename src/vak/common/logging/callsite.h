// Debug printing and call-site capture of vak.common.logging: what the
// module body calls to put them in place.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::logging_callsite {

// Publishes the six C-level call-site functions (_get_cached_line,
// _get_cached_calls, _get_call_key, _seek_args, _parse_args, _seek_str), in
// that order, into the module's `__capi__` table (see callsite_capi.h).
void publish_capi(pybind11::module_& m);

// Defines the module functions `debug_print` and `_get_feeder` and creates the
// empty source caches `_cached_lines` and `_cached_calls`.
// The functions look up, at call time, the module attributes `_cached_lines`,
// `_cached_calls`, `_get_feeder`, `logger` and `getColorLogger`.
void define_module_functions(pybind11::module_& m);

// Attaches the methods `debug_print` and `makeRecord` to `custom_logger_class`
// (a subclass of the platform's logging.Logger).
void add_custom_logger_methods(pybind11::module_& m, pybind11::object custom_logger_class);

}  // namespace vak::logging_callsite

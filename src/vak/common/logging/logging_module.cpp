// vak.common.logging: the package's logging module, a layer over the platform
// logging library. This file is the module body: it makes the module's
// classes, functions and constants in load order. The pieces live in
// logging_{switches,formatter,factories,config}.cpp (and call-site capture
// and debug printing in callsite_*.cpp, debug_print.cpp).
#include <pybind11/pybind11.h>

#include "vak/common/logging/callsite.h"
#include "vak/common/logging/logging_config.h"
#include "vak/common/logging/logging_internal.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;
namespace lm = vak::logging_module;

namespace {

// The message goes to the internal logger unchanged and without arguments,
// so it becomes text only when a handler formats it and a "%" in it is never
// a placeholder. Being C++ functions, these add no interpreter frame: the
// record names the caller's file, function and line.
void define_message_function(py::module_& m, const char* name, const char* level_method,
                             const char* doc) {
    m.def(
        name,
        [level_method](py::object message) {
            lm::module_attr("logger").attr(level_method)(message);
        },
        py::arg("message"), doc);
}

}  // namespace

namespace vak::logging_module {

void define_message_functions(py::module_& m) {
    define_message_function(m, "warn", "warning", "Log `message` at warning level.");
    define_message_function(m, "debug", "debug", "Log `message` at debug level.");
    define_message_function(m, "log", "info", "Log `message` at info level.");
}

}  // namespace vak::logging_module

PYBIND11_MODULE(logging, m) {
    vak::instance_base_guard::install();
    m.doc() = "Customizable logging functions";
    lm::bind_module(m);

    // C-level functions first, so that they exist before anything can fail.
    lm::publish_using_config(m);
    vak::logging_callsite::publish_capi(m);

    lm::define_logging_config_class(m);

    for (const char* name : {"ast", "inspect", "os", "sys", "traceback"}) {
        m.attr(name) = py::module_::import(name);
    }
    py::module_ platform_logging = py::module_::import("logging");
    m.attr("logging") = platform_logging;

    m.attr("environ") = py::module_::import("vak.common.environ");
    m.attr("validation") = py::module_::import("vak.common.validation");
    m.attr("put_color") = py::module_::import("vak.common.colors").attr("put_color");

    // A plain platform logger: made before CustomLogger exists and without
    // touching the registry's logger class.
    m.attr("logger") = platform_logging.attr("getLogger")("vak.common.logging");

    lm::attach_logging_config_methods(m);

    lm::define_switches(m);
    lm::define_filter_condition(m);
    lm::define_get_level_string(m);
    lm::define_colorizing_formatter(m);
    py::object custom_logger =
        lm::make_class("CustomLogger", platform_logging.attr("Logger"),
                       "Logger of the package: the platform's logger with debug_print.");
    m.attr("CustomLogger") = custom_logger;
    vak::logging_callsite::add_custom_logger_methods(m, custom_logger);

    py::str base_format("[%(asctime)s %(name)s] %(message)s");
    m.attr("DEFAULT_DATE_FORMAT") = "%Y/%m/%d %H:%M:%S";
    m.attr("DEFAULT_FORMAT") = base_format;
    m.attr("DEFAULT_DEBUG_FORMAT") =
        "[%(asctime)s %(name)s %(filename)s:%(funcName)s:%(lineno)s] %(message)s";
    m.attr("DEFAULT_INFO_FORMAT") = base_format;
    m.attr("DEFAULT_WARNING_FORMAT") = base_format;
    m.attr("DEFAULT_ERROR_FORMAT") = base_format;
    m.attr("DEFAULT_CRITICAL_FORMAT") = base_format;
    m.attr("DEFAULT_DEBUG_COLOR") = "yellow";
    m.attr("DEFAULT_INFO_COLOR") = "cyan";
    m.attr("DEFAULT_WARNING_COLOR") = "yellow";
    m.attr("DEFAULT_ERROR_COLOR") = "yellow";
    m.attr("DEFAULT_CRITICAL_COLOR") = "red";

    lm::define_colorizers(m);
    lm::define_configure_logger(m);
    // debug_print, the two source caches and _get_feeder.
    vak::logging_callsite::define_module_functions(m);
    lm::define_logger_getters(m);
    lm::define_using_config(m);
    lm::define_message_functions(m);

    for (const char* name : {"NOTSET", "INFO", "DEBUG", "WARNING", "ERROR", "CRITICAL", "Filter",
                             "StreamHandler", "FileHandler"}) {
        m.attr(name) = platform_logging.attr(name);
    }
}

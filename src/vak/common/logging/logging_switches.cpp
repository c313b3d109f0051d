// The debug, quiet and colour switches, read from the environment layers at
// every call, and the level policy that turns them into a logger's level.
#include <initializer_list>

#include "vak/common/logging/logging_internal.h"

namespace py = pybind11;

namespace vak::logging_module {

namespace {

bool holds_value(const py::object& value) {
    return !value.is_none() && !value.equal(py::str(""));
}

// The lower-cased value of the switch, or None when neither variable holds a
// value. The prefixed variable decides alone whenever it holds one, even an
// "off" word. Nothing is trimmed: " 0" matches no word.
py::object read_switch(const char* prefixed_name, const char* bare_name) {
    py::object get_env = module_attr("environ").attr("get_env");
    py::object value = get_env(prefixed_name);
    if (!holds_value(value)) value = get_env(bare_name);
    if (!holds_value(value)) return py::none();
    return value.attr("lower")();
}

bool is_one_of(const py::object& value, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (value.equal(py::str(word))) return true;
    }
    return false;
}

py::object stderr_is_terminal() {
    // A standard error that is None or has no terminal test is no terminal.
    py::object stream = py::getattr(module_attr("sys"), "stderr", py::none());
    py::object isatty = stream.is_none() ? py::none() : py::getattr(stream, "isatty", py::none());
    if (isatty.is_none()) return py::bool_(false);
    return isatty();
}

bool get_debug_status() {
    py::object value = read_switch("VAK_DEBUG", "DEBUG");
    if (value.is_none()) return false;
    return !is_one_of(value, {"false", "off", "0"});
}

bool get_quiet_status() {
    py::object value = read_switch("VAK_QUIET", "QUIET");
    if (value.is_none()) return false;
    return is_one_of(value, {"true", "1"});
}

py::object get_color_status() {
    py::object value = read_switch("VAK_COLOR", "COLOR");
    if (value.is_none()) return stderr_is_terminal();
    if (is_one_of(value, {"false", "off", "0"})) return py::bool_(false);
    if (is_one_of(value, {"true", "on", "always", "force", "1"})) return py::bool_(true);
    if (value.equal(py::str("auto"))) return stderr_is_terminal();
    return py::bool_(false);
}

// Quiet takes precedence: the debug switch is read only when quiet is off.
py::object configure_logger(py::object logger, py::object mode) {
    if (!py::bool_(logger)) return logger;
    if (mode.equal(py::str("auto"))) {
        const char* level = "INFO";
        if (py::bool_(module_attr("get_quiet_status")())) {
            level = "ERROR";
        } else if (py::bool_(module_attr("get_debug_status")())) {
            level = "DEBUG";
        }
        logger.attr("setLevel")(platform_attr(level));
    } else {
        logger.attr("setLevel")(mode);
    }
    return logger;
}

}  // namespace

void define_switches(py::module_& m) {
    m.def("get_debug_status", &get_debug_status,
          "True when the debug switch (VAK_DEBUG, else DEBUG) is on.");
    m.def("get_color_status", &get_color_status,
          "Whether log lines are coloured (VAK_COLOR, else COLOR; auto: stderr is a terminal).");
    m.def("get_quiet_status", &get_quiet_status,
          "True when the quiet switch (VAK_QUIET, else QUIET) is on.");
}

void define_configure_logger(py::module_& m) {
    m.def("configureLogger", &configure_logger, py::arg("logger"), py::arg("mode") = "auto",
          "Set the logger's level from the quiet and debug switches (mode 'auto'), or to `mode`.");
}

}  // namespace vak::logging_module

// Logger factories and colourisation: getLogger switches the registry's
// logger class to CustomLogger; getColorLogger gives the first logger of a
// branch a standard-error handler with the per-level formats (and colours),
// so that every record is printed once, by the handler at the top.
#include <array>

#include "vak/common/logging/logging_internal.h"

namespace py = pybind11;

namespace vak::logging_module {

namespace {

struct LevelSetting {
    const char* level;   // platform level constant
    const char* format;  // module constant holding the format
    const char* color;   // module constant holding the colour
};

// In the order the formatter receives them.
constexpr std::array<LevelSetting, 5> kLevelSettings{{
    {"DEBUG", "DEFAULT_DEBUG_FORMAT", "DEFAULT_DEBUG_COLOR"},
    {"INFO", "DEFAULT_INFO_FORMAT", "DEFAULT_INFO_COLOR"},
    {"WARNING", "DEFAULT_WARNING_FORMAT", "DEFAULT_WARNING_COLOR"},
    {"ERROR", "DEFAULT_ERROR_FORMAT", "DEFAULT_ERROR_COLOR"},
    {"CRITICAL", "DEFAULT_CRITICAL_FORMAT", "DEFAULT_CRITICAL_COLOR"},
}};

bool is_colorized_handler(const py::handle& handler) {
    return py::isinstance(handler.attr("formatter"), module_attr("ColorizingFormatter"));
}

bool color_mode_on(const py::object& mode) {
    py::object word = py::str(mode).attr("lower")();
    for (const char* on_word : {"1", "on", "true", "always", "force"}) {
        if (word.equal(py::str(on_word))) return true;
    }
    return false;
}

// Returns the handler when it is left as it was, else the new formatter.
// The constants are read now, so reassigning one at module level changes
// every handler colourised afterwards.
py::object colorize_handler(py::object handler, py::object mode) {
    bool color_on;
    if (mode.equal(py::str("auto"))) {
        if (is_colorized_handler(handler)) return handler;
        color_on = py::bool_(module_attr("get_color_status")());
    } else {
        color_on = color_mode_on(mode);
    }
    py::object formatter = module_attr("ColorizingFormatter")(module_attr("DEFAULT_FORMAT"),
                                                              module_attr("DEFAULT_DATE_FORMAT"));
    for (const LevelSetting& setting : kLevelSettings) {
        formatter.attr("setLevelFormat")(platform_attr(setting.level),
                                         module_attr(setting.format));
    }
    if (color_on) {
        for (const LevelSetting& setting : kLevelSettings) {
            formatter.attr("setLevelColor")(platform_attr(setting.level),
                                            module_attr(setting.color));
        }
    }
    handler.attr("setFormatter")(formatter);
    return formatter;
}

// Propagation flags are not consulted: a logger under a colourised ancestor
// counts as colourised even when a logger in between does not propagate.
bool check_logger_colorized(py::object logger) {
    py::object current = logger;
    while (py::bool_(current)) {
        for (py::handle handler : py::iter(current.attr("handlers"))) {
            if (is_colorized_handler(handler)) return true;
        }
        current = current.attr("parent");
    }
    return false;
}

py::object colorize_logger(py::object logger, py::object mode) {
    if (py::isinstance<py::str>(logger)) logger = module_attr("getLogger")(logger);
    py::object colorize_handler_fn = module_attr("colorizeHandler");
    for (py::handle handler : py::iter(logger.attr("handlers"))) {
        colorize_handler_fn(handler, mode);
    }
    return logger;
}

py::object colorize(py::object obj) {
    if (py::isinstance(obj, platform_attr("Logger"))) return module_attr("colorizeLogger")(obj);
    if (py::isinstance(obj, platform_attr("Handler"))) return module_attr("colorizeHandler")(obj);
    return py::none();
}

// Every call installs CustomLogger as the registry's class; only the first
// changes anything. A name registered before keeps its logger and class.
py::object get_logger(py::object name) {
    py::object custom_logger = module_attr("CustomLogger");
    py::object manager = custom_logger.attr("manager");
    manager.attr("setLoggerClass")(custom_logger);
    return manager.attr("getLogger")(name);
}

py::object get_color_logger(py::object name, py::object level_mode, py::object add_handler) {
    py::object logger = module_attr("getLogger")(name);
    // Only the default object itself means "apply the policy after attaching
    // a handler"; any other value, an equal text included, is a level mode.
    const bool policy_after_attach = level_mode.is(interned_auto());
    if (!policy_after_attach) {
        logger = module_attr("configureLogger")(logger, py::arg("mode") = level_mode);
    }
    py::object handler;
    if (add_handler.equal(py::str("auto"))) {
        if (!py::bool_(module_attr("_checkLoggerColorized")(logger))) {
            handler = platform_attr("StreamHandler")();
        }
    } else {
        handler = add_handler;
    }
    if (handler && py::bool_(handler)) {
        for (py::handle own : py::iter(logger.attr("handlers"))) {
            if (own.is(handler)) {
                handler = py::object();
                break;
            }
        }
    }
    if (handler && py::bool_(handler)) {
        logger.attr("addHandler")(handler);
        if (policy_after_attach) {
            module_attr("configureLogger")(logger, py::arg("mode") = "auto");
        }
    }
    return module_attr("colorizeLogger")(logger);
}

}  // namespace

void define_colorizers(py::module_& m) {
    m.def("colorizeHandler", &colorize_handler, py::arg("handler"), py::arg("mode") = "auto",
          "Give the handler a ColorizingFormatter with the per-level formats (and colours).");
    m.def("_checkLoggerColorized", &check_logger_colorized, py::arg("logger"), py::pos_only());
    m.def("colorizeLogger", &colorize_logger, py::arg("logger"), py::arg("mode") = "auto",
          "Colourise every handler of the logger (or of the logger of that name).");
    m.def("colorize", &colorize, py::arg("obj"), py::pos_only(),
          "Colourise a logger or a handler; None for anything else.");
}

void define_logger_getters(py::module_& m) {
    m.def("getLogger", &get_logger, py::arg("name") = py::none(),
          "The registry's logger of that name; new loggers are CustomLogger from now on.");
    m.def("getColorLogger", &get_color_logger, py::arg("name"),
          py::arg("level_mode") = interned_auto(), py::arg("add_handler") = "auto",
          "The logger of that name, printing to standard error with per-level formats and "
          "colours unless an ancestor already does.");
}

}  // namespace vak::logging_module

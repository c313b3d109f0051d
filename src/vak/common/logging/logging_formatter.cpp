// FilterCondition (a platform Filter matching one level), getLevelString and
// ColorizingFormatter (a platform Formatter with per-level formats and
// colours). Both classes are interpreter-level subclasses of the platform
// classes; their methods reach each other through the instance, so a
// subclass that replaces one changes the operations built on it.
#include "vak/common/logging/logging_internal.h"

namespace py = pybind11;

namespace vak::logging_module {

namespace {

// ------------------------------------------------------------ FilterCondition

void filter_condition_init(py::object self, py::kwargs rules) {
    // The base gets no name, so its logger-name matching plays no part.
    platform_attr("Filter").attr("__init__")(self);
    self.attr("rules") = rules;
}

// A level number matches records of that number; a level name matches
// records whose name is exactly that text. `levelno` is read only when the
// name differs.
bool filter_condition_filter(py::object self, py::object record) {
    py::object rules = self.attr("rules");
    py::str level_key("level");
    if (!rules.contains(level_key)) return true;
    py::object level = rules[level_key];
    if (level.not_equal(record.attr("levelname")) && level.not_equal(record.attr("levelno"))) {
        return false;
    }
    return true;
}

// ------------------------------------------------------------ getLevelString

py::object get_level_string(py::object level) {
    if (py::isinstance<py::int_>(level)) return platform_attr("getLevelName")(level);
    if (py::isinstance<py::str>(level)) return level;
    module_attr("validation")
        .attr("check_argument_type")(level, "level",
                                     py::make_tuple(py::type::of(py::int_()),
                                                    py::type::of(py::str())));
    return py::none();
}

// ------------------------------------------------------------ ColorizingFormatter

// The colour under `key`, else under `fallback_key`; None when neither holds
// a non-empty name.
py::object pick_color(const py::object& colors, const char* key, const char* fallback_key) {
    py::object color = colors.attr("get")(key);
    if (py::bool_(color)) return color;
    color = colors.attr("get")(fallback_key);
    if (py::bool_(color)) return color;
    return py::none();
}

// Every line, the first included, indented by two spaces; no trailing newline.
py::object indent_block(py::object text) {
    py::object stripped = text.attr("rstrip")();
    return py::str("  ") + stripped.attr("replace")("\n", "\n  ");
}

py::object color_block(const py::object& self, py::object text, const char* key,
                       const char* fallback_key) {
    py::object color = pick_color(self.attr("_colors"), key, fallback_key);
    if (color.is_none()) return text;
    return module_attr("put_color")(text, color);
}

void formatter_init(py::object self, py::object fmt, py::object datefmt) {
    platform_attr("Formatter").attr("__init__")(self, fmt, datefmt);
    self.attr("_format_rules") = py::list();
    // The base has already replaced a missing or empty format by its own
    // default (the message alone).
    self.attr("_default_fmt") = self.attr("_fmt");
    self.attr("_colors") = py::dict();
}

void add_format_rule(py::object self, py::object rule, py::object fmt) {
    // Newest first: a later rule for the same level shadows an older one.
    self.attr("_format_rules").attr("insert")(0, py::list(py::make_tuple(rule, fmt)));
}

py::object set_colorized_format(py::object self, py::object fmt, py::object /*record*/) {
    // The base formatter renders from the style object's format, and decides
    // from it whether to compute the time text, so both must change.
    self.attr("_fmt") = fmt;
    self.attr("_style").attr("_fmt") = fmt;
    return fmt;
}

py::object colorize_text(py::object self, py::object record, py::object text) {
    py::object key = record.attr("levelname").attr("lower")();
    py::object colors = self.attr("_colors");
    py::object color = colors.attr("get")(key);
    if (!py::bool_(color)) color = colors.attr("get")("default");
    if (!py::bool_(color)) return text;
    return module_attr("put_color")(text, color);
}

py::object formatter_format(py::object self, py::object record) {
    py::object chosen = py::none();
    for (py::handle rule : py::iter(self.attr("_format_rules"))) {
        py::list pair = unpack_exact(rule, 2);
        if (py::bool_(pair[0].attr("filter")(record))) {
            // The first passing rule ends the walk even when it carries no
            // format: older rules are not consulted then.
            if (py::bool_(pair[1])) chosen = pair[1];
            break;
        }
    }
    if (chosen.is_none()) chosen = self.attr("_default_fmt");
    self.attr("_setColorizedFormat")(chosen, record);
    py::object text = platform_attr("Formatter").attr("format")(self, record);
    return self.attr("_colorizeText")(record, text);
}

py::object format_stack(py::object self, py::object stack_info) {
    return color_block(self, indent_block(stack_info), "stack", "debug");
}

py::object format_exception(py::object self, py::object exc_info) {
    py::list parts = unpack_exact(exc_info, 3);
    py::object lines = module_attr("traceback").attr("format_exception")(parts[0], parts[1],
                                                                         parts[2]);
    py::object text = py::str("").attr("join")(lines);
    return color_block(self, indent_block(text), "exception", "error");
}

void set_color(py::object self, py::object keyword, py::object color_name) {
    if (py::isinstance<py::bytes>(keyword)) {
        // Colour keys are compared with text keys, so a bytes keyword is
        // taken as the UTF-8 text it spells.
        keyword = keyword.attr("decode")("utf-8");
    } else if (!py::isinstance<py::str>(keyword)) {
        module_attr("validation")
            .attr("check_argument_type")(keyword, "keyword",
                                         py::make_tuple(py::type::of(py::str()),
                                                        py::type::of(py::bytes())));
        return;
    }
    keyword = keyword.attr("lower")().attr("replace")("color_", "");
    py::object colors = self.attr("_colors");
    if (color_name.is_none()) {
        colors.attr("pop")(keyword, py::none());
    } else if (py::isinstance<py::str>(color_name)) {
        colors[keyword] = color_name.attr("lower")();
    } else {
        module_attr("validation")
            .attr("check_argument_type")(color_name, "color_name", py::type::of(py::str()));
    }
}

void set_colors(py::object self, py::kwargs kwargs) {
    // Keyword order is kept; the first failing entry stops the loop with the
    // earlier ones applied.
    for (auto item : kwargs) {
        self.attr("setColor")(item.first, item.second);
    }
}

void set_level_format(py::object self, py::object level, py::object fmt) {
    module_attr("getLevelString")(level);  // only to refuse a level of the wrong type
    py::dict rule_args;
    rule_args["level"] = level;
    py::object rule = module_attr("FilterCondition")(**rule_args);
    self.attr("addFormatRule")(rule, fmt);
}

void set_level_color(py::object self, py::object level, py::object color_name) {
    self.attr("setColor")(module_attr("getLevelString")(level), color_name);
}

}  // namespace

void define_filter_condition(py::module_& m) {
    py::object cls = make_class("FilterCondition", platform_attr("Filter"),
                                "Filter passing the records of one level (rule `level`).");
    add_method(cls, "__init__", &filter_condition_init);
    add_method(cls, "filter", &filter_condition_filter, py::arg("record"));
    m.attr("FilterCondition") = cls;
}

void define_get_level_string(py::module_& m) {
    m.def("getLevelString", &get_level_string, py::arg("level"), py::pos_only(),
          "The level's name for a level number; a level name unchanged.");
}

void define_colorizing_formatter(py::module_& m) {
    py::object cls = make_class("ColorizingFormatter", platform_attr("Formatter"),
                                "Formatter with per-level formats and colours.");
    add_method(cls, "__init__", &formatter_init, py::arg("fmt") = py::none(),
               py::arg("datefmt") = py::none());
    add_method(cls, "addFormatRule", &add_format_rule, py::arg("rule"), py::arg("fmt") = py::none());
    add_method(cls, "_setColorizedFormat", &set_colorized_format, py::arg("fmt"),
               py::arg("record"));
    add_method(cls, "_colorizeText", &colorize_text, py::arg("record"), py::arg("text"));
    add_method(cls, "format", &formatter_format, py::arg("record"));
    add_method(cls, "formatStack", &format_stack, py::arg("stack_info"));
    add_method(cls, "formatException", &format_exception, py::arg("exc_info"));
    add_method(cls, "setColor", &set_color, py::arg("keyword"), py::arg("color_name"));
    add_method(cls, "setColors", &set_colors);
    add_method(cls, "setLevelFormat", &set_level_format, py::arg("level"), py::arg("fmt"));
    add_method(cls, "setLevelColor", &set_level_color, py::arg("level"), py::arg("color_name"));
    m.attr("ColorizingFormatter") = cls;
}

}  // namespace vak::logging_module

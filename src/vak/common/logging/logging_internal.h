// Internals shared by the source files of vak.common.logging (surface,
// switches, formatter, factories, scoped configuration).
//
// Module-level code of this module refers to its own functions, classes and
// constants by name at call time, as interpreter-level module code does: a
// caller (or a test) that assigns a module attribute changes what later calls
// use. `module_attr` is that look-up.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

namespace vak::logging_module {

// Remembers `m` as the module whose globals `module_attr` reads.
void bind_module(pybind11::module_& m);

// The module global `name`, looked up now; NameError when it is missing.
pybind11::object module_attr(const char* name);

// Attribute `name` of the platform logging library (module global `logging`).
pybind11::object platform_attr(const char* name);

// The interned text "auto": getColorLogger tells its default level mode by
// identity with it.
pybind11::object interned_auto();

// Adds a method implemented in C++ to an interpreter-level class (one that
// derives from a platform logging class), so that it binds to instances like
// a function defined in the class body.
//
// pybind11 treats any function it names "__init__" as the constructor of a
// pybind11 class, which these classes are not; an initialiser is therefore
// named "initialize" internally and stored under "__init__".
template <class Fn, class... Extra>
void add_method(pybind11::handle cls, const char* name, Fn&& fn, const Extra&... extra) {
    const char* function_name =
        std::string_view(name) == "__init__" ? "initialize" : name;
    pybind11::setattr(cls, name,
                      pybind11::cpp_function(std::forward<Fn>(fn), pybind11::name(function_name),
                                             pybind11::is_method(cls), extra...));
}

// Creates an interpreter-level class `name` of this module deriving from
// `base`, with `doc` as its docstring.
pybind11::object make_class(const char* name, pybind11::handle base, const char* doc);

// Unpacks a sequence into exactly `n` items with the interpreter's own
// ValueError messages ("not enough values to unpack ..."); TypeError when it
// cannot be iterated.
pybind11::list unpack_exact(pybind11::handle sequence, size_t n);

// ---- pieces of the module body, called in load order by logging_module.cpp

void define_switches(pybind11::module_& m);          // get_*_status
void define_configure_logger(pybind11::module_& m);  // configureLogger
void define_filter_condition(pybind11::module_& m);  // FilterCondition
void define_get_level_string(pybind11::module_& m);  // getLevelString
void define_colorizing_formatter(pybind11::module_& m);
void define_colorizers(pybind11::module_& m);  // colorizeHandler ... colorize
void define_logger_getters(pybind11::module_& m);  // getLogger, getColorLogger
void define_message_functions(pybind11::module_& m);  // warn, debug, log

}  // namespace vak::logging_module

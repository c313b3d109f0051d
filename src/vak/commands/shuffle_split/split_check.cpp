// The option check of shuffle_split and the module's shared helpers.
#include <cmath>
#include <optional>

#include "shared/module_globals.h"
#include "vak/commands/shuffle_split/split_support.h"

namespace vak::shuffle_split {

namespace {
// Set by remember_module. global() looks names up in this dict, so remember_module has to run
// before any helper here is used.
PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process
}

void remember_module(py::module_& m) { g_globals = PyModule_GetDict(m.ptr()); }

py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

void log(const char* level, py::handle message) { global("logger").attr(level)(message); }

// Python's % formatting of fmt with args. A mismatch between placeholders and arguments surfaces
// as a Python error.
py::str percent(const char* fmt, py::tuple args) {
    PyObject* text = PyUnicode_Format(py::str(fmt).ptr(), args.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

// Python truthiness. A failing __bool__ becomes a C++ exception instead of quietly counting as
// false.
bool truth(py::handle value) {
    const int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

namespace {

// Logs the formatted text and returns false, so that a check can end with return warn(...).
bool warn(const char* fmt, py::tuple args) {
    log("warning", percent(fmt, std::move(args)));
    return false;
}

// Step 6/7: an empty value becomes one empty text per input; otherwise the
// count must match the inputs.
bool check_affixes(py::handle data, const char* key, Py_ssize_t num_input, const char* message) {
    py::object value = data.attr(key);
    if (!truth(value)) {
        py::list empties;
        for (Py_ssize_t i = 0; i < num_input; ++i) empties.append(py::str(""));
        data.attr(key) = empties;
        return true;
    }
    // For example, two inputs with prefixes [a] warn "expected 2, but given 1".
    const Py_ssize_t given = py::len(value);
    if (given != num_input) return warn(message, py::make_tuple(num_input, given));
    return true;
}

}  // namespace

// Copies input to inpaths and random_seed to seed, fills affix lists that were left empty, and
// checks each split size. A "*" is kept; every other size is replaced in the same list by its
// float value. A refusal logs one warning and returns False, and any changes already made to conf
// stay in place.
bool check_config(py::handle conf) {
    py::object data = conf.attr("data");
    const Py_ssize_t num_input = py::len(data.attr("input"));
    const Py_ssize_t num_tags = py::len(data.attr("tags"));
    data.attr("inpaths") = data.attr("input");
    data.attr("seed") = data.attr("random_seed");
    py::object sizes = data.attr("split_sizes");
    data.attr("split_sizes") = sizes;

    // Only both lists empty is refused. If just one is empty, check_affixes below fills it with
    // one empty text per input.
    if (!truth(data.attr("prefixes")) && !truth(data.attr("suffixes"))) {
        return warn("at least one of prefixes or suffixes should be given", py::tuple());
    }
    if (!check_affixes(data, "prefixes", num_input,
                       "Number of prefixes should be same with input files (expected %d, but given %d)")) {
        return false;
    }
    if (!check_affixes(data, "suffixes", num_input,
                       "Number of suffixes should be same with input files (expected %d, but given %d)")) {
        return false;
    }
    const Py_ssize_t num_sizes = py::len(sizes);
    if (num_sizes != num_tags) {
        return warn("Number of split sizes should be same with tags (expected %d, but given %d)",
                    py::make_tuple(num_tags, num_sizes));
    }

    py::str star("*");
    for (Py_ssize_t i = 0; i < static_cast<Py_ssize_t>(py::len(sizes)); ++i) {
        py::object element = py::reinterpret_steal<py::object>(PySequence_GetItem(sizes.ptr(), i));
        if (!element) throw py::error_already_set();
        const int is_star = PyObject_RichCompareBool(element.ptr(), star.ptr(), Py_EQ);
        if (is_star < 0) throw py::error_already_set();
        if (is_star) continue;
        py::object number;
        try {
            PyObject* converted = PyNumber_Float(element.ptr());
            if (converted == nullptr) throw py::error_already_set();
            number = py::reinterpret_steal<py::object>(converted);
            if (PySequence_SetItem(sizes.ptr(), i, number.ptr()) != 0) throw py::error_already_set();
        } catch (py::error_already_set& error) {
            // Only Exception subclasses turn into a warning; KeyboardInterrupt and other base
            // exceptions propagate.
            if (!error.matches(PyExc_Exception)) throw;
            return warn("string '%s' cannnot be converted to number (given invalid split sizes: %s)",
                        py::make_tuple(element, sizes));
        }
        const double value = PyFloat_AsDouble(number.ptr());
        // Zero is refused as well: "0" converts to 0.0 and ends the check here.
        if (value <= 0.0) {
            return warn("split size should be positive, but given negative: %s (given invalid split sizes: %s)",
                        py::make_tuple(number, sizes));
        }
        // Not-a-number and infinity pass the test above but cannot be cut.
        if (!std::isfinite(value)) {
            return warn("split size should be a finite number, but given: %s (given invalid split sizes: %s)",
                        py::make_tuple(number, sizes));
        }
    }
    // The completed configuration goes to the debug log.
    log("debug", conf);
    return true;
}

}  // namespace vak::shuffle_split

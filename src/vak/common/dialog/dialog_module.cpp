// vak.common.dialog: yes/no questions on the console. Questions go to
// standard error, answers are lines of standard input, and "no" ends the
// process with status 1. The streams are looked up in `sys` at every call,
// so a caller that replaces sys.stdin / sys.stderr redirects the dialog.
#include <pybind11/pybind11.h>

#include <stdexcept>
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

// The module's `os` and `sys` attributes, set at import.
struct Facilities {
    py::handle os;
    py::handle sys;
};

bool equals(py::handle value, const char* text) { return value.equal(py::str(text)); }

// The interpreter's truth test, errors included.
bool truthy(py::handle value) {
    const int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

py::str get_yes_no_string(py::handle default_answer) {
    if (equals(default_answer, "yes")) return py::str("[Y/n]");
    if (equals(default_answer, "no")) return py::str("[y/N]");
    return py::str("[y/n]");
}

// One answer: True (yes), False (no) or None (not understood), and whether
// standard input had already ended when it was read.
struct Answer {
    py::object value;
    bool end_of_input;
};

Answer read_answer(const Facilities& facilities, py::handle default_answer) {
    py::object line = facilities.sys.attr("stdin").attr("readline")();
    const bool end_of_input = !truthy(line);
    py::object text = line.attr("strip")().attr("lower")();
    // The default stands in for an empty line exactly as given: it is not
    // stripped or lower-cased.
    if (!truthy(text)) text = py::reinterpret_borrow<py::object>(default_answer);
    if (equals(text, "yes") || equals(text, "y")) return {py::bool_(true), end_of_input};
    if (equals(text, "no") || equals(text, "n")) return {py::bool_(false), end_of_input};
    return {py::none(), end_of_input};
}

[[noreturn]] void exit_with_no(const Facilities& facilities) {
    // sys.exit raises SystemExit, which passes up through the callers.
    facilities.sys.attr("exit")(1);
    throw std::logic_error("sys.exit returned");
}

void ask_continue(const Facilities& facilities, py::handle default_answer) {
    py::str question = py::str("Do you want to continue? {}: ").format(get_yes_no_string(default_answer));
    while (true) {
        py::object stderr_stream = facilities.sys.attr("stderr");
        stderr_stream.attr("write")(question);
        stderr_stream.attr("flush")();
        Answer answer = read_answer(facilities, default_answer);
        if (answer.value.is_none()) {
            // Asking again after input has ended would loop for ever: with no
            // default that settles it, an ended input counts as "no".
            if (answer.end_of_input) exit_with_no(facilities);
            continue;
        }
        if (!truthy(answer.value)) exit_with_no(facilities);
        return;
    }
}

}  // namespace

PYBIND11_MODULE(dialog, m, py::mod_gil_not_used()) {
    vak::instance_base_guard::install();
    m.doc() = "User-dialog functions";
    m.attr("os") = py::module_::import("os");
    m.attr("sys") = py::module_::import("sys");
    // The module lives as long as the process, so borrowed handles are safe.
    Facilities facilities{m.attr("os"), m.attr("sys")};

    m.def(
        "get_yes_no_string", [](py::handle default_answer) { return get_yes_no_string(default_answer); },
        py::arg("default") = py::none(),
        "The hint for the default answer: '[Y/n]' for 'yes', '[y/N]' for 'no', else '[y/n]'.");

    m.def(
        "get_answer",
        [facilities](py::handle default_answer) { return read_answer(facilities, default_answer).value; },
        py::arg("default") = py::none(),
        "Read one line of standard input: True for yes/y, False for no/n (any case, blanks\n"
        "ignored), None otherwise; an empty line takes `default` in its place.");

    m.def(
        "ask_continue",
        [facilities](py::handle default_answer) { ask_continue(facilities, default_answer); },
        py::arg("default") = py::none(),
        "Ask on standard error whether to continue until answered; returns None after a yes,\n"
        "ends the process with status 1 (SystemExit) after a no or when input has ended undecided.");

    m.def(
        "ask_continue_if_exist",
        [facilities](py::handle filepath, py::handle default_answer) {
            py::object exists = facilities.os.attr("path").attr("exists")(filepath);
            if (!truthy(exists)) return;
            // Not flushed here: the question follows on the same line and its
            // flush sends both.
            facilities.sys.attr("stderr").attr("write")(py::str("\"{}\" is found. ").format(py::str(filepath)));
            ask_continue(facilities, default_answer);
        },
        py::arg("filepath"), py::arg("default") = py::none(),
        "When something exists at `filepath`, say so on standard error and ask_continue.");
}

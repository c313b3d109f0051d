#include "vak/commands/poll_files/poll_files_command.h"

#include <cmath>

#include "shared/files_messages.h"
#include "shared/module_globals.h"
#include "shared/standard_output.h"

namespace vak::poll_files_command {

namespace {

PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process

py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

bool truthy(py::handle value) {
    const int result = PyObject_IsTrue(value.ptr());
    if (result < 0) throw py::error_already_set();
    return result != 0;
}

// Runs `body(entered)` inside `with context as entered:`; an exception leaving
// the body reaches __exit__ and then passes on unless __exit__ returns true.
template <class Body>
void with_block(py::object context, Body&& body) {
    py::object entered = context.attr("__enter__")();
    try {
        body(entered);
    } catch (py::error_already_set& error) {
        py::object trace = error.trace() ? error.trace() : py::none();
        if (truthy(context.attr("__exit__")(error.type(), error.value(), trace))) return;
        throw;
    } catch (...) {
        context.attr("__exit__")(py::none(), py::none(), py::none());
        throw;
    }
    context.attr("__exit__")(py::none(), py::none(), py::none());
}

// The parser's type of a seconds value: a float, as before, but never NaN,
// and for a pause (`finite`) never infinite either, which no sleep can take.
// A text that is no number keeps argparse's own "invalid float value" error.
py::object seconds_type(bool finite) {
    py::object number = py::module_::import("builtins").attr("float");
    return py::cpp_function(
        [number, finite](py::object text) {
            py::object value = number(text);
            const double seconds = value.cast<double>();
            if (std::isnan(seconds) || (finite && std::isinf(seconds))) {
                py::object message = py::str(finite ? "not a finite number of seconds: {!r}"
                                                    : "not a number of seconds: {!r}")
                                         .format(text);
                PyErr_SetObject(global("argparse").attr("ArgumentTypeError").ptr(), message.ptr());
                throw py::error_already_set();
            }
            return value;
        },
        py::name("float"));
}

}  // namespace

void remember_module(py::module_& m) { g_globals = PyModule_GetDict(m.ptr()); }

py::object create_parser() {
    py::object pause = seconds_type(true);
    py::object limit = seconds_type(false);  // inf: no limit, as 0
    py::object parser =
        global("argparse").attr("ArgumentParser")(py::arg("description") = "wait until file will be found");
    parser.attr("add_argument")("filepaths", py::arg("metavar") = "filepath", py::arg("nargs") = "+",
                                py::arg("help") = "file path for waiting");
    parser.attr("add_argument")("--quiet", "-q", py::arg("action") = "store_true", py::arg("help") = "quiet mode");
    parser.attr("add_argument")("--debug", "-D", py::arg("action") = "store_true", py::arg("help") = "debug mode");
    // Only values given on the command line become floats; the defaults stay integers.
    parser.attr("add_argument")(
        "--delay", "-d", py::arg("type") = pause, py::arg("default") = 0,
        py::arg("help") = "duration to waiting time before the first check (default: %(default)s)");
    parser.attr("add_argument")("--interval", "-i", py::arg("type") = pause, py::arg("default") = 1,
                                py::arg("help") = "interval for next trial (default: %(default)s seconds)");
    parser.attr("add_argument")("--timeout", "-t", py::arg("type") = limit, py::arg("default") = 0,
                                py::arg("help") = "time limit in waiting file");
    vak::standard_output::let_help_failures_through(parser);
    return parser;
}

void cmd_poll_files(py::object args) {
    py::object options = create_parser().attr("parse_args")(args);
    py::object logger = global("logger");
    bool timed_out = false;
    with_block(global("logging").attr("using_config")(logger), [&](py::object config) {
        if (truthy(options.attr("debug"))) {
            config.attr("set_debug")(true);
            config.attr("set_quiet")(false);
        }
        // Not an alternative to the above: with both flags, quiet wins.
        if (truthy(options.attr("quiet"))) {
            config.attr("set_quiet")(true);
            config.attr("set_debug")(false);
        }
        logger.attr("debug")(options);
        vak::files_messages::shown_while(global("logging"), [&] {
            // Path by path, as vak.common.files.poll_files does, but keeping
            // each outcome: the exit status tells a script about time-outs.
            py::object wait_file = py::module_::import("vak.common.files").attr("wait_file");
            for (py::handle path : py::iter(options.attr("filepaths"))) {
                py::object found = wait_file(path, py::arg("interval") = options.attr("interval"),
                                             py::arg("timeout") = options.attr("timeout"),
                                             py::arg("delay") = options.attr("delay"),
                                             py::arg("quiet") = options.attr("quiet"));
                if (!truthy(found)) timed_out = true;
            }
        });
    });
    if (timed_out) {
        PyErr_SetObject(PyExc_SystemExit, py::int_(1).ptr());
        throw py::error_already_set();
    }
}

void main_entry() {
    // Only --help writes to standard output.
    vak::standard_output::run_command(false, [] {
        py::object argv = global("sys").attr("argv");
        global("cmd_poll_files")(argv[py::slice(py::int_(1), py::none(), py::none())]);
    });
}

}  // namespace vak::poll_files_command

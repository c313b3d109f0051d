// Showing the messages of vak.common.files ("waiting for file: ...", "file
// exists: ...", time-outs) while a command waits on files.
//
// That module's logger has no handler or level of its own and passes its
// records up to the package logger, which has none either: left alone, its
// info lines would be dropped and its errors printed bare. For the length of
// the body, when no handler would take its records, that logger gets a
// standard-error handler with the package's formats and colours, and the
// level policy of the moment (a command's quiet and debug switches
// included); both are taken back when the body ends, however it ends. A
// program that set up handlers of its own keeps its arrangement untouched.
// Header-only so that command modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace vak::files_messages {

// `package_logging` is the module vak.common.logging (colorizeHandler,
// configureLogger).
template <class Body>
void shown_while(pybind11::handle package_logging, Body&& body) {
    namespace py = pybind11;
    py::object files_logger = py::module_::import("vak.common.files").attr("logger");
    py::object has_handlers = files_logger.attr("hasHandlers")();
    const int taken = PyObject_IsTrue(has_handlers.ptr());
    if (taken < 0) throw py::error_already_set();
    if (taken != 0) {
        std::forward<Body>(body)();
        return;
    }
    py::object handler = py::module_::import("logging").attr("StreamHandler")();
    package_logging.attr("colorizeHandler")(handler);
    py::object saved_level = files_logger.attr("level");
    files_logger.attr("addHandler")(handler);
    auto restore = [&] {
        files_logger.attr("removeHandler")(handler);
        files_logger.attr("setLevel")(saved_level);
        handler.attr("close")();
    };
    try {
        package_logging.attr("configureLogger")(files_logger);
        std::forward<Body>(body)();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

}  // namespace vak::files_messages

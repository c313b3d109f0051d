// Ending a command that prints its results on standard output when that
// output cannot take them, as the coreutils end:
//  - a reader that went away (a closed pipe, `| head -c1`): quietly, with
//    the status a shell shows for `cat` ended by SIGPIPE (141). It exits
//    rather than raising the signal: the entry functions are also called
//    from Python programs, which a signal would end outright;
//  - any other failed write (/dev/full, a full disk): one line
//    "<program>: write error: <reason>" on standard error and status 1.
// Never a traceback, and never status 0 for output that was not written.
// For commands whose only writes go to standard output: an OSError that
// leaves the command's body is taken for a failed write of its results.
// Header-only so that command modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "shared/text_write.h"

namespace vak::standard_output {

namespace detail {

namespace py = pybind11;

// Buffered output reaches the descriptor only when flushed: flushing before
// the command ends lets a failed write show here, not at the interpreter's
// exit, where it would print "Exception ignored" and end with status 120.
inline void flush_stdout() {
    py::object out = py::module_::import("sys").attr("stdout");
    if (!out.is_none()) out.attr("flush")();
}

// What the stream still holds would fail again at exit: from now on it goes
// to /dev/null.
inline void discard_pending_output() {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;
    if (null_fd == STDOUT_FILENO) return;  // it was closed: /dev/null holds it now
    ::dup2(null_fd, STDOUT_FILENO);
    ::close(null_fd);
}

inline py::object program_name() {
    try {
        py::object argv = py::module_::import("sys").attr("argv");
        return py::module_::import("os").attr("path").attr("basename")(argv[py::int_(0)]);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_Exception)) throw;
        return py::str("vak");
    }
}

// Ends the process for `error`, an OSError of writing standard output.
[[noreturn]] inline void end_for_failed_write(const py::error_already_set& error) {
    discard_pending_output();
    py::object sys = py::module_::import("sys");
    py::object err = sys.attr("stderr");
    int status = 1;
    if (error.matches(PyExc_BrokenPipeError)) {
        status = 128 + SIGPIPE;
    } else if (!err.is_none()) {
        py::object reason = error.value().attr("strerror");
        if (reason.is_none()) reason = py::str(error.value());
        err.attr("write")(py::str("{}: write error: {}\n").format(program_name(), reason));
        err.attr("flush")();
    }
    PyErr_SetObject(PyExc_SystemExit, py::int_(status).ptr());
    throw py::error_already_set();
}

// parser.print_help(file=None) as argparse has it, less its silence: the
// help goes to `file`, else to sys.stdout, else to sys.stderr, all of it
// (text_write.h), and a failed write raises.
inline void write_help(py::object parser, py::object file) {
    py::object sys = py::module_::import("sys");
    if (file.is_none()) file = sys.attr("stdout");
    if (file.is_none()) file = sys.attr("stderr");
    if (file.is_none()) return;
    vak::text_write::write_text(file, parser.attr("format_help")());
}

}  // namespace detail

// print(line) as the interpreter has it (line and line end in two writes to
// the sys.stdout of the moment, nothing when it is None), writing all of
// each (text_write.h): a write cut short raises.
inline void print_line(pybind11::handle line) {
    namespace py = pybind11;
    PyObject* current = PySys_GetObject("stdout");  // borrowed
    if (current == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "lost sys.stdout");
        throw py::error_already_set();
    }
    if (current == Py_None) return;
    // Held: the first write may run code that replaces sys.stdout.
    py::object out = py::reinterpret_borrow<py::object>(current);
    vak::text_write::write_text(out, py::str(line));
    vak::text_write::write_text(out, py::str("\n"));
}

// argparse prints the help of -h and ends with status 0 even when the write
// failed (it drops the OSError): `parser` gets a print_help that lets the
// failure through, to end the command as any failed write does. The parser
// holds the new function through functools.partial, a reference the cyclic
// collector sees.
inline void let_help_failures_through(pybind11::handle parser) {
    namespace py = pybind11;
    py::cpp_function write_help(&detail::write_help, py::arg("parser"), py::arg("file") = py::none());
    py::object partial = py::module_::import("functools").attr("partial");
    parser.attr("print_help") = partial(write_help, parser);
}

// Runs `body` (the command: parsing, work, printing) and flushes standard
// output after it, also when it ends by SystemExit (argparse's --help and
// usage errors); a failed write ends the process as described above. With
// `prints_results`, a process started without a standard output (the
// interpreter then prints nothing, silently) ends as a failed write too.
template <class Body>
void run_command(bool prints_results, Body&& body) {
    namespace py = pybind11;
    auto flush_or_end = [] {
        try {
            detail::flush_stdout();
        } catch (py::error_already_set& error) {
            if (error.matches(PyExc_OSError)) detail::end_for_failed_write(error);
            throw;
        }
    };
    try {
        std::forward<Body>(body)();
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_SystemExit)) {
            flush_or_end();
            throw;
        }
        if (error.matches(PyExc_OSError)) detail::end_for_failed_write(error);
        throw;
    }
    flush_or_end();
    if (prints_results && py::module_::import("sys").attr("stdout").is_none()) {
        errno = EBADF;
        PyErr_SetFromErrno(PyExc_OSError);
        detail::end_for_failed_write(py::error_already_set());
    }
}

// The options of a command whose only write to standard output is the help
// of -h: parses `args` (None: the process arguments) with `parser`; a help
// that cannot be written ends the command as a failed write of results does.
// Other errors of the command's work are its own business, so this covers
// the parsing only.
inline pybind11::object parse_command_line(pybind11::handle parser,
                                           pybind11::handle args = pybind11::none()) {
    let_help_failures_through(parser);
    pybind11::object options;
    run_command(false, [&] {
        options = args.is_none() ? parser.attr("parse_args")() : parser.attr("parse_args")(args);
    });
    return options;
}

}  // namespace vak::standard_output

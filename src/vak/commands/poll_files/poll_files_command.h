// The poll_files command: waits until every given path exists, switching the
// debug and quiet modes of the module logger for the duration of the wait.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::poll_files_command {

namespace py = pybind11;

// The module whose globals the command functions read (argparse, sys,
// logging, logger, cmd_poll_files), at the time of each call.
void remember_module(py::module_& m);

// The option parser of the command.
py::object create_parser();

// Parses `args` (without the program name) and waits for each path in turn.
// Returns None when every path was found; raises SystemExit(1) once all paths
// were waited for when at least one was given up after its time limit.
void cmd_poll_files(py::object args);

// cmd_poll_files with the process arguments after the program name.
void main_entry();

}  // namespace vak::poll_files_command

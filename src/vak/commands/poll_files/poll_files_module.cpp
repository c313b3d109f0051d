// vak.commands.poll_files: the command that blocks until one or more paths
// exist, so that a shell script can wait for the files of other jobs. The
// waiting itself is vak.common.files's; this module parses the command line
// and sets up the logging around it.
#include <pybind11/pybind11.h>

#include "vak/commands/poll_files/poll_files_command.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;
namespace command = vak::poll_files_command;

PYBIND11_MODULE(poll_files, m) {
    vak::instance_base_guard::install();
    m.doc() = "Wait until files exist";
    command::remember_module(m);

    m.attr("argparse") = py::module_::import("argparse");
    m.attr("sys") = py::module_::import("sys");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("poll_files") = py::module_::import("vak.common.files").attr("poll_files");
    m.attr("logger") = logging.attr("getColorLogger")(m.attr("__name__"));

    m.def("cmd_poll_files", &command::cmd_poll_files, py::arg("args"),
          "Parse the argument list (without the program name) and wait for each of its paths in "
          "turn. Ends the process with status 1, after the last path, when a path was given up "
          "after its time limit.");
    m.def("main", &command::main_entry, "Entry function of the poll_files command.");

    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}

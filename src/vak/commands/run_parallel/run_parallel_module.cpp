// vak.commands.run_parallel: runs a shell command over the pieces of a large
// line-oriented input in child processes and joins their outputs in piece
// order. Any number of processes, on one host or on several, share one job
// when they are given the same working directory; marker files there decide
// which process splits the input, which runs each piece and which joins.
#include <pybind11/pybind11.h>

#include "shared/module_entry.h"
#include "vak/commands/run_parallel/binding_support.h"
#include "vak/commands/run_parallel/functions.h"
#include "vak/commands/run_parallel/posix_files.h"

namespace py = pybind11;
namespace rp = vak::run_parallel::binding;

namespace {

// Registers each binding under its Python argument names. py::pos_only() after the only argument
// makes that argument positional-only, and the defaults given here (suppress "0", flush False,
// conf None) are what a caller gets by leaving them out.
void define_functions(py::module_& m) {
    m.def("getCurrentWorkerID", &rp::getCurrentWorkerID, "The worker ID of this process: \"<node name>:<process id>\".");
    m.def("report", &rp::report, py::arg("filepath"), py::arg("message"),
          "Create the file with the message as its whole content; False when something exists at the path.");
    m.def("remove", &rp::remove, py::arg("f"), py::pos_only(),
          "Delete a file given by path, or close and delete an open file.");
    m.def("checkFile", &rp::checkFile, py::arg("filepath"), py::pos_only(),
          "True (after a log line) when a file or directory exists at the path.");
    m.def("checkPhase", &rp::checkPhase, py::arg("conf"), py::arg("phase"),
          "The phase's state: \"finished\", \"started\" or \"none\".");
    m.def("getPhaseCharge", &rp::getPhaseCharge, py::arg("conf"), py::arg("phase"),
          "The worker ID held by the phase's begin marker.");
    m.def("checkPhaseCharge", &rp::checkPhaseCharge, py::arg("conf"), py::arg("phase"),
          "True when this process owns the phase; False after a warning otherwise.");
    m.def("reportInit", &rp::reportInit, py::arg("conf"), py::arg("phase"),
          "Claim the phase; True when this process now holds it.");
    m.def("reportDone", &rp::reportDone, py::arg("conf"), py::arg("phase"), "Write the phase's done marker.");
    m.def("waitPhaseDone", &rp::waitPhaseDone, py::arg("conf"), py::arg("phase"),
          "Wait, without a time limit, until the phase's done marker exists.");
    m.def("getInBuffer", &rp::getInBuffer, py::arg("conf"), py::pos_only(),
          "Copy the input into the working directory's buffer; returns the buffer open at its start.");
    m.def("int2str", &rp::int2str, py::arg("number"), py::arg("digits"), py::arg("suppress") = "0",
          "The number's text, left-padded with `suppress` to `digits` characters.");
    m.def("getSplitPrefix", &rp::getSplitPrefix, py::arg("conf"), py::pos_only(),
          "The path prefix of the pieces: the working directory followed by \"/split\".");
    m.def("splitFile", &rp::splitFile, py::arg("conf"), py::pos_only(),
          "The split phase: cut the input into pieces, or wait for the worker that does.");
    m.def("waitAvailableWorker", &rp::waitAvailableWorker, py::arg("conf"), py::arg("workers"),
          py::arg("flush") = false, "Reap ended children until fewer than the cap run (1 with flush).");
    m.def("runWorkers", &rp::runWorkers, py::arg("conf"), py::pos_only(),
          "The worker phase: run the command over every piece this process claims.");
    m.def("concatFiles", &rp::concatFiles, py::arg("conf"), py::pos_only(),
          "The concatenation phase: join the outputs in piece order, or wait for the worker that does.");
    m.def("checkConfig", &rp::checkConfig, py::arg("conf"), py::pos_only(),
          "Complete the run configuration with its defaults and absolute paths; log settings that cannot work.");
    m.def("runParallel", &rp::runParallel, py::arg("conf") = py::none(),
          "Run this process's share of a job, from a configuration, a mapping and/or keywords.");
    m.def("cmdRunParallel", &rp::cmdRunParallel, py::arg("args"), "The command line, from an argument list.");
    m.def("main", &rp::main, "Entry function of the command.");
}

}  // namespace

// attach_module runs first. The signal check is installed next, so that a core call blocked on a
// pipe or a FIFO reaches check_signals_in_core on EINTR and can be stopped there.
VAK_MODULE(run_parallel, "Execute command in multiple processes by splitting the target file", m) {
    rp::attach_module(m);
    vak::run_parallel::set_signal_check(&rp::check_signals_in_core);
    // The imported modules become attributes of this module, reachable as module attributes just
    // as a Python module's imports would be.
    for (const char* name : {"argparse", "math", "multiprocessing", "os", "subprocess", "sys", "time"}) {
        m.attr(name) = py::module_::import(name);
    }
    m.attr("files") = py::module_::import("vak.common.files");
    m.attr("progress") = py::module_::import("vak.common.progress");
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("Config") = py::module_::import("vak.common.config").attr("Config");
    // The logger is named after this module's __name__.
    m.attr("logger") = logging.attr("getColorLogger")(m.attr("__name__"));
    // numCPUs is computed once, at import, from multiprocessing.cpu_count().
    m.attr("numCPUs") = m.attr("multiprocessing").attr("cpu_count")();
    // Stored as a module attribute, so it can be read or changed from Python after import.
    m.attr("SLEEP_DURATION") = 1.0;
    define_functions(m);
}

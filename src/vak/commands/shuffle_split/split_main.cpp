// The shuffle_split command line.
#include "shared/standard_output.h"
#include "vak/commands/shuffle_split/split_support.h"

namespace vak::shuffle_split {

namespace {

// vars() of the parsed options feeds conf.data, so --split-sizes arrives as split_sizes and
// --random-seed as random_seed, the names that check_config reads.
py::object make_parser() {
    py::object parser = global("argparse").attr("ArgumentParser")();
    auto add = parser.attr("add_argument");
    add("--input", "-I", py::arg("nargs") = "+", py::arg("required") = true, py::arg("help") = "input files");
    add("--prefixes", "-P", py::arg("nargs") = "+", py::arg("default") = py::list(),
        py::arg("help") = "prefixes of splitted files (should be same number with INPUT)");
    add("--suffixes", "-S", py::arg("nargs") = "+", py::arg("default") = py::list(),
        py::arg("help") = "suffixes of splittted files (should be same number with INPUT)");
    add("--tags", "-T", py::arg("nargs") = "+", py::arg("required") = true,
        py::arg("help") = "base names of splitted files (comma separated list)");
    add("--split-sizes", "-s", py::arg("nargs") = "+", py::arg("required") = true,
        py::arg("help") = "number of lines in splitted files (should be same number with TAGS)");
    add("--ignore-empty", "-E", py::arg("action") = "store_true", py::arg("help") = "preventing empty lines to output");
    add("--quiet", "-q", py::arg("action") = "store_true", py::arg("help") = "not showing staging log");
    add("--debug", "-D", py::arg("action") = "store_true", py::arg("help") = "verbose mode (including debug info)");
    add("--random-seed", "-R", py::arg("type") = py::module_::import("builtins").attr("int"), py::arg("default") = -1,
        py::arg("help") = "random seed");
    // A bare --ids gives "ids", --ids X gives X, and leaving it out gives 0, which shuffle_split
    // takes as false and so writes no IDs files.
    add("--ids", py::arg("nargs") = "?", py::arg("default") = 0, py::arg("const") = "ids",
        py::arg("metavar") = "SUFFIX", py::arg("help") = "write original line numbers for each tags");
    return parser;
}

// Raises SystemExit through the Python error state, so the interpreter ends the process with this
// status.
[[noreturn]] void exit_with(int status) {
    PyErr_SetObject(PyExc_SystemExit, py::int_(status).ptr());
    throw py::error_already_set();
}

}  // namespace

// The split's failures (a refused configuration, a missing input, an output
// that cannot be written) end the process with status 1 after their message.
void main_entry() {
    py::object options = vak::standard_output::parse_command_line(make_parser());
    py::object conf = global("Config")();
    conf.attr("update")(py::module_::import("builtins").attr("vars")(options));
    py::object logger = global("logger");
    // The logging block is entered by hand, and every path leaves through __exit__: with the
    // error's details when one escapes, or with three Nones otherwise.
    py::object block = global("logging").attr("using_config")(logger);
    py::object c = block.attr("__enter__")();
    bool ok = false;
    try {
        py::object data = conf.attr("data");
        // Debug is applied before quiet, so when both flags are given quiet wins.
        if (truth(data.attr("debug"))) {
            c.attr("set_debug")(true);
            c.attr("set_quiet")(false);
        }
        if (truth(data.attr("quiet"))) {
            c.attr("set_quiet")(true);
            c.attr("set_debug")(false);
        }
        logger.attr("debug")(conf);
        try {
            ok = truth(global("shuffle_split")(conf));
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_Exception)) throw;
            logger.attr("error")(py::str(error.value()));
        }
    } catch (py::error_already_set& error) {
        // error.trace() can be null, in which case __exit__ receives None.
        py::object trace = error.trace() ? error.trace() : py::none();
        block.attr("__exit__")(error.type(), error.value(), trace);
        throw;
    }
    block.attr("__exit__")(py::none(), py::none(), py::none());
    // The exit is raised only after __exit__ has run.
    if (!ok) exit_with(1);
}

}  // namespace vak::shuffle_split

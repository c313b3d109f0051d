// The tidy_parallel command line.
#include "shared/standard_output.h"
#include "vak/commands/tidy_parallel/tidy_support.h"

namespace vak::tidy {

// A run that fails (an input missing or unreadable, an output or the target
// directory that cannot be made, a failed write) ends the process with
// status 1 after its error is logged.
void main_entry() {
    // Defaults shown by the %(default)s in the help texts below.
    const int DEFAULT_MIN_LENGTH = 1;
    const int DEFAULT_MAX_LENGTH = 80;
    const double DEFAULT_RATIO = 9.0;
    // The builtins int and float are the argparse converters for the numeric options.
    py::object builtins = py::module_::import("builtins");
    py::object parser = global("argparse").attr("ArgumentParser")(
        py::arg("description") = "Clean parallel corpus by length and normalize Unicode chars");
    auto add = parser.attr("add_argument");
    add("srcFilePaths", py::arg("metavar") = "filepath", py::arg("nargs") = "+",
        py::arg("help") = "path of file to clean");
    add("outTag", py::arg("metavar") = "output_tag", py::arg("help") = "tag added in name of file to save");
    add("--min", py::arg("type") = builtins.attr("int"), py::arg("default") = DEFAULT_MIN_LENGTH,
        py::arg("help") = "minimum #words per line (default: %(default)s)");
    add("--max", py::arg("type") = builtins.attr("int"), py::arg("default") = DEFAULT_MAX_LENGTH,
        py::arg("help") = "maximum #words per line (default: %(default)s)");
    add("--ratio", py::arg("type") = builtins.attr("float"), py::arg("default") = DEFAULT_RATIO,
        py::arg("help") = "upper bound of maximal ratio of #words between each 2 lines (default: %(default)s)");
    add("--target-directory", "-D", py::arg("default") = "./",
        py::arg("help") = "directory to save the cleaned texts (default: %(default)s)");
    add("--escape", py::arg("action") = "store_true", py::arg("help") = "escape special characters (default: %(default)s)");
    add("--normalize", py::arg("action") = "store_true",
        py::arg("help") = "perform unicode normalization (default: %(default)s)");
    py::object options = vak::standard_output::parse_command_line(parser);
    py::object logger = global("logger");
    logger.attr("debug")(options);
    try {
        // vars() turns the parsed namespace into a dict. Its keys (srcFilePaths, outTag, min, max,
        // ratio, target_directory, escape, normalize) become tidyParallel's keywords.
        py::dict keywords = builtins.attr("vars")(options);
        global("tidyParallel")(**keywords);
    } catch (py::error_already_set& error) {
        // Only Exception subclasses are logged; KeyboardInterrupt and SystemExit pass through
        // unchanged.
        if (!error.matches(PyExc_Exception)) throw;
        logger.attr("error")(py::str(error.value()));
        // Replaces the logged error with SystemExit(1), so the interpreter ends with status 1 and
        // prints no traceback.
        PyErr_SetObject(PyExc_SystemExit, py::int_(1).ptr());
        throw py::error_already_set();
    }
}

}  // namespace vak::tidy

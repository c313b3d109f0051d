// vak.commands.fullpath: prints the absolute form of each given path on one
// line of standard output. The absolute form is the interpreter's own
// os.path.abspath (the text alone: no existence test, no link resolution),
// looked up at each call. Uses nothing of the package.
#include <pybind11/pybind11.h>

#include "shared/module_globals.h"
#include "shared/standard_output.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process

py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

void print_full_path_list(py::handle filepaths) {
    py::list absolute;
    for (py::handle path : py::iter(filepaths)) {
        absolute.append(global("os").attr("path").attr("abspath")(path));
    }
    // As print() writes: to the standard output of the moment, nothing when
    // it is None; but all of the line, or an error (text_write.h).
    vak::standard_output::print_line(py::str(" ").attr("join")(absolute));
}

py::object create_parser() {
    py::object parser = global("argparse").attr("ArgumentParser")(
        py::arg("description") = "Get absolute paths of given files or directories");
    parser.attr("add_argument")("filepaths", py::arg("metavar") = "filepath", py::arg("nargs") = "+",
                                py::arg("help") = "path of file to get the absolute paths");
    vak::standard_output::let_help_failures_through(parser);
    return parser;
}

void cmd_full_path(py::object args) {
    py::object options = create_parser().attr("parse_args")(args);
    global("printFullPathList")(options.attr("filepaths"));
}

void main_entry() {
    vak::standard_output::run_command(true, [] {
        py::object argv = global("sys").attr("argv");
        global("cmdFullPath")(argv[py::slice(py::int_(1), py::none(), py::none())]);
    });
}

}  // namespace

PYBIND11_MODULE(fullpath, m) {
    vak::instance_base_guard::install();
    m.doc() = "Get absolute paths of given files or directories";
    g_globals = PyModule_GetDict(m.ptr());
    m.attr("argparse") = py::module_::import("argparse");
    m.attr("os") = py::module_::import("os");
    m.attr("sys") = py::module_::import("sys");

    m.def("printFullPathList", &print_full_path_list, py::arg("filepaths"),
          "Print the absolute form of each path on one line, separated by single blanks.");
    m.def("cmdFullPath", &cmd_full_path, py::arg("args"),
          "Parse the argument list (without the program name) and print the absolute paths.");
    m.def("main", &main_entry, "Entry function of the fullpath command.");

    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}

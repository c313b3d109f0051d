// vak.commands.detect_langcode: guesses the language code of each given file
// from its name and prints the codes on one line of standard output. It never
// opens the paths and uses nothing of the package.
#include <pybind11/pybind11.h>

#include <memory>

#include "shared/argcheck.h"
#include "shared/module_globals.h"
#include "shared/standard_output.h"
#include "vak/commands/detect_langcode/langcode_core.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

constexpr const char* kUnknownCode = "UNK";

PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process

// Functions reach each other and the platform modules through the module's
// globals at the time of the call, so a replaced attribute is honoured.
py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

py::object detect_lang_code_from_file_name(py::handle filepath) {
    if (!PyUnicode_Check(filepath.ptr())) vak::argcheck::raise_expected("str", filepath);
    // As code points: a field of two non-ASCII characters is two long whatever
    // its UTF-8 length, and lone surrogates (undecodable bytes of a command
    // line) pass through unchanged.
    std::unique_ptr<Py_UCS4, decltype(&PyMem_Free)> code_points(PyUnicode_AsUCS4Copy(filepath.ptr()),
                                                                &PyMem_Free);
    if (!code_points) throw py::error_already_set();
    const std::u32string_view path(reinterpret_cast<const char32_t*>(code_points.get()),
                                   static_cast<std::size_t>(PyUnicode_GET_LENGTH(filepath.ptr())));
    const auto begin = vak::langcode::find_code_field(path);
    if (!begin) return py::str(kUnknownCode);
    PyObject* field = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, code_points.get() + *begin, 2);
    if (field == nullptr) throw py::error_already_set();
    // The interpreter's own lower case: final sigma, dotted capital I, ...
    return py::reinterpret_steal<py::str>(field).attr("lower")();
}

void print_lang_code_list(py::handle filepaths) {
    py::object detect = global("detectLangCodeFromFileName");
    py::list codes;
    for (py::handle path : py::iter(filepaths)) codes.append(detect(path));
    // As print() writes: to the standard output of the moment, nothing when
    // it is None; but all of the line, or an error (text_write.h).
    vak::standard_output::print_line(py::str(" ").attr("join")(codes));
}

py::object create_parser() {
    py::object parser = global("argparse").attr("ArgumentParser")(
        py::arg("description") = "Guess the language codes from given files");
    parser.attr("add_argument")("filepaths", py::arg("metavar") = "filepath", py::arg("nargs") = "+",
                                py::arg("help") = "path of file to guess the language code");
    vak::standard_output::let_help_failures_through(parser);
    return parser;
}

void cmd_detect_lang_code(py::object args) {
    py::object options = create_parser().attr("parse_args")(args);
    global("printLangCodeList")(options.attr("filepaths"));
}

void main_entry() {
    vak::standard_output::run_command(true, [] {
        py::object argv = global("sys").attr("argv");
        global("cmdDetectLangCode")(argv[py::slice(py::int_(1), py::none(), py::none())]);
    });
}

}  // namespace

PYBIND11_MODULE(detect_langcode, m) {
    vak::instance_base_guard::install();
    m.doc() = "Guess the language codes of files from their names";
    g_globals = PyModule_GetDict(m.ptr());
    m.attr("argparse") = py::module_::import("argparse");
    m.attr("sys") = py::module_::import("sys");

    m.def("detectLangCodeFromFileName", &detect_lang_code_from_file_name, py::arg("filepath"),
          "The last dot-separated field of the path that is two characters long, in lower "
          "case; \"UNK\" when there is none.");
    m.def("printLangCodeList", &print_lang_code_list, py::arg("filepaths"),
          "Print the language code of each path on one line, separated by single blanks.");
    m.def("cmdDetectLangCode", &cmd_detect_lang_code, py::arg("args"),
          "Parse the argument list (without the program name) and print the codes of its paths.");
    m.def("main", &main_entry, "Entry function of the detect_langcode command.");

    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}

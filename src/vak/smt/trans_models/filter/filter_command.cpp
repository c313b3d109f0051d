// The filter command: always the tree-to-string flavour, paths from the
// command line. Filtering rules are checked by the parser itself, so a typo
// in a rule stops the command before any file is opened.
#include <string>

#include "shared/standard_output.h"
#include "vak/smt/trans_models/filter/filter.h"
#include "vak/smt/trans_models/rule_tools/tool_io.h"

namespace vak::filter {

namespace {

// The epilog keeps its line breaks and indentation as written because the parser uses
// RawDescriptionHelpFormatter; create_parser puts the program name in place of its one "%s".
constexpr const char* kEpilog =
    "\neach rule should be as '{varname} {<,<=,==,>=,>} {value}'\nvarnames:\n    c.s : source count\n"
    "    c.t : target count\n    c.c : co-occurrence count\nexample:\n"
    "    %s model/rule-table.gz model/filtered-table.gz 'c.c > 1'\n    ";

// The `type` of the rule arguments: the rule text itself, or the parser's
// usage error for a rule outside the documented form.
py::str checked_rule(py::str text) {
    try {
        // Parsing a one-rule tuple runs the filter's own rule checks, so the command line takes
        // the same rule forms that parse_rules takes.
        parse_rules(py::make_tuple(text));
    } catch (py::error_already_set& error) {
        // Only a ValueError, a rule outside the documented form, becomes a usage error; a
        // TypeError or an interrupt passes through unchanged.
        if (!error.matches(PyExc_ValueError)) throw;
        py::object argument_type_error = py::module_::import("argparse").attr("ArgumentTypeError");
        std::string message = "invalid filtering rule " + py::repr(text).cast<std::string>() + " (expected '" +
                              rule_tools::kRuleForm + "' with varname c.s, c.t or c.c)";
        // argparse turns an ArgumentTypeError raised by a type callable into a usage error, so a
        // bad rule stops the command before any file is opened.
        PyErr_SetObject(argument_type_error.ptr(), py::str(message).ptr());
        throw py::error_already_set();
    }
    // The text itself, not the parsed rule, goes into options.rules and on to filterTravatarTable.
    return text;
}

py::object create_parser(py::handle program) {
    std::string epilog = kEpilog;
    // For example, program "filter" turns the example line into "filter model/rule-table.gz
    // model/filtered-table.gz 'c.c > 1'".
    epilog.replace(epilog.find("%s"), 2, py::str(program).cast<std::string>());
    py::module_ argparse = py::module_::import("argparse");
    py::object parser = argparse.attr("ArgumentParser")(
        py::arg("description") = "filter travatar rule-table by supplied rules", py::arg("epilog") = epilog,
        py::arg("formatter_class") = argparse.attr("RawDescriptionHelpFormatter"));
    parser.attr("add_argument")("srcFile", py::arg("help") = "file path to load rule-table");
    parser.attr("add_argument")("saveFile", py::arg("help") = "file path to save rule-table");
    parser.attr("add_argument")("rules", py::arg("metavar") = "rule", py::arg("nargs") = "+",
                                py::arg("type") = py::cpp_function(&checked_rule),
                                py::arg("help") = "filtering rule to save record");
    // The default 0 is, by nbest_limit's rule, no limit on records per source group.
    parser.attr("add_argument")("--nbest", "-n", py::arg("type") = py::module_::import("builtins").attr("int"),
                                py::arg("default") = 0, py::arg("help") = "target variation limit for one source");
    parser.attr("add_argument")("--progress", "-p", py::arg("action") = "store_true",
                                py::arg("help") = "show progress bar (pv command should be installed");
    return parser;
}

}  // namespace

void main_entry() {
    py::object argv = py::module_::import("sys").attr("argv");
    // argv[0] only names the program in the epilog; the parser reads the arguments after it.
    py::object parser = create_parser(argv[py::int_(0)]);
    py::object options = vak::standard_output::parse_command_line(
        parser, argv[py::slice(py::int_(1), py::none(), py::none())]);
    // global() looks the function up in the remembered module at call time, so whatever
    // filterTravatarTable the module holds then is the one called.
    rule_tools::run_command(global("logger"), [&] {
        global("filterTravatarTable")(
            py::arg("srcFile") = options.attr("srcFile"), py::arg("saveFile") = options.attr("saveFile"),
            py::arg("rules") = options.attr("rules"), py::arg("nbest") = options.attr("nbest"),
            py::arg("progress") = options.attr("progress"));
    });
}

}  // namespace vak::filter

// vak.smt.trans_models.glue_rulegen: the glue rules a tree-to-string rule
// table needs: a label rule per head label, a tag rule per part-of-speech
// tag of a one-word lexical rule, and the join rule.
//
// A table read from a path is parsed line by line by the records core in
// C++; a caller's stream or list goes through records.TravatarRecord line by
// line. Either way only the source side of each record is used.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "shared/machine_args.h"
#include "shared/module_entry.h"
#include "shared/module_globals.h"
#include "shared/standard_output.h"
#include "shared/text_write.h"
#include "vak/smt/trans_models/records/record_lines.h"
#include "vak/smt/trans_models/records/record_text.h"
#include "vak/smt/trans_models/rule_tools/glue_labels.h"
#include "vak/smt/trans_models/rule_tools/tool_io.h"

namespace py = pybind11;

namespace {

PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process
PyObject* g_travatar = nullptr;  // records.TravatarRecord as bound at load (held for the process)

py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

void add_record_source(py::handle record_class, py::handle line, vak::rule_tools::GlueLabels& labels) {
    py::object record = py::reinterpret_steal<py::object>(PyObject_CallOneArg(record_class.ptr(), line.ptr()));
    if (!record) throw py::error_already_set();
    py::object src = record.attr("src");
    if (!PyUnicode_Check(src.ptr())) {
        PyErr_Format(PyExc_TypeError, "record source side must be text, not %.200s", Py_TYPE(src.ptr())->tp_name);
        throw py::error_already_set();
    }
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
    if (data == nullptr) {
        // Lone surrogates: their UTF-8 form sorts as their code points do.
        PyErr_Clear();
        py::bytes encoded = src.attr("encode")("utf-8", "surrogatepass");
        labels.add_source(std::string_view(encoded));
        return;
    }
    labels.add_source(std::string_view(data, static_cast<std::size_t>(size)));
}

void glue_rulegen(py::object src_rule_table, py::object save_rules, py::object progress) {
    const bool show_progress = vak::machine_args::truth(progress);
    const bool save_path = vak::rule_tools::is_path(save_rules);
    if (vak::rule_tools::is_path(src_rule_table) && save_path) {
        vak::rule_tools::refuse_same_file(src_rule_table, save_rules);
    }
    py::object files = global("files");
    // The table is read in blocks and parsed by the records core when the
    // record class is the one the records module had at load.
    py::object record_class = global("records").attr("TravatarRecord");
    vak::rule_tools::ToolInput input = vak::rule_tools::open_tool_input(
        src_rule_table, show_progress, record_class.ptr() == g_travatar, files, global("view"));

    // Plain text through the interpreter's open, except for a ".gz" name,
    // which gets what every other output of the package gets there: gzip.
    py::object output;
    try {
        if (!save_path) {
            output = save_rules;
        } else if (py::str(".gz").equal(files.attr("get_ext")(save_rules))) {
            output = files.attr("open")(save_rules, "wt");
        } else {
            output = py::module_::import("builtins").attr("open")(save_rules, "w");
        }
    } catch (py::error_already_set&) {
        input.abandon();
        throw;
    }

    vak::rule_tools::GlueLabels labels;
    vak::rule_tools::LinePlace place(src_rule_table);
    try {
        if (input.block_read) {
            vak::rule_tools::BlockLineReader lines(input.blocks, input.universal_newlines, input.decoding);
            std::string_view line;
            vak::records::RecordLine record;
            while (place.next(lines, line)) {
                if (vak::records::strip(line).empty()) continue;
                std::string_view src;
                if (vak::rule_tools::plain_travatar_source(line, src)) {
                    labels.add_source(src);
                    continue;
                }
                vak::records::ReadError error;
                if (!vak::records::read_travatar_line(line, record, error)) {
                    place.at(false, [&] { vak::rule_tools::raise_record_error(record_class, line); });
                }
                labels.add_source(record.src);
            }
        } else {
            py::object iterator = py::reinterpret_steal<py::object>(PyObject_GetIter(input.source.ptr()));
            if (!iterator) throw py::error_already_set();
            while (py::object line = place.next(iterator)) {
                if (vak::rule_tools::is_blank_line(line)) continue;
                place.at(false, [&] { add_record_source(record_class, line, labels); });
            }
        }
        input.finish();

        std::string text;
        labels.write(text);
        py::object write_method = output.attr("write");
        // All of each line, also to a text layer over a raw stream.
        auto write = [&](py::handle line) { vak::text_write::write_text(output, write_method, line); };
        std::size_t begin = 0;
        std::optional<vak::InterruptHold> hold;
        if (save_path) hold.emplace();
        while (begin < text.size()) {
            const std::size_t end = text.find('\n', begin) + 1;
            write(vak::rule_tools::text_of(std::string_view(text).substr(begin, end - begin)));
            begin = end;
        }
        if (hold) hold->release();
    } catch (py::error_already_set&) {
        if (save_path) vak::close_after_error(output);
        input.abandon();
        throw;
    }
    if (save_path) vak::close_output(output);
}

void main_entry() {
    py::object argv = py::module_::import("sys").attr("argv");
    py::object parser = py::module_::import("argparse").attr("ArgumentParser")(
        py::arg("description") = "generate glue rules from travatar rule table");
    parser.attr("add_argument")("srcRuleTable", py::arg("help") = "file path to load rule-table");
    parser.attr("add_argument")("saveRules", py::arg("help") = "file path to save glue rules");
    parser.attr("add_argument")("--progress", "-p", py::arg("action") = "store_true",
                                py::arg("help") = "show progress bar (pv command should be installed");
    py::object options = vak::standard_output::parse_command_line(
        parser, argv[py::slice(py::int_(1), py::none(), py::none())]);
    vak::rule_tools::run_command(global("logger"), [&] {
        global("glueRulegen")(py::arg("srcRuleTable") = options.attr("srcRuleTable"),
                              py::arg("saveRules") = options.attr("saveRules"),
                              py::arg("progress") = options.attr("progress"));
    });
}

}  // namespace

VAK_MODULE(glue_rulegen, "Generate glue rules from a tree-to-string rule table", m) {
    g_globals = PyModule_GetDict(m.ptr());
    m.attr("files") = py::module_::import("vak.common.files");
    m.attr("view") = py::module_::import("vak.common.progress").attr("view");
    py::module_ records = py::module_::import("vak.smt.trans_models.records");
    m.attr("records") = records;
    // Held: a script may replace the module attribute, and the class the
    // test compares with must not be freed and its address reused.
    g_travatar = py::object(records.attr("TravatarRecord")).release().ptr();
    m.attr("logger") = py::module_::import("vak.common.logging").attr("getColorLogger")(m.attr("__name__"));

    m.def("glueRulegen", &glue_rulegen, py::arg("srcRuleTable"), py::arg("saveRules"), py::arg("progress") = false,
          "Write the glue rules of the tree-to-string rule table srcRuleTable into saveRules (paths or streams).");
    m.def("main", &main_entry, "Entry function of the glue_rulegen command.");

    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}

// vak.smt.trans_models.rule_convert: rewrites extracted tree-to-string rules
// (tag synchronisation, flattening, reversal, dropping rules without
// terminals, renumbering of variables), streaming one line at a time.
//
// Every line is converted by the records core in C++. A line that a record
// operation refuses is converted once more through the records module's own
// functions, so that the error raised is theirs, word for word.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "shared/machine_args.h"
#include "shared/module_entry.h"
#include "shared/module_globals.h"
#include "shared/standard_output.h"
#include "shared/text_write.h"
#include "vak/smt/trans_models/rule_tools/extract_convert.h"
#include "vak/smt/trans_models/rule_tools/tool_io.h"

namespace py = pybind11;

namespace {

using vak::rule_tools::ConvertOptions;
using vak::rule_tools::ConvertResult;

PyObject* g_globals = nullptr;  // borrowed: the module lives as long as the process

py::object global(const char* name) { return vak::module_globals::lookup(g_globals, name); }

struct Options {
    py::object sync;
    py::object flatten;
    bool reverse = false;
    bool no_unary = false;
    ConvertOptions core;
    // A style that is no text (only the records functions know what it gives).
    bool through_records = false;
};

// A style argument: none or the empty text leaves the step out.
void set_style(py::handle value, py::object& kept, std::string& core, bool& through_records) {
    kept = py::reinterpret_borrow<py::object>(value);
    if (!vak::machine_args::truth(value)) return;
    if (PyUnicode_Check(value.ptr())) {
        Py_ssize_t size = 0;
        const char* data = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
        if (data != nullptr) {
            core.assign(data, static_cast<std::size_t>(size));
            return;
        }
        PyErr_Clear();
    }
    through_records = true;
}

py::list split_list(py::handle text, const char* separator) { return text.attr("split")(separator); }

// The conversion of one line through the records module's functions;
// None for a line that is skipped or dropped.
py::object convert_with_records(py::handle line, const Options& options) {
    py::object records = global("records");
    py::list fields;
    for (py::handle piece : split_list(line.attr("strip")(), "|||")) fields.append(piece.attr("strip")());
    if (py::len(fields) <= 3) return py::none();
    py::object src = split_list(fields[0], " ");
    py::object trg = split_list(fields[1], " ");
    if (vak::machine_args::truth(options.sync)) {
        py::tuple first = records.attr("syncTags")(src, trg, options.sync);
        src = first[0];
        trg = first[1];
        py::tuple second = records.attr("syncTags")(trg, src, options.sync);
        trg = second[0];
        src = second[1];
    }
    if (vak::machine_args::truth(options.flatten)) {
        src = records.attr("getFlattenSymbols")(src, options.flatten);
        trg = records.attr("getFlattenSymbols")(trg, options.flatten);
    }
    if (options.reverse) {
        std::swap(src, trg);
        py::object points = records.attr("getRevAlignSet")(records.attr("getAlignSet")(fields[3]));
        fields[3] = py::str(" ").attr("join")(py::module_::import("builtins").attr("sorted")(points));
    }
    py::object travatar = records.attr("TravatarRecord");
    if (options.no_unary && !vak::machine_args::truth(travatar.attr("getTerms")(src))) return py::none();
    fields[0] = py::str(" ").attr("join")(src);
    fields[1] = py::str(" ").attr("join")(trg);
    py::tuple sides = travatar.attr("fixOrderStrings")(fields[0], fields[1]);
    fields[0] = sides[0];
    fields[1] = sides[1];
    return py::str(" ||| ").attr("join")(fields) + py::str("\n");
}

// Converts one line given as C++ text; the result (if any) is appended to
// `out`. A refused line goes through the records functions, which raise.
bool convert_text(std::string_view line, const Options& options, std::string& out,
                  vak::rule_tools::ConvertScratch& scratch) {
    const std::size_t mark = out.size();
    const ConvertResult result = vak::rule_tools::convert_extract_line(line, options.core, out, scratch);
    if (result != ConvertResult::kFailed) return result == ConvertResult::kWritten;
    out.resize(mark);
    py::object converted = convert_with_records(vak::rule_tools::text_of(line), options);
    if (converted.is_none()) return false;
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(converted.ptr(), &size);
    if (data == nullptr) throw py::error_already_set();
    out.append(data, static_cast<std::size_t>(size));
    return true;
}

void convert_travatar_extract(py::object src_file, py::object save_file, py::object sync, py::object flatten,
                              py::object reverse, py::object no_unary, py::object progress) {
    Options options;
    set_style(sync, options.sync, options.core.sync, options.through_records);
    set_style(flatten, options.flatten, options.core.flatten, options.through_records);
    options.reverse = options.core.reverse = vak::machine_args::truth(reverse);
    options.no_unary = options.core.no_unary = vak::machine_args::truth(no_unary);
    const bool show_progress = vak::machine_args::truth(progress);

    const bool save_path = vak::rule_tools::is_path(save_file);
    if (vak::rule_tools::is_path(src_file) && save_path) vak::rule_tools::refuse_same_file(src_file, save_file);

    vak::rule_tools::ToolInput input = vak::rule_tools::open_tool_input(
        src_file, show_progress, !options.through_records, global("files"), global("view"));
    py::object output;
    try {
        output = save_path ? global("files").attr("open")(save_file, "wt") : save_file;
    } catch (py::error_already_set&) {
        input.abandon();
        throw;
    }

    // A path's output is gathered in large pieces; a caller's stream gets
    // each converted line as soon as it is made, in one write.
    std::optional<vak::rule_tools::TextSink> sink;
    if (save_path) sink.emplace(vak::rule_tools::TextSink::for_own_stream(output));
    py::object write_method = output.attr("write");
    // All of each write, also to a text layer over a raw stream (sys.stdout
    // under `python -u`), which would drop what the raw stream leaves over.
    auto write = [&](py::handle text) { vak::text_write::write_text(output, write_method, text); };
    std::string line_text;
    vak::rule_tools::ConvertScratch scratch;
    auto emit = [&](std::string& text) {
        if (sink) {
            sink->flush_when_full();
        } else if (!text.empty()) {
            write(vak::rule_tools::text_of(text));
            text.clear();
        }
    };
    std::string& out = sink ? sink->text() : line_text;
    vak::rule_tools::LinePlace place(src_file);
    try {
        if (input.block_read) {
            vak::rule_tools::BlockLineReader lines(input.blocks, input.universal_newlines, input.decoding);
            std::string_view line;
            while (place.next(lines, line)) {
                place.at(false, [&] { return convert_text(line, options, out, scratch); });
                emit(out);
            }
        } else {
            py::object iterator = py::reinterpret_steal<py::object>(PyObject_GetIter(input.source.ptr()));
            if (!iterator) throw py::error_already_set();
            while (py::object line = place.next(iterator)) {
                const char* data = nullptr;
                Py_ssize_t size = 0;
                if (!options.through_records && PyUnicode_Check(line.ptr())) {
                    data = PyUnicode_AsUTF8AndSize(line.ptr(), &size);
                    if (data == nullptr) PyErr_Clear();
                }
                if (data != nullptr) {
                    place.at(false, [&] {
                        return convert_text(std::string_view(data, static_cast<std::size_t>(size)), options, out,
                                            scratch);
                    });
                } else {
                    py::object converted = place.at(false, [&] { return convert_with_records(line, options); });
                    if (!converted.is_none()) {
                        if (sink) {
                            sink->flush();
                            // The sink writes past the text layer: keep the order.
                            vak::InterruptHold hold;
                            write(converted);
                            output.attr("flush")();
                            hold.release();
                        } else {
                            write(converted);
                        }
                    }
                }
                emit(out);
            }
        }
        if (sink) sink->flush();
        input.finish();
    } catch (py::error_already_set&) {
        // The lines converted before the error stay in the output.
        if (sink) {
            try {
                sink->flush();
            } catch (py::error_already_set& error) {
                vak::keep_interrupt(error);
            }
            vak::close_after_error(output);
        }
        input.abandon();
        throw;
    }
    // Closed also when the caller passed it in open.
    if (save_path) {
        vak::close_output(output);
    } else {
        output.attr("close")();
    }
}

py::object create_parser() {
    py::object parser = py::module_::import("argparse").attr("ArgumentParser")();
    py::object choices = global("CONVERT_OPTIONS");
    parser.attr("add_argument")("src_table", py::arg("help") = "source rule table");
    parser.attr("add_argument")("save_table", py::arg("help") = "save path");
    parser.attr("add_argument")("--sync", py::arg("choices") = choices,
                                py::arg("help") = "transfer the phrase tags from subtrees");
    parser.attr("add_argument")("--flatten", py::arg("choices") = choices,
                                py::arg("help") = "flatten the trees into symbols string in specified style");
    parser.attr("add_argument")("--reverse", py::arg("action") = "store_true",
                                py::arg("help") = "reverse the trasnlation direction of records");
    parser.attr("add_argument")("--no-unary", py::arg("action") = "store_true", py::arg("help") = "avoid unary cycle");
    parser.attr("add_argument")("--progress", "-p", py::arg("action") = "store_true", py::arg("help") = "show progress");
    return parser;
}

void main_entry() {
    py::object argv = py::module_::import("sys").attr("argv");
    py::object options = vak::standard_output::parse_command_line(
        create_parser(), argv[py::slice(py::int_(1), py::none(), py::none())]);
    vak::rule_tools::run_command(global("logger"), [&] {
        global("convertTravatarExtract")(options.attr("src_table"), options.attr("save_table"), options.attr("sync"),
                                         options.attr("flatten"), options.attr("reverse"), options.attr("no_unary"),
                                         options.attr("progress"));
    });
}

}  // namespace

VAK_MODULE(rule_convert, "Convert extracted tree-to-string rules", m) {
    g_globals = PyModule_GetDict(m.ptr());
    m.attr("files") = py::module_::import("vak.common.files");
    m.attr("view") = py::module_::import("vak.common.progress").attr("view");
    m.attr("records") = py::module_::import("vak.smt.trans_models.records");
    m.attr("logger") = py::module_::import("vak.common.logging").attr("getColorLogger")(m.attr("__name__"));
    py::list options;
    for (const char* style : {"scfg", "hiero", "tag"}) options.append(py::str(style));
    m.attr("CONVERT_OPTIONS") = options;

    m.def("convertTravatarExtract", &convert_travatar_extract, py::arg("srcFile"), py::arg("saveFile"),
          py::arg("sync") = py::none(), py::arg("flatten") = py::none(), py::arg("reverse") = false,
          py::arg("no_unary") = false, py::arg("progress") = false,
          "Convert the extracted rules of srcFile into saveFile (paths or open streams).");
    m.def("main", &main_entry, "Entry function of the rule_convert command.");

    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}

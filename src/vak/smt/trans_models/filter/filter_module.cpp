// vak.smt.trans_models.filter: filter a rule table by count conditions and
// an n-best limit per source side.
#include <pybind11/pybind11.h>

#include "shared/module_entry.h"
#include "vak/smt/trans_models/filter/filter.h"

namespace py = pybind11;
namespace filter = vak::filter;

// The attributes bound below are looked up by name from this module's dictionary, so
// `filter::global("progress")`, `global("records")` and `global("files")` return whatever these
// attributes hold when the call runs.
VAK_MODULE(filter, "Filter rule tables by count conditions and an n-best limit", m) {
    // This must come before any filter function runs, because `filter::global` reads from the
    // dictionary recorded here.
    filter::remember_module(m);
    m.attr("files") = py::module_::import("vak.common.files");
    m.attr("progress") = py::module_::import("vak.common.progress");
    py::module_ records = py::module_::import("vak.smt.trans_models.records");
    m.attr("records") = records;
    m.attr("logger") = py::module_::import("vak.common.logging").attr("getColorLogger")(m.attr("__name__"));
    // MosesRecord is the default RecordClass of filterTable and is captured by value for
    // filterMosesTable, so rebinding the attribute later does not change either.
    py::object moses = records.attr("MosesRecord");

    m.def(
        "matchRules",
        [](py::object rec, py::object rules) { return filter::match_rules(rec, filter::parse_rules(rules)); },
        py::arg("rec"), py::arg("rules"),
        "True when every filtering rule holds for the record's counts (true for no rules).");
    m.def("saveRecords", &filter::save_records, py::arg("saveFile"), py::arg("records"), py::arg("nbest"),
          "Write one source group: the n best by egfp when nbest is above 0, else every record in order.");
    m.def("filterTable", &filter::filter_table, py::arg("srcFile"), py::arg("saveFile"), py::arg("rules"),
          py::arg("nbest"), py::arg("RecordClass") = moses,
          "Copy the records of a rule table that pass the filtering rules, at most nbest per source group.");
    m.def(
        "filterMosesTable",
        [moses](py::object srcFile, py::object saveFile, py::object rules, py::object nbest) {
            filter::filter_table(srcFile, saveFile, rules, nbest, moses);
        },
        py::arg("srcFile"), py::arg("saveFile"), py::arg("rules"), py::arg("nbest"),
        "filterTable of a phrase table.");
    py::object travatar = records.attr("TravatarRecord");
    m.def(
        "filterTravatarTable",
        [travatar](py::object srcFile, py::object saveFile, py::object rules, py::object nbest, py::object) {
            filter::filter_table(srcFile, saveFile, rules, nbest, travatar);
        },
        py::arg("srcFile"), py::arg("saveFile"), py::arg("rules"), py::arg("nbest"), py::arg("progress") = false,
        "filterTable of a tree-to-string table; progress is accepted and changes nothing.");
    m.def("main", &filter::main_entry, "Entry function of the filter command.");

    // Run as a script, the module calls main during import, after every function above is defined.
    if (py::str(m.attr("__name__")).equal(py::str("__main__"))) m.attr("main")();
}

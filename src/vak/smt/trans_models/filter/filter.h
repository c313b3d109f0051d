// vak.smt.trans_models.filter: keeps the records of a rule table whose
// counts pass every filtering rule, at most n per source group (a run of
// lines with one source side), those of highest egfp.
//
// Two loops do the same work:
//  - both ends paths and the record class one of the records module's own:
//    lines are read in large blocks, parsed, tested, ranked and written in
//    C++ with the records core (no Python object per line);
//  - anything else (a caller's stream, iterable or record class): one
//    record object per line through the record class, as the caller asked.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "vak/smt/trans_models/rule_tools/filter_rules.h"

namespace vak::filter {

namespace py = pybind11;

// The module whose globals (files, progress, records, logger, the functions)
// the functions read at the time of each call.
void remember_module(py::module_& m);
py::object global(const char* name);

// The filtering rules read from a sequence of texts. TypeError for a rule
// that is no text, ValueError for one outside the documented form.
std::vector<rule_tools::FilterRule> parse_rules(py::handle rules);

// The limit of records per group; 0 for none (any value not above 0).
std::size_t nbest_limit(py::handle nbest);

bool match_rules(py::handle rec, const std::vector<rule_tools::FilterRule>& rules);

// saveRecords of the interface.
void save_records(py::handle save_file, py::handle records, py::handle nbest);

// filterTable of the interface.
void filter_table(py::object src_file, py::object save_file, py::object rules, py::object nbest,
                  py::object record_class);

// The command.
void main_entry();

}  // namespace vak::filter

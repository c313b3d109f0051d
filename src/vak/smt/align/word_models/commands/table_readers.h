// Loading the train command's table files into a model's arrays (score
// command). Lines come from any iterable of str or bytes lines (an open file,
// a progress reader); bytes are read as UTF-8 with a backslash escape for
// each undecodable byte, the same text the progress reader gives.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>

#include "vak/common/vocab/string_enumerator.h"

namespace vak::align_commands {

namespace py = pybind11;

// Registers the source and target words of every translation line of 3 or 4
// fields (str2id on each enumerator); other lines are skipped.
void register_table_words(py::handle lines, vocab::StringEnumerator& src, vocab::StringEnumerator& trg);

// Stores the probability of every translation line of 3 or 4 fields into
// `trans_dist` at (source id, target id); other lines are skipped. A field
// that is no number raises ValueError; a word without a row or column raises
// IndexError.
void read_trans_table(py::handle lines, vocab::StringEnumerator& src, vocab::StringEnumerator& trg,
                      py::handle trans_dist);

// Stores the probability of every alignment line of 5 or 6 fields into
// `align_dist` at (ls - 1, lt - 1, j - 1, i); other lines are skipped. Lines
// whose cell lies outside the table are skipped too and counted: returns the
// count. A field that is no number raises ValueError.
std::int64_t read_align_table(py::handle lines, py::handle align_dist);

}  // namespace vak::align_commands

// The lazy sequences handed out by FileReader (text lines, byte lines, byte
// chunks) and by Iterator (the wrapped items). They are a small native
// iterator type rather than pybind11 methods so that a loop over a reader
// costs one native call per line.
#pragma once

#include <pybind11/pybind11.h>

namespace vak::progress {

class FileReader;
class Iterator;

// Ready the sequence type; called once when the module loads.
void ready_sequence_type();

// Each call starts a new sequence; `owner` is the reader or iterator object,
// kept alive by the sequence.
pybind11::object reader_lines(pybind11::handle owner, FileReader* reader);
pybind11::object reader_byte_lines(pybind11::handle owner, FileReader* reader);
pybind11::object reader_byte_chunks(pybind11::handle owner, FileReader* reader, pybind11::handle bs);
pybind11::object iterator_items(pybind11::handle owner, Iterator* iterator);

}  // namespace vak::progress

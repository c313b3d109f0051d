// The module-level functions of vak.common.progress: view, open, pipe_view
// and bytes_to_str, shared by their Python bindings and the C-level table.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

namespace vak::progress {

// A FileReader for a path or an open file, an Iterator for another iterable,
// the source itself for a reader or iterator; in quiet mode (when `env`), a
// quiet reader for a path and the source itself for anything else.
pybind11::object view(pybind11::handle source, pybind11::handle header, int64_t max_count, bool env);

// FileReader(path, header).
pybind11::object open_reader(pybind11::handle path, pybind11::handle header);

// Copies the files (or binary standard input when there is none) to binary
// standard output, or to `outfunc` when it is callable, with one status line.
void pipe_view(pybind11::handle filepaths, pybind11::handle mode, pybind11::handle header, float refresh,
               pybind11::handle outfunc);

// The byte-to-text conversion chosen at load; `b` must be bytes or None.
pybind11::object bytes_to_str(pybind11::handle b);

void bind_functions(pybind11::module_& module);

}  // namespace vak::progress

// What the functions of vak.commands.shuffle_split share: the module's
// globals (looked up when used, so that a replaced global is seen), logging,
// %-formatting and closing files while an error unwinds.
#pragma once

#include <pybind11/pybind11.h>

#include "shared/file_closer.h"

#include <string>
#include <vector>

namespace vak::shuffle_split {

namespace py = pybind11;

void remember_module(py::module_& m);
py::object global(const char* name);

// logger.<level>(message)
void log(const char* level, py::handle message);

// fmt % args, with the interpreter's own formatting.
py::str percent(const char* fmt, py::tuple args);

bool truth(py::handle value);

using vak::FileCloser;

// The functions the module defines.
bool check_config(py::handle conf);
py::list get_valid_indices(py::handle conf);
py::object shuffle_split(py::object conf, const py::kwargs& others);
void main_entry();

}  // namespace vak::shuffle_split

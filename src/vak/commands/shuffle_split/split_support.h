// What the functions of vak.commands.shuffle_split share: the module's
// globals (looked up when used, so that a replaced global is seen), logging,
// %-formatting and closing files while an error unwinds.
#pragma once

#include <pybind11/pybind11.h>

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

// Closes the files it holds when it goes out of scope, the last opened
// first; errors while closing are dropped there (an error is already on its
// way). close_all() closes them now and lets the first error pass.
class FileCloser {
public:
    FileCloser() = default;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser();
    void add(py::object file) { files_.push_back(std::move(file)); }
    void close_all();

private:
    std::vector<py::object> files_;
};

// The functions the module defines.
bool check_config(py::handle conf);
py::list get_valid_indices(py::handle conf);
py::object shuffle_split(py::object conf, const py::kwargs& others);
void main_entry();

}  // namespace vak::shuffle_split

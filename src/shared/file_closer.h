// Closes Python file objects a command opened, whatever ends its run.
//
// Files are closed in the reverse order of add(). The destructor runs while
// an error may be on its way: it keeps that error and drops any error of
// close(). close_all() closes them now and raises the first error of close().
// A KeyboardInterrupt that a close raises is never dropped: it is taken
// after the error that goes on.
// Header-only so that command modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <utility>
#include <vector>

#include "shared/interrupt_hold.h"

namespace vak {

class FileCloser {
public:
    FileCloser() = default;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

    ~FileCloser() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            PyObject *type, *value, *trace;
            PyErr_Fetch(&type, &value, &trace);
            PyObject* result = PyObject_CallMethod(it->ptr(), "close", nullptr);
            if (result == nullptr) clear_error_keeping_interrupt();
            Py_XDECREF(result);
            PyErr_Restore(type, value, trace);
        }
    }

    void add(pybind11::object file) { files_.push_back(std::move(file)); }

    void close_all() {
        std::vector<pybind11::object> files;
        files.swap(files_);
        std::optional<pybind11::error_already_set> first_error;
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            try {
                it->attr("close")();
            } catch (pybind11::error_already_set& error) {
                if (!first_error) {
                    first_error.emplace(error);
                } else {
                    keep_interrupt(error);
                }
            }
        }
        if (first_error) throw *first_error;
    }

private:
    std::vector<pybind11::object> files_;
};

}  // namespace vak

// The file the loader's two passes read.
//
// The loader reads the table file twice, opening it by its path each time.
// A path that names something that cannot be read twice (a pipe such as
// /dev/stdin, a FIFO, a process substitution, a terminal) would give its
// lines to the first pass only; such a source is copied once, byte for byte
// (gzip content stays compressed, to be recognised as in the file itself),
// into a temporary regular file that both passes read. A regular file, a
// directory and a path that cannot be looked at are read as they are (the
// progress view reports what is wrong with them). Warnings name the table
// path in every case.
#pragma once

#include <Python.h>

#include <pybind11/pybind11.h>

#include <string>

namespace vak::tables {

class TableSource {
public:
    // `table_path` is the table's path (anything else is read as it is).
    // Raises the OSError of reading the source or writing the copy; an
    // interrupt while waiting for a pipe's bytes raises KeyboardInterrupt.
    explicit TableSource(PyObject* table_path);
    TableSource(const TableSource&) = delete;
    TableSource& operator=(const TableSource&) = delete;

    // What the passes hand to the progress view: the copy's path, or the
    // table path itself (borrowed).
    PyObject* path() const { return copy_path_ ? copy_path_.ptr() : table_path_; }

private:
    // A file removed when its owner goes, also when a constructor fails.
    struct RemovedFile {
        std::string name;  // in the file system's encoding; empty for none
        ~RemovedFile();
    };

    void copy_from(const std::string& source);

    PyObject* table_path_;
    RemovedFile copy_file_;
    pybind11::object copy_path_;  // the copy's path as text, once it exists
};

}  // namespace vak::tables

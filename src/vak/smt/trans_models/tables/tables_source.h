// The file the loader's two passes read.
//
// The loader reads the table file twice, opening it by its path each time.
// A path that names something that cannot be read twice (a pipe such as
// /dev/stdin, a FIFO, a process substitution, a terminal) would give its
// lines to the first pass only; such a source is copied once, byte for byte
// (gzip content stays compressed, to be recognised as in the file itself),
// into a temporary regular file that both passes read. A regular file, a
// directory and a path that cannot be looked at are read as they are (the
// progress view reports what is wrong with them).
//
// The copy loses its name as soon as it is made and is read through its
// descriptor (/proc/self/fd/N), so that a process ended by any signal while
// the source is copied or the table loads leaves nothing behind. Where the
// descriptor cannot be reached by a path, the copy keeps its name until the
// source is dropped. Warnings and errors name the table path, never the
// copy.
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
    // A ".gz" table path whose bytes are no gzip data raises the error of
    // reading them as gzip, as the passes would raise it for a file of
    // that name.
    explicit TableSource(PyObject* table_path);
    TableSource(const TableSource&) = delete;
    TableSource& operator=(const TableSource&) = delete;

    // What the passes hand to the progress view: the copy's path, or the
    // table path itself (borrowed).
    PyObject* path() const { return copy_path_ ? copy_path_.ptr() : table_path_; }

    // An OSError that names the copy (its opening failed) is made to name
    // the table path instead; any other error is left as it is. An
    // interrupt met while looking at the error is raised in its place.
    void name_the_table(pybind11::error_already_set& error) const;

private:
    // The copy, closed and (while it has a name) removed when its owner
    // goes, also when a constructor fails.
    struct Copy {
        int descriptor = -1;
        std::string name;  // in the file system's encoding; empty once it has none
        ~Copy();
    };

    void copy_from(const std::string& source);
    // Fails as reading the copy as gzip fails when its bytes are no gzip data.
    void require_gzip() const;

    PyObject* table_path_;
    Copy copy_;
    pybind11::object copy_path_;  // what the passes open, once the copy exists
};

}  // namespace vak::tables

// Writing text to a text stream: all of it, or an error.
//
// Under `python -u` or PYTHONUNBUFFERED, sys.stdout and sys.stderr are the
// interpreter's text layer (io.TextIOWrapper) straight over a raw FileIO,
// and that layer drops the count its raw stream returns: a write the raw
// stream takes only in part (a file size limit, a nearly full disk, a pipe
// write cut short by a signal) loses the rest without a word, and the
// program ends with status 0. For such a stream the text is encoded here as
// the layer encodes it and the bytes are handed to the raw stream by
// chunked::write_all, which writes the rest or raises. Every other stream (a
// buffered one, a caller's StringIO, an object with only `write`, a subclass
// of the text layer with a `write` of its own) gets the text through its own
// `write`, as before.
//
// Line ends are written as they are: the interpreter's standard streams
// translate none on this platform (a text layer made with newline="\r\n"
// over a raw stream would lose its translation here).
//
// Nothing about a stream is kept between calls: sys.stdout may be another
// object at the next one. What is kept, the io module's own types, cannot be
// replaced. Costs a caller whose stream is not the text layer one pointer
// comparison; the text layer over a buffer, one attribute lookup more.
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <cstring>
#include <string>

#include "shared/c_entry.h"
#include "shared/stream_write.h"

namespace vak::text_write {

namespace detail {

namespace py = pybind11;

struct IoTypes {
    PyObject* text_layer = nullptr;       // io.TextIOWrapper
    PyObject* raw_file = nullptr;         // io.FileIO
    PyObject* buffered_writer = nullptr;  // io.BufferedWriter
    PyObject* buffered_random = nullptr;  // io.BufferedRandom
};

// The types, looked up once per module and held for the life of the
// process; nullptr with the error set when the io module cannot give them.
inline const IoTypes* io_types() noexcept {
    static IoTypes types;
    if (types.buffered_random != nullptr) return &types;
    PyObject* io = PyImport_ImportModule("_io");
    if (io == nullptr) return nullptr;
    IoTypes found;
    found.text_layer = PyObject_GetAttrString(io, "TextIOWrapper");
    found.raw_file = found.text_layer ? PyObject_GetAttrString(io, "FileIO") : nullptr;
    found.buffered_writer = found.raw_file ? PyObject_GetAttrString(io, "BufferedWriter") : nullptr;
    found.buffered_random = found.buffered_writer ? PyObject_GetAttrString(io, "BufferedRandom") : nullptr;
    Py_DECREF(io);
    if (found.buffered_random == nullptr) {
        Py_XDECREF(found.text_layer);
        Py_XDECREF(found.raw_file);
        Py_XDECREF(found.buffered_writer);
        return nullptr;
    }
    // Another thread may have filled them meanwhile: the same objects.
    if (types.buffered_random == nullptr) {
        types = found;
    } else {
        Py_DECREF(found.text_layer);
        Py_DECREF(found.raw_file);
        Py_DECREF(found.buffered_writer);
        Py_DECREF(found.buffered_random);
    }
    return &types;
}

inline const IoTypes& checked_io_types() {
    const IoTypes* types = io_types();
    if (types == nullptr) throw py::error_already_set();
    return *types;
}

// The raw stream beneath `stream` when `stream` is exactly the text layer
// and its buffer is raw (no buffer of the io module between them); a null
// object otherwise.
inline py::object raw_buffer_of(py::handle stream) {
    const IoTypes& types = checked_io_types();
    if (reinterpret_cast<PyObject*>(Py_TYPE(stream.ptr())) != types.text_layer) return py::object();
    py::object buffer = stream.attr("buffer");
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(buffer.ptr()));
    if (type == types.raw_file) return buffer;
    if (type == types.buffered_writer || type == types.buffered_random) return py::object();
    py::object raw_base = py::module_::import("io").attr("RawIOBase");
    return py::isinstance(buffer, raw_base) ? buffer : py::object();
}

// Whether text encoded piece by piece gives the bytes the text layer gives
// for it. Not for codecs whose bytes depend on what the stream had before:
// those that mark the start of a stream (utf-16, utf-32, utf-8-sig: the
// layer writes the mark once) or keep a shift state from one write to the
// next (the iso2022 family, utf-7, hz). Those are left to the layer.
inline bool encodes_in_pieces(const char* encoding, const char* errors) {
    if (std::strcmp(encoding, "utf-8") == 0 || std::strcmp(encoding, "UTF-8") == 0) return true;
    py::object codec = py::module_::import("codecs").attr("lookup")(py::str(encoding));
    const std::string name = py::str(codec.attr("name"));
    if (name.rfind("iso2022", 0) == 0 || name == "utf-7" || name == "hz") return false;
    PyObject* mark = PyUnicode_AsEncodedString(py::str("").ptr(), encoding, errors);
    if (mark == nullptr) throw py::error_already_set();
    const bool none = PyBytes_GET_SIZE(mark) == 0;
    Py_DECREF(mark);
    return none;
}

}  // namespace detail

// stream.write(text), except for the text layer over a raw stream: there
// what the layer still holds is flushed first, then `text` (a str) is
// encoded with the stream's encoding and errors and written all, or an
// error is raised (OSError of the raw stream; BlockingIOError when it would
// have to wait; OSError when it takes nothing). Throws
// pybind11::error_already_set.
inline void write_text(pybind11::handle stream, pybind11::handle text) {
    namespace py = pybind11;
    py::object raw = detail::raw_buffer_of(stream);
    if (raw && PyUnicode_Check(text.ptr())) {
        py::object encoding = stream.attr("encoding");
        py::object errors = stream.attr("errors");
        if (PyUnicode_Check(encoding.ptr()) && PyUnicode_Check(errors.ptr())) {
            const char* encoding_name = PyUnicode_AsUTF8(encoding.ptr());
            const char* errors_name = encoding_name ? PyUnicode_AsUTF8(errors.ptr()) : nullptr;
            if (errors_name == nullptr) throw py::error_already_set();
            if (detail::encodes_in_pieces(encoding_name, errors_name)) {
                stream.attr("flush")();
                PyObject* data = PyUnicode_AsEncodedString(text.ptr(), encoding_name, errors_name);
                if (data == nullptr) throw py::error_already_set();
                py::object bytes = py::reinterpret_steal<py::object>(data);
                chunked::write_all(raw.attr("write"), bytes);
                return;
            }
        }
    }
    stream.attr("write")(text);
}

// Whether `stream` is exactly the text layer, the only stream that
// write_text may write otherwise than by its `write`: 1 or 0 for one pointer
// comparison, for callers that write often and keep their own call of
// `write` for every other stream; -1 with the error set when the io module
// cannot give its types.
inline int is_text_layer(PyObject* stream) noexcept {
    const detail::IoTypes* types = detail::io_types();
    if (types == nullptr) return -1;
    return reinterpret_cast<PyObject*>(Py_TYPE(stream)) == types->text_layer ? 1 : 0;
}

// write_text for C-level callers: 0, or -1 with the Python error set.
inline int write_text_or_error(PyObject* stream, PyObject* text) noexcept {
    try {
        write_text(stream, text);
        return 0;
    } catch (...) {
        c_entry::set_error_from_current_exception();
        return -1;
    }
}

}  // namespace vak::text_write

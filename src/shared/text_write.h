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
// Only the interpreter's own standard streams (sys.__stdout__ and
// sys.__stderr__) are written past their layer: line ends are written as
// they are, and those streams translate none on this platform. A text layer
// that a program builds itself over a raw stream may translate them (its
// newline setting cannot be read), so it keeps its own `write`.
//
// Nothing about a stream is kept between calls: sys.stdout may be another
// object at the next one. What is kept, the io module's own types and a few
// attribute names, cannot be replaced. A stream that is not the text layer
// costs one pointer comparison more than its `write`; the text layer over a
// buffer, one attribute lookup more.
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

struct IoState {
    PyObject* text_layer = nullptr;       // io.TextIOWrapper
    PyObject* raw_file = nullptr;         // io.FileIO
    PyObject* buffered_writer = nullptr;  // io.BufferedWriter
    PyObject* buffered_random = nullptr;  // io.BufferedRandom
    // Interned attribute names.
    PyObject* buffer = nullptr;
    PyObject* write = nullptr;
    PyObject* flush = nullptr;
    PyObject* encoding = nullptr;
    PyObject* errors = nullptr;  // the last one filled: set means all are
};

// The state, made once per module and held for the life of the process;
// nullptr with the error set when it cannot be made.
inline const IoState* io_state() noexcept {
    static IoState state;
    if (state.errors != nullptr) return &state;
    IoState found;
    PyObject* io = PyImport_ImportModule("_io");
    if (io != nullptr) {
        found.text_layer = PyObject_GetAttrString(io, "TextIOWrapper");
        found.raw_file = found.text_layer ? PyObject_GetAttrString(io, "FileIO") : nullptr;
        found.buffered_writer = found.raw_file ? PyObject_GetAttrString(io, "BufferedWriter") : nullptr;
        found.buffered_random = found.buffered_writer ? PyObject_GetAttrString(io, "BufferedRandom") : nullptr;
        Py_DECREF(io);
    }
    PyObject** names[] = {&found.buffer, &found.write, &found.flush, &found.encoding, &found.errors};
    const char* texts[] = {"buffer", "write", "flush", "encoding", "errors"};
    for (std::size_t k = 0; k < 5 && found.buffered_random != nullptr; ++k) {
        *names[k] = PyUnicode_InternFromString(texts[k]);
        if (*names[k] == nullptr) break;
    }
    if (found.errors == nullptr) {
        for (PyObject* held : {found.text_layer, found.raw_file, found.buffered_writer, found.buffered_random,
                               found.buffer, found.write, found.flush, found.encoding}) {
            Py_XDECREF(held);
        }
        return nullptr;
    }
    // Another thread may have made it meanwhile: the same objects, kept once.
    if (state.errors == nullptr) {
        state = found;
    } else {
        for (PyObject* held : {found.text_layer, found.raw_file, found.buffered_writer, found.buffered_random,
                               found.buffer, found.write, found.flush, found.encoding, found.errors}) {
            Py_DECREF(held);
        }
    }
    return &state;
}

inline const IoState& checked_io_state() {
    const IoState* state = io_state();
    if (state == nullptr) throw py::error_already_set();
    return *state;
}

inline py::object checked(PyObject* result) {
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

// Whether `buffer`, the buffer of a text layer, is a raw stream: no buffer
// of the io module.
inline bool is_raw(py::handle buffer, const IoState& state) {
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(buffer.ptr()));
    if (type == state.raw_file) return true;
    if (type == state.buffered_writer || type == state.buffered_random) return false;
    return py::isinstance(buffer, py::module_::import("io").attr("RawIOBase"));
}

// Whether text encoded piece by piece gives the bytes the text layer gives
// for it. Not for codecs whose bytes depend on what the stream had before:
// those that mark the start of a stream (utf-16, utf-32, utf-8-sig: the
// layer writes the mark once, or never on a stream it cannot seek) or keep
// a shift state from one write to the next (the iso2022 family, utf-7, hz).
// Those are left to the layer.
inline bool encodes_in_pieces(const char* encoding, const char* errors) {
    if (std::strcmp(encoding, "utf-8") == 0 || std::strcmp(encoding, "UTF-8") == 0) return true;
    py::object codec = py::module_::import("codecs").attr("lookup")(py::str(encoding));
    const std::string name = py::str(codec.attr("name"));
    if (name.rfind("iso2022", 0) == 0 || name == "utf-7" || name == "hz") return false;
    py::object mark = checked(PyUnicode_AsEncodedString(py::str("").ptr(), encoding, errors));
    return PyBytes_GET_SIZE(mark.ptr()) == 0;
}

// The bytes of `text` as the text layer `stream` would write them, or a
// null object when the layer must write them itself.
inline py::object encoded_for(py::handle stream, py::handle text, const IoState& state) {
    py::object encoding = checked(PyObject_GetAttr(stream.ptr(), state.encoding));
    py::object errors = checked(PyObject_GetAttr(stream.ptr(), state.errors));
    if (!PyUnicode_Check(encoding.ptr()) || !PyUnicode_Check(errors.ptr())) return py::object();
    const char* encoding_name = PyUnicode_AsUTF8(encoding.ptr());
    const char* errors_name = encoding_name != nullptr ? PyUnicode_AsUTF8(errors.ptr()) : nullptr;
    if (errors_name == nullptr) throw py::error_already_set();
    if (!encodes_in_pieces(encoding_name, errors_name)) return py::object();
    return checked(PyUnicode_AsEncodedString(text.ptr(), encoding_name, errors_name));
}

// When `stream` is a standard stream that is exactly the text layer over a
// raw stream and `text` a str: writes `text` past the layer as write_text
// tells, and returns true. Otherwise returns false having written nothing:
// the stream's `write` is to take the text.
inline bool write_past_text_layer(py::handle stream, py::handle text) {
    const IoState& state = checked_io_state();
    if (reinterpret_cast<PyObject*>(Py_TYPE(stream.ptr())) != state.text_layer || !PyUnicode_Check(text.ptr())) {
        return false;
    }
    // (Borrowed, compared only: nothing runs between the lookups and the test.)
    if (stream.ptr() != PySys_GetObject("__stdout__") && stream.ptr() != PySys_GetObject("__stderr__")) return false;
    py::object buffer = checked(PyObject_GetAttr(stream.ptr(), state.buffer));
    if (!is_raw(buffer, state)) return false;
    py::object data = encoded_for(stream, text, state);
    if (!data) return false;
    checked(PyObject_CallMethodNoArgs(stream.ptr(), state.flush));
    chunked::write_all(checked(PyObject_GetAttr(buffer.ptr(), state.write)), data);
    return true;
}

}  // namespace detail

// stream.write(text), except for a standard stream that is the text layer
// over a raw stream: there what the layer still holds is flushed first, then
// `text` (a str) is encoded with the stream's encoding and errors and
// written all, or an error is raised (OSError of the raw stream; BlockingIOError when it would
// have to wait; OSError when it takes nothing). Throws
// pybind11::error_already_set.
inline void write_text(pybind11::handle stream, pybind11::handle text) {
    if (detail::write_past_text_layer(stream, text)) return;
    const detail::IoState& state = detail::checked_io_state();
    detail::checked(PyObject_CallMethodOneArg(stream.ptr(), state.write, text.ptr()));
}

// The same for a caller that looked up the stream's `write` once before
// (so that a stream without one fails where it always did): `write(text)`
// for every stream but the text layer over a raw stream.
inline void write_text(pybind11::handle stream, pybind11::handle write, pybind11::handle text) {
    if (detail::write_past_text_layer(stream, text)) return;
    detail::checked(PyObject_CallOneArg(write.ptr(), text.ptr()));
}

// Whether `stream` is exactly the text layer, the only stream that
// write_text may write otherwise than by its `write`: 1 or 0 for one pointer
// comparison, for callers that write often and keep their own call of
// `write` for every other stream; -1 with the error set when the io module
// cannot give its types.
inline int is_text_layer(PyObject* stream) noexcept {
    const detail::IoState* state = detail::io_state();
    if (state == nullptr) return -1;
    return reinterpret_cast<PyObject*>(Py_TYPE(stream)) == state->text_layer ? 1 : 0;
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

// Writing to a Python stream all that is handed to it.
//
// A raw stream (a FileIO: the binary standard output under `python -u` or
// PYTHONUNBUFFERED, a file opened with buffering=0) may take fewer bytes than
// it is given and return the count, or None when it would have to wait (a
// non-blocking descriptor); a caller that drops the count loses the rest
// without a word. These helpers write the rest, or raise.
// Header-only so that modules can use it without a change to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstddef>

namespace vak::chunked {

namespace detail {

// How many of the `size` items handed to a stream's `write` it took, told by
// what the write returned (`result`). The interpreter's buffered and text
// layers return all of it; None from a raw stream means it took nothing and
// would have waited. A stream of another kind that returns None or no number
// is taken to have written everything, as such streams do.
inline Py_ssize_t taken_by_write(const pybind11::object& write, const pybind11::object& result,
                                 Py_ssize_t size, Py_ssize_t written_before) {
    if (result.is_none()) {
        pybind11::object stream = pybind11::getattr(write, "__self__", pybind11::none());
        pybind11::object raw_type = pybind11::module_::import("io").attr("RawIOBase");
        if (stream.is_none() || !pybind11::isinstance(stream, raw_type)) return size;
        // What the buffered layer says in the same case.
        PyErr_SetObject(PyExc_BlockingIOError,
                        pybind11::make_tuple(EAGAIN, "write could not complete without blocking", written_before)
                            .ptr());
        throw pybind11::error_already_set();
    }
    if (!PyLong_Check(result.ptr()) || PyBool_Check(result.ptr())) return size;
    const Py_ssize_t taken = PyLong_AsSsize_t(result.ptr());
    if (taken == -1 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw pybind11::error_already_set();
        PyErr_Clear();
        return size;  // more than a write can be given
    }
    if (taken >= size) return size;
    if (taken <= 0) {
        // Nothing taken and no error said: writing again would go round
        // without end, and stopping quietly would lose the rest.
        PyErr_Format(PyExc_OSError, "write() returned %zd for %zd bytes: the output took none of them", taken, size);
        throw pybind11::error_already_set();
    }
    return taken;
}

// A read-only view of `size` bytes at `data`.
inline pybind11::object bytes_view(const char* data, std::size_t size) {
    pybind11::object view = pybind11::reinterpret_steal<pybind11::object>(
        PyMemoryView_FromMemory(const_cast<char*>(data), static_cast<Py_ssize_t>(size), PyBUF_READ));
    if (!view) throw pybind11::error_already_set();
    return view;
}

// Calls `write` with a view of `size` bytes at `data`, released after the
// call; returns what the write took.
inline Py_ssize_t write_view_once(const pybind11::object& write, const char* data, std::size_t size,
                                  Py_ssize_t written_before) {
    pybind11::object view = bytes_view(data, size);
    pybind11::object result;
    try {
        result = write(view);
    } catch (...) {
        view.attr("release")();
        throw;
    }
    view.attr("release")();
    return taken_by_write(write, result, static_cast<Py_ssize_t>(size), written_before);
}

}  // namespace detail

// Hands `size` bytes at `data` to a Python stream's `write` as a read-only
// view, released after the call, so that nothing can read the memory once
// the caller reuses it. What a raw stream leaves over is written after it,
// with a check for signals in between (a Ctrl-C stops a write that makes no
// headway); a stream that takes none of it raises OSError.
inline void write_view(const pybind11::object& write, const char* data, std::size_t size) {
    std::size_t written = 0;
    do {
        if (written > 0 && PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        written += static_cast<std::size_t>(
            detail::write_view_once(write, data + written, size - written, static_cast<Py_ssize_t>(written)));
    } while (written < size);
}

// Hands `data` (bytes, or any object of a length that `write` takes, text
// for a text stream) to `write` as it is, then what a raw stream leaves over
// as in write_view.
inline void write_all(const pybind11::object& write, pybind11::handle data) {
    const Py_ssize_t size = PyObject_Length(data.ptr());
    if (size < 0) throw pybind11::error_already_set();
    Py_ssize_t written = detail::taken_by_write(write, write(data), size, 0);
    if (written >= size) return;
    Py_buffer buffer;
    if (PyObject_GetBuffer(data.ptr(), &buffer, PyBUF_SIMPLE) == 0) {
        // The rest from the same memory, while the buffer is held.
        try {
            const char* bytes = static_cast<const char*>(buffer.buf);
            while (written < size) {
                if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
                written += detail::write_view_once(write, bytes + written, static_cast<std::size_t>(size - written),
                                                   written);
            }
        } catch (...) {
            PyBuffer_Release(&buffer);
            throw;
        }
        PyBuffer_Release(&buffer);
        return;
    }
    if (!PyErr_ExceptionMatches(PyExc_Exception)) throw pybind11::error_already_set();
    PyErr_Clear();
    while (written < size) {
        if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        pybind11::object rest = pybind11::reinterpret_steal<pybind11::object>(
            PySequence_GetSlice(data.ptr(), written, size));
        if (!rest) throw pybind11::error_already_set();
        written += detail::taken_by_write(write, write(rest), size - written, written);
    }
}

}  // namespace vak::chunked

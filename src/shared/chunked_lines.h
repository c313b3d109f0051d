// Byte lines of a Python binary stream, read in large chunks so that a line
// loop in C++ makes one Python call per chunk instead of one per line.
//
// A line is its bytes up to and including the line feed ("\n"); the last
// line of a stream may lack it. Carriage returns and other separators stay
// inside the line. Header-only so that modules can use it without a change
// to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "shared/interrupt_hold.h"
#include "shared/stream_write.h"

namespace vak::chunked {

inline constexpr Py_ssize_t kChunkSize = 1 << 20;

class LineSource {
public:
    // `stream` is read with its `readinto` into a buffer of this object when
    // it has one, else with `read(size)`, which returns bytes (the empty
    // bytes at the end): a binary stream, or a progress reader.
    explicit LineSource(pybind11::object stream) {
        if (has_attribute(stream, "readinto")) {
            readinto_ = stream.attr("readinto");
            buffer_.resize(static_cast<std::size_t>(kChunkSize));
            view_ = pybind11::reinterpret_steal<pybind11::object>(
                PyMemoryView_FromMemory(buffer_.data(), kChunkSize, PyBUF_WRITE));
            if (!view_) throw pybind11::error_already_set();
        } else {
            read_ = stream.attr("read");
        }
    }
    LineSource(LineSource&&) = default;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The next line, valid until the next call; false at the end of the
    // stream. A read error propagates as pybind11::error_already_set.
    bool next(std::string_view& line) {
        if (eof_) return false;
        if (carry_used_) {
            carry_.clear();
            carry_used_ = false;
        }
        for (;;) {
            if (pos_ < size_) {
                const char* start = data_ + pos_;
                const void* found = std::memchr(start, '\n', size_ - pos_);
                if (found != nullptr) {
                    const std::size_t end = static_cast<const char*>(found) - data_ + 1;
                    pos_ = end;
                    if (carry_.empty()) {
                        line = std::string_view(start, end - (start - data_));
                    } else {
                        carry_.append(start, end - (start - data_));
                        carry_used_ = true;
                        line = carry_;
                    }
                    return true;
                }
                carry_.append(start, size_ - pos_);
                pos_ = size_;
            }
            if (!fill()) {
                eof_ = true;
                if (carry_.empty()) return false;
                carry_used_ = true;
                line = carry_;
                return true;
            }
        }
    }

private:
    bool fill() {
        // An interrupt stops a long read promptly.
        if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        if (readinto_) {
            // A moved LineSource keeps the same heap buffer, so the view stays good.
            pybind11::object count = readinto_(view_);
            if (count.is_none()) throw pybind11::value_error("non-blocking stream returned no data");
            const Py_ssize_t read = PyLong_AsSsize_t(count.ptr());
            if (read < 0) {
                if (PyErr_Occurred()) throw pybind11::error_already_set();
                throw pybind11::value_error("readinto returned a negative count");
            }
            data_ = buffer_.data();
            size_ = static_cast<std::size_t>(std::min(read, kChunkSize));
        } else {
            chunk_ = read_(kChunkSize);
            if (!PyBytes_Check(chunk_.ptr())) chunk_ = pybind11::bytes(chunk_);
            char* data = nullptr;
            Py_ssize_t size = 0;
            if (PyBytes_AsStringAndSize(chunk_.ptr(), &data, &size) != 0) throw pybind11::error_already_set();
            data_ = data;
            size_ = static_cast<std::size_t>(size);
        }
        pos_ = 0;
        return size_ > 0;
    }

    pybind11::object read_;
    pybind11::object readinto_;
    std::string buffer_;
    pybind11::object view_;
    pybind11::object chunk_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::string carry_;
    bool carry_used_ = false;
    bool eof_ = false;
};

// Collects output bytes and hands them to a Python stream's `write` in large
// pieces. flush() must be called before the stream is closed; the destructor
// drops what was not flushed (it cannot raise).
class ChunkWriter {
public:
    explicit ChunkWriter(pybind11::object write) : write_(std::move(write)) { buffer_.reserve(kChunkSize + 4096); }

    void append(std::string_view bytes) {
        buffer_.append(bytes.data(), bytes.size());
        if (buffer_.size() >= static_cast<std::size_t>(kChunkSize)) flush();
    }
    void append_char(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= static_cast<std::size_t>(kChunkSize)) flush();
    }
    std::string& buffer() { return buffer_; }
    void maybe_flush() {
        if (buffer_.size() >= static_cast<std::size_t>(kChunkSize)) flush();
    }

    void flush() {
        if (buffer_.empty()) return;
        write_view(write_, buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    pybind11::object write_;
    std::string buffer_;
};

}  // namespace vak::chunked

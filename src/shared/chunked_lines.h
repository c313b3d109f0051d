// Byte lines of a Python binary stream, read in large chunks so that a line
// loop in C++ makes one Python call per chunk instead of one per line.
//
// A line is its bytes up to and including the line feed ("\n"); the last
// line of a stream may lack it. Carriage returns and other separators stay
// inside the line. Header-only so that modules can use it without a change
// to vakcore.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vak::chunked {

inline constexpr Py_ssize_t kChunkSize = 1 << 20;

class LineSource {
public:
    // `read` is a callable taking a byte count and returning bytes, the empty
    // bytes at the end (a stream's `read`, or a progress reader's).
    explicit LineSource(pybind11::object read) : read_(std::move(read)) {}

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
                    bytes_delivered_ += line.size();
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
                bytes_delivered_ += line.size();
                return true;
            }
        }
    }

    uint64_t bytes_delivered() const { return bytes_delivered_; }

private:
    bool fill() {
        chunk_ = read_(kChunkSize);
        char* data = nullptr;
        Py_ssize_t size = 0;
        if (PyBytes_Check(chunk_.ptr())) {
            if (PyBytes_AsStringAndSize(chunk_.ptr(), &data, &size) != 0) throw pybind11::error_already_set();
        } else {
            // A bytes-like result (bytearray, memoryview) is copied once.
            chunk_ = pybind11::bytes(pybind11::reinterpret_borrow<pybind11::object>(chunk_));
            if (PyBytes_AsStringAndSize(chunk_.ptr(), &data, &size) != 0) throw pybind11::error_already_set();
        }
        data_ = data;
        size_ = static_cast<std::size_t>(size);
        pos_ = 0;
        return size_ > 0;
    }

    pybind11::object read_;
    pybind11::object chunk_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::string carry_;
    bool carry_used_ = false;
    bool eof_ = false;
    uint64_t bytes_delivered_ = 0;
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
        write_(pybind11::bytes(buffer_.data(), buffer_.size()));
        buffer_.clear();
    }

private:
    pybind11::object write_;
    std::string buffer_;
};

}  // namespace vak::chunked

// Plain file-descriptor helpers of run_parallel's core: no Python here.
// Every failure of the operating system is thrown as OsError, which the
// binding turns into the interpreter's OSError subclass for its errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vak::run_parallel {

class OsError : public std::runtime_error {
public:
    OsError(int error_number, std::string path);
    int error_number;
    std::string path;  // empty when the failure names no file
};

// Owns one descriptor; closes it when destroyed (errors of that close are
// ignored: call close() to see them).
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void close(const std::string& path_for_errors = std::string());

private:
    int fd_ = -1;
};

Fd open_for_reading(const std::string& path);
// Created, or emptied when it exists (a text opener's "w"); links are followed.
Fd open_for_writing(const std::string& path);

// Whether `path` names the file open as `fd` (same device and inode, links
// followed); false when either cannot be examined.
bool names_open_file(const std::string& path, int fd);

// A second descriptor of the open file of `fd`. It shares that file's offset
// and flags (O_APPEND included), so what is written through it lands exactly
// where a write through `fd` would, and closing it leaves `fd` open.
Fd duplicate(int fd, const std::string& path_for_errors);

// Creates `path` only when nothing at all is there (a file, a directory or a
// symbolic link, dangling or not) and writes `text` in one write. Returns
// false, writing nothing, when something exists at `path`.
bool create_exclusive(const std::string& path, const std::string& text);

std::string read_whole(const std::string& path);

// Writes all of [data, data + size), going on after partial writes and
// interrupted calls.
void write_all(int fd, const char* data, std::size_t size, const std::string& path_for_errors);

// Size of a regular file; -1 for a pipe, a terminal or a device.
int64_t regular_size(int fd);

// Identity of an open file, to recognise a file met before.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size;
    }
};
FileIdentity identity_of(int fd);

// Copies `length` bytes at `offset` of `from` to the current end of `to`,
// inside the kernel where it can. `after_chunk(bytes_copied_so_far)` is
// called between chunks (it may throw to stop the copy).
template <class AfterChunk>
void copy_range(int from, uint64_t offset, uint64_t length, int to, const std::string& to_path,
                AfterChunk&& after_chunk);

// Non-template part of copy_range: copies at most `length` bytes, returns how
// many were copied (0 only when `from` ended early).
uint64_t copy_some(int from, uint64_t offset, uint64_t length, int to, const std::string& to_path);

template <class AfterChunk>
void copy_range(int from, uint64_t offset, uint64_t length, int to, const std::string& to_path,
                AfterChunk&& after_chunk) {
    constexpr uint64_t kChunk = uint64_t(64) << 20;
    uint64_t done = 0;
    while (done < length) {
        const uint64_t want = length - done < kChunk ? length - done : kChunk;
        const uint64_t copied = copy_some(from, offset + done, want, to, to_path);
        if (copied == 0) break;  // the source is shorter than it was
        done += copied;
        after_chunk(done);
    }
}

}  // namespace vak::run_parallel

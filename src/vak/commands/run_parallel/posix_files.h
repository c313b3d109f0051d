// Plain file-descriptor helpers of run_parallel's core: no Python here.
// Every failure of the operating system is thrown as OsError, which the
// binding turns into the interpreter's OSError subclass for its errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace vak::run_parallel {

class OsError : public std::runtime_error {
public:
    OsError(int error_number, std::string path);
    int error_number;
    std::string path;  // empty when the failure names no file
};

// A system call of these helpers that a signal interrupts (a write to a
// pipe nobody reads, the open of a FIFO nobody opens from the other end) is
// retried after the check set here, which may throw to stop the helper: the
// module lets Ctrl-C through that way. Without a check the call is retried.
using SignalCheck = void (*)();
void set_signal_check(SignalCheck check);
// Runs that check: every retry loop of the core calls it on EINTR.
void after_signal();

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

// Whether `path` names a regular file (links followed) that this process
// may write.
bool names_writable_file(const std::string& path);

// Whether something other than a regular file (a device, a pipe, a
// directory) is at `path`, links followed.
bool names_special_file(const std::string& path);

// A second descriptor of the open file of `fd`. It shares that file's offset
// and flags (O_APPEND included), so what is written through it lands exactly
// where a write through `fd` would, and closing it leaves `fd` open.
Fd duplicate(int fd, const std::string& path_for_errors);

// Throws the error that opening `path` for reading would meet (a missing
// file, a directory, no permission), without reading anything: a regular
// file is opened and closed again, a pipe or a device only examined, since
// opening those can take what is meant for the real reader.
void check_readable(const std::string& path);

// What identifies one version of a regular file: its size and modification
// time (nanoseconds), and its inode. `regular` is false for anything else (a
// pipe, a device), or when the path cannot be examined.
struct FileStamp {
    bool regular = false;
    int64_t size = 0;
    int64_t modified_ns = 0;
    uint64_t inode = 0;
};
FileStamp stamp_of(int fd);
FileStamp stamp_of(const std::string& path);  // links followed

// The path that writing through `path` would create or replace: symbolic
// links followed, also dangling ones (relative targets taken from the
// link's folder). Throws OsError(ELOOP) for a loop.
std::string final_path(const std::string& path);

// Throws the error that writing a join's target at `path` would meet,
// without creating, opening or changing anything: a missing folder, a
// directory, a pipe or device without write permission, or a folder that
// takes no new file where no writable file is there to be written in place.
// Errors name `path`.
void check_writable(const std::string& path);

// Whether `new_size` bytes could be written over the regular file at `path`
// in place: they take no more than the free space of its file system (for
// this user) and the blocks the file holds now. False when it cannot be told.
bool fits_in_place(const std::string& path, uint64_t new_size);

// A new file beside a target, renamed over the target by commit(): until
// then the target stays as it was, and a replacement that is destroyed
// without commit() (an error, Ctrl-C) removes its file. An existing target's
// permission bits (and, where allowed, owner and group) are carried over.
class Replacement {
public:
    // Creates the temporary file in the folder of final_path(target).
    explicit Replacement(const std::string& target);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    int fd() const { return file_.get(); }
    // Closes the file (a failed close is a lost write) and renames it over
    // the target.
    void commit();

private:
    std::string target_;
    std::string temporary_;
    Fd file_;
    bool committed_ = false;
};

// An existing regular file written over in place, for a target whose folder
// takes no new file or has no room for a second copy beside it. Writing
// starts at offset 0 and never empties the file first, so that what is not
// yet overwritten keeps its blocks. Before that, the old bytes are copied to
// `keep_path` (a new file) when there is room for them: abandon() then puts
// them back, and the target ends as it was. Without that copy (kept() is
// false), an abandoned write leaves the target cut after the bytes written
// (untouched when none were).
class InPlace {
public:
    // Opens final_path(target) for writing, then makes the copy;
    // `between_chunks` is called while the copy goes on (it may throw to stop
    // it: the target is untouched then).
    InPlace(const std::string& target, const std::string& keep_path, const std::function<void()>& between_chunks);
    ~InPlace();  // abandon(), its errors ignored, unless committed
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
    int fd() const { return file_.get(); }
    bool kept() const { return !keep_path_.empty(); }
    const std::string& keep_path() const { return keep_path_; }
    // Cuts the target after the bytes written and closes it; removes the copy.
    void commit();
    // Puts the old bytes back (or cuts the target after the bytes written)
    // and closes it; removes the copy once it is back. Returns whether the
    // target is as it was; throws when putting it back fails, leaving the
    // copy.
    bool abandon();

private:
    std::string target_;
    std::string keep_path_;
    Fd file_;
    int64_t kept_size_ = 0;
    bool done_ = false;
};

// Creates `path` only when nothing at all is there (a file, a directory or a
// symbolic link, dangling or not) and writes `text` in one write. Returns
// false, writing nothing, when something exists at `path`.
bool create_exclusive(const std::string& path, const std::string& text);

std::string read_whole(const std::string& path);

// Writes all of [data, data + size), going on after partial writes and
// interrupted calls (the signal check runs after both).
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

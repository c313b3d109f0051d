#include "vak/common/files/pipe_peek.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace vak::files {

namespace {

// The scratch pipe that tee(2) copies into; closed whatever way a peek ends.
struct ScratchPipe {
    int read_end = -1;
    int write_end = -1;

    ScratchPipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    ~ScratchPipe() {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
    }
    ScratchPipe(const ScratchPipe&) = delete;
    ScratchPipe& operator=(const ScratchPipe&) = delete;

    bool is_open() const { return read_end >= 0; }
};

// Reads exactly `count` bytes that tee has just put into the scratch pipe.
bool drain(int fd, std::size_t count, std::string& out) {
    out.resize(count);
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::read(fd, out.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The least of `limit` and what the scratch pipe can hold, after asking for
// as much room as the peeked pipe has (a failed request keeps the default).
std::size_t scratch_room(int peeked, int scratch, std::size_t limit) {
    const int wanted = ::fcntl(peeked, F_GETPIPE_SZ);
    if (wanted > 0) ::fcntl(scratch, F_SETPIPE_SZ, wanted);
    const int room = ::fcntl(scratch, F_GETPIPE_SZ);
    return room > 0 ? std::min(limit, static_cast<std::size_t>(room)) : limit;
}

// What the pipe surely holds before its writer has to wait. A write that
// does not fit into the room left in the pipe's last page starts a new page,
// so a full pipe may hold little more than half its size: two pages in a row
// hold more than one page's worth.
std::size_t surely_held(int fd) {
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    return size > 0 ? static_cast<std::size_t>(size) / 2 : PIPE_BUF;
}

// Whether the pipe holds more than `copied` bytes; true when it cannot tell.
bool holds_more_than(int fd, ssize_t copied) {
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0) return true;
    return waiting > copied;
}

}  // namespace

PathIdentity identify_path(const std::string& path) {
    PathIdentity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return identity;
    if (S_ISFIFO(info.st_mode)) identity.kind = PathKind::pipe;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
}

bool descriptor_is_pipe(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

bool descriptor_can_seek(int fd) { return ::lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(-1); }

int own_reading_descriptor(const PathIdentity& identity) {
    if (identity.kind != PathKind::pipe) return -1;
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) return -1;
    const int listing_fd = ::dirfd(listing);
    int found = -1;
    while (dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == listing_fd) continue;
        struct stat info {};
        if (::fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode)) continue;
        if (info.st_dev != identity.device || info.st_ino != identity.inode) continue;
        const int flags = ::fcntl(static_cast<int>(fd), F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) continue;
        // A descriptor of our own on the same open pipe: closing it later
        // never takes the pipe's last reader away from its writer.
        found = ::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
        if (found >= 0) break;
    }
    ::closedir(listing);
    return found;
}

PeekStatus peek_pipe(int fd, std::size_t least, std::size_t most, PipeFront& front) {
    ScratchPipe scratch;
    if (!scratch.is_open()) return PeekStatus::failed;
    most = scratch_room(fd, scratch.write_end, most);
    const std::size_t sure = std::min(most, surely_held(fd));
    least = std::min(least, sure);
    long pause_ns = 1'000'000;
    for (;;) {
        // Whether the writers are gone is asked before the copy, so that a
        // pipe found without writers has all its data in the copy.
        pollfd state{fd, POLLIN, 0};
        if (::poll(&state, 1, 0) < 0) return errno == EINTR ? PeekStatus::interrupted : PeekStatus::failed;
        const bool hung_up = (state.revents & POLLHUP) != 0;
        ssize_t copied = ::tee(fd, scratch.write_end, most, SPLICE_F_NONBLOCK);
        if (copied < 0) {
            if (errno == EINTR) return PeekStatus::interrupted;
            if (errno != EAGAIN) return PeekStatus::failed;
            copied = 0;  // nothing waiting in the pipe yet
        }
        if (!drain(scratch.read_end, static_cast<std::size_t>(copied), front.bytes)) return PeekStatus::failed;
        front.full = static_cast<std::size_t>(copied) >= sure;
        front.complete = hung_up && !(static_cast<std::size_t>(copied) >= most && holds_more_than(fd, copied));
        if (static_cast<std::size_t>(copied) >= least || hung_up) return PeekStatus::done;
        if (copied == 0) {
            // Nothing there: sleep until data or the end arrives.
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, -1) < 0) return errno == EINTR ? PeekStatus::interrupted : PeekStatus::failed;
        } else {
            // Some bytes but not enough: the pipe stays readable, so poll
            // would not wait. Look again after a short pause.
            timespec pause{0, pause_ns};
            if (::nanosleep(&pause, nullptr) != 0 && errno == EINTR) return PeekStatus::interrupted;
            pause_ns = std::min(pause_ns * 2, 50'000'000L);
        }
    }
}

}  // namespace vak::files

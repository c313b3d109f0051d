// Which regular file a path or a descriptor stands for, so that a copy can
// refuse to read the file it writes (reading it would bring back what was
// just written, until the disk is full).
//
// Only regular files count: a terminal, /dev/null or a pipe may well be both
// read and written by one copy without harm, and must not be refused.
// Header-only and free of Python, so that any module can use it.
#pragma once

#include <sys/stat.h>

namespace vak::regular_file {

struct Identity {
    bool regular = false;  // false: missing, unreadable, or not a regular file
    dev_t device = 0;
    ino_t inode = 0;
};

inline Identity from_stat(int status, const struct stat& info) {
    Identity identity;
    if (status != 0 || !S_ISREG(info.st_mode)) return identity;
    identity.regular = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
}

// The file a path names after following symbolic links.
inline Identity of_path(const char* path) {
    struct stat info {};
    const int status = ::stat(path, &info);
    return from_stat(status, info);
}

// The file open on descriptor `fd`.
inline Identity of_descriptor(int fd) {
    struct stat info {};
    const int status = ::fstat(fd, &info);
    return from_stat(status, info);
}

// True when both are the same regular file (another spelling, a symbolic or
// a hard link, a descriptor open on it).
inline bool same(const Identity& a, const Identity& b) {
    return a.regular && b.regular && a.device == b.device && a.inode == b.inode;
}

}  // namespace vak::regular_file

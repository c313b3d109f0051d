// Looking at the front of a pipe without taking anything out of it.
//
// A pipe (a FIFO, standard input from a shell pipeline, a process
// substitution `<(...)`) cannot seek: a byte read from it is gone for every
// other reader. The gzip probe of the opener must therefore not read a pipe;
// it copies the pipe's front with tee(2), which duplicates the data waiting
// in the pipe into a scratch pipe and leaves the original untouched.
//
// Linux only (tee, pipe sizes, /proc/self/fd). Free of Python: the caller
// releases the GIL around the waits and handles signals itself.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vak::files {

// What a path names, after following symbolic links. `pipe` is a FIFO or an
// anonymous pipe reached through /dev/stdin, /dev/fd/N or /proc/.../fd/N;
// `other` is everything else, a path that cannot be looked at included.
enum class PathKind { pipe, other };

struct PathIdentity {
    PathKind kind = PathKind::other;
    dev_t device = 0;
    ino_t inode = 0;
};

PathIdentity identify_path(const std::string& path);

bool descriptor_is_pipe(int fd);

// False for a descriptor whose file cannot seek (a terminal, a pipe).
bool descriptor_can_seek(int fd);

// A descriptor of this process, opened for reading, on the pipe that
// `identity` names; -1 when there is none. A FIFO that nobody in this process
// reads yet must not be opened just to look at it: opening connects its
// writer, and closing the look-up's descriptor again would leave the writer
// without a reader (SIGPIPE). A pipe this process already reads is safe.
int own_reading_descriptor(const PathIdentity& identity);

struct PipeFront {
    std::string bytes;      // copied from the front of the pipe, nothing consumed
    bool complete = false;  // the pipe has no writer left and `bytes` is all it holds
    bool full = false;      // `bytes` is as much as the pipe surely holds: waiting for more
                            // may wait for ever on a writer that waits for a reader
};

enum class PeekStatus {
    done,         // `front` holds what was asked for
    interrupted,  // a signal arrived while waiting; the caller handles it and may ask again
    failed,       // the descriptor cannot be peeked (errno tells why)
};

// Waits until the pipe holds at least `least` bytes or has no writer left,
// then copies at most `most` bytes of its front (fewer when the pipe holds
// fewer). `most` is capped at what the scratch pipe can hold, and `least` at
// what the pipe surely holds (about half its size: a writer may have to wait
// for a reader before the pipe is full); a copy that reaches that sets
// `front.full`, and asking for more may not help.
// Blocks without a time limit while the writer writes nothing, as a read
// would.
PeekStatus peek_pipe(int fd, std::size_t least, std::size_t most, PipeFront& front);

}  // namespace vak::files

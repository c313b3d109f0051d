/*
 * Wraps the POSIX calls that run_parallel's core needs to read inputs and to write a join's output
 * without leaving a half-written target. Every open goes through retry_open, and every loop that
 * meets EINTR calls after_signal, which runs the check installed by set_signal_check so that a
 * blocked call can be stopped. Output is written either through Replacement, a temporary file
 * beside the target that commit() renames over it, or through InPlace, which overwrites the target
 * from offset 0 after copying its old bytes aside so that abandon() can put them back. Paths are
 * resolved once with final_path, so the permission checks, the temporary file and the rename all
 * act on a link's real target.
 */
#include "vak/commands/run_parallel/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace vak::run_parallel {

namespace {

// The umask decides the final bits: with umask 022 a new file gets 0644; Replacement later copies
// an existing target's mode over this.
constexpr mode_t kFileMode = 0666;  // narrowed by the umask, as the text opener does

// Stays null until set_signal_check runs; while it is null, after_signal does nothing and
// interrupted calls are simply retried.
SignalCheck g_signal_check = nullptr;

// Adds O_CLOEXEC to every open, so processes started later inherit none of these descriptors; only
// EINTR is retried, and any other failure returns -1 with errno still set for the caller.
int retry_open(const std::string& path, int flags) {
    while (true) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC, kFileMode);
        if (fd >= 0 || errno != EINTR) return fd;
        after_signal();
    }
}

// Whether this process may access `path` so, by its effective ids (as
// writing will be checked), links followed.
bool may(const std::string& path, int mode) { return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// Truncates at the descriptor's current offset, so after N bytes written from offset 0 the file is
// exactly N bytes long, whatever it held beyond them; InPlace needs this because it never empties
// the target before writing.
void cut_at_offset(int fd, const std::string& path) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0) throw OsError(errno, path);
    while (::ftruncate(fd, end) != 0) {
        if (errno != EINTR) throw OsError(errno, path);
        after_signal();
    }
}

}  // namespace

void set_signal_check(SignalCheck check) { g_signal_check = check; }

void after_signal() {
    if (g_signal_check != nullptr) g_signal_check();
}

// The message is strerror's text for the errno, while the path is kept apart in its own field.
OsError::OsError(int error_number_, std::string path_)
    : std::runtime_error(std::strerror(error_number_)), error_number(error_number_), path(std::move(path_)) {}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

// The old descriptor is closed before the other one is taken, and the self-check keeps a self-move
// from closing the descriptor it would then keep.
Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// The descriptor is released before the close, so it is never closed a second time, even when this
// throws.
void Fd::close(const std::string& path_for_errors) {
    if (fd_ < 0) return;
    const int fd = release();
    // A failed close of a written file is a lost write (NFS reports them
    // here); EINTR leaves the descriptor closed on Linux.
    if (::close(fd) != 0 && errno != EINTR) throw OsError(errno, path_for_errors);
}

// A directory opens fine with O_RDONLY, so the fstat turns it into EISDIR; the Fd takes ownership
// first, so that throw still closes the descriptor.
Fd open_for_reading(const std::string& path) {
    int fd = retry_open(path, O_RDONLY);
    if (fd < 0) throw OsError(errno, path);
    Fd owned(fd);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) throw OsError(EISDIR, path);
    return owned;
}

Fd open_for_writing(const std::string& path) {
    int fd = retry_open(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) throw OsError(errno, path);
    return Fd(fd);
}

bool names_open_file(const std::string& path, int fd) {
    struct stat named {};
    struct stat open {};
    if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool names_writable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && may(path, W_OK);
}

// A path that cannot be examined, a missing one for example, counts as not special.
bool names_special_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// F_DUPFD_CLOEXEC sets close-on-exec in the same call that takes the lowest free descriptor.
Fd duplicate(int fd, const std::string& path_for_errors) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) throw OsError(errno, path_for_errors);
    return Fd(copy);
}

// A regular file is really opened so that the error is the one open() itself gives; the returned
// Fd is dropped at once and closes it. access() checks by real ids, unlike may().
void check_readable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw OsError(errno, path);
    if (S_ISDIR(info.st_mode)) throw OsError(EISDIR, path);
    if (S_ISREG(info.st_mode)) {
        open_for_reading(path);
    } else if (::access(path.c_str(), R_OK) != 0) {
        throw OsError(errno, path);
    }
}

namespace {

// Anything that is not a regular file keeps all the defaults. The modification time becomes one
// nanosecond count: 5 s and 250 ns give 5000000250.
FileStamp stamp_from(const struct stat& info) {
    FileStamp stamp;
    if (!S_ISREG(info.st_mode)) return stamp;
    stamp.regular = true;
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.modified_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    return stamp;
}

// "a/b/c" gives "a/b", "c" gives "." and "/c" gives "/".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// A failed fstat gives a non-regular stamp rather than an error.
FileStamp stamp_of(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return FileStamp{};
    return stamp_from(info);
}

FileStamp stamp_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileStamp{};
    return stamp_from(info);
}

// Follows at most 40 links and then reports ELOOP. It stops at the first path that lstat cannot
// examine, which is how a dangling link yields the missing path it points to. A relative target is
// joined to the link's folder: link "dir/l" pointing to "x" becomes "dir/x".
std::string final_path(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        // A link's st_size is the length of its target text; when a file system reports 0, 255
        // bytes are used instead.
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) throw OsError(errno, current);
        std::string next(link.data(), static_cast<std::size_t>(length));
        if (next.empty() || next[0] != '/') next = folder_of(current) + "/" + next;
        current = std::move(next);
    }
    throw OsError(ELOOP, path);
}

// Every check is made on the resolved target, but each error names the path as given.
void check_writable(const std::string& path) {
    const std::string target = final_path(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw OsError(EISDIR, path);
        if (!S_ISREG(info.st_mode)) {
            if (!may(target, W_OK)) throw OsError(errno, path);
            return;
        }
        // Replaced through a new file beside it, or else written in place.
        if (may(folder_of(target), W_OK | X_OK) || may(target, W_OK)) return;
        throw OsError(errno, path);
    }
    // Only a missing target goes on to the folder checks; any other stat failure is itself the
    // answer.
    if (errno != ENOENT) throw OsError(errno, path);
    const std::string folder = folder_of(target);
    if (::stat(folder.c_str(), &info) != 0) throw OsError(errno, path);
    if (!S_ISDIR(info.st_mode)) throw OsError(ENOTDIR, path);
    // Creating a file in the folder needs both write and search permission on it.
    if (!may(folder, W_OK | X_OK)) throw OsError(errno, path);
}

// A path that cannot be resolved (a loop, an unreadable link) counts as cannot tell, so the result
// is false.
bool fits_in_place(const std::string& path, uint64_t new_size) {
    std::string target;
    try {
        target = final_path(path);
    } catch (const OsError&) {
        return false;
    }
    struct stat info {};
    struct statvfs space {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::statvfs(target.c_str(), &space) != 0) {
        return false;
    }
    const uint64_t block = space.f_frsize > 0 ? static_cast<uint64_t>(space.f_frsize) : 4096;
    // Rounds up to whole blocks: 5000 bytes on 4096-byte blocks need 8192.
    const uint64_t needed = (new_size + block - 1) / block * block;
    // The file's own blocks count as room because overwriting reuses them; st_blocks is counted in
    // 512-byte units, and f_bavail is the space left to unprivileged users.
    const uint64_t room = static_cast<uint64_t>(space.f_bavail) * static_cast<uint64_t>(space.f_frsize) +
                          static_cast<uint64_t>(info.st_blocks) * 512;
    return needed <= room;
}

// The temporary file goes in the target's own folder, so rename() stays within one file system;
// its name is the target's name after a dot, then ".vak-join." and eight random letters.
Replacement::Replacement(const std::string& target) : target_(final_path(target)) {
    const std::string folder = folder_of(target_);
    const std::size_t slash = target_.rfind('/');
    std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (name.size() > 200) name.resize(200);  // room for the suffix within a name's 255 bytes
    std::random_device seed;
    // Mixing the pid into the seed makes processes that start at the same moment draw different
    // suffixes.
    std::mt19937_64 draw((static_cast<uint64_t>(seed()) << 32) ^ static_cast<uint64_t>(::getpid()));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0;; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) suffix += kLetters[draw() % (sizeof kLetters - 1)];
        std::string candidate = folder + "/." + name + ".vak-join." + suffix;
        // O_EXCL with O_NOFOLLOW claims only a name that nothing holds, not even a link. A taken
        // name (EEXIST) draws another suffix, for up to 101 attempts in all.
        const int fd = retry_open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd >= 0) {
            file_ = Fd(fd);
            temporary_ = std::move(candidate);
            break;
        }
        // Named by the target: the temporary name means nothing to the user.
        if (errno != EEXIST || attempt >= 100) throw OsError(errno, target_);
    }
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // The output keeps the permissions its owner gave it, as a file
        // rewritten in place would.
        if (::fchown(file_.get(), existing.st_uid, existing.st_gid) != 0) {
            (void)::fchown(file_.get(), static_cast<uid_t>(-1), existing.st_gid);
        }
        (void)::fchmod(file_.get(), existing.st_mode & 07777);
    }
}

// Dropping the Fd closes the file before it is unlinked; a committed file has already been renamed
// and is left alone.
Replacement::~Replacement() {
    if (committed_ || temporary_.empty()) return;
    file_ = Fd();
    ::unlink(temporary_.c_str());
}

// Closing first brings a lost write to light before the rename could put a bad file over the
// target; when the close fails, committed_ stays false and the destructor removes the temporary.
void Replacement::commit() {
    file_.close(temporary_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw OsError(errno, target_);
    committed_ = true;
}

// The target is opened for writing before the copy is made, so a target that cannot be written
// fails before any keep file exists.
InPlace::InPlace(const std::string& target, const std::string& keep_path, const std::function<void()>& between_chunks)
    : target_(final_path(target)) {
    const int fd = retry_open(target_, O_WRONLY);  // never created: the file is there to be written over
    if (fd < 0) throw OsError(errno, target_);
    file_ = Fd(fd);
    Fd source = open_for_reading(target_);
    // regular_size is -1 only for a file that is not regular; it is clamped to 0 below, so nothing
    // is copied then.
    const int64_t size = regular_size(source.get());
    // The keep file must be new: when something is already at keep_path, construction fails with
    // EEXIST rather than overwrite it.
    const int keep = retry_open(keep_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (keep < 0) throw OsError(errno, keep_path);
    Fd kept(keep);
    try {
        uint64_t copied = 0;
        // `copied` holds the bytes actually saved, so a source that shrinks during the copy leaves
        // kept_size_ at the shorter length.
        copy_range(source.get(), 0, size > 0 ? static_cast<uint64_t>(size) : 0, kept.get(), keep_path,
                   [&](uint64_t done) {
                       copied = done;
                       between_chunks();
                   });
        kept.close(keep_path);
        kept_size_ = static_cast<int64_t>(copied);
        // keep_path_ is set only after the copy and its close succeed, and kept() reads it, so a
        // failed copy leaves kept() false.
        keep_path_ = keep_path;
    } catch (const OsError& error) {
        kept = Fd();
        ::unlink(keep_path.c_str());
        // No room for the copy: the target is written in place all the same,
        // since nothing else can write it.
        if (error.error_number != ENOSPC && error.error_number != EDQUOT) throw;
    } catch (...) {
        kept = Fd();
        ::unlink(keep_path.c_str());
        throw;
    }
}

InPlace::~InPlace() {
    if (done_) return;
    try {
        abandon();
    } catch (...) {
    }
}

// Cutting before the close keeps a shorter output from leaving a tail of the old file; the copy is
// removed only after the close has succeeded.
void InPlace::commit() {
    cut_at_offset(file_.get(), target_);
    file_.close(target_);
    done_ = true;
    if (kept()) ::unlink(keep_path_.c_str());
}

// done_ is set first, so the destructor does not try again after a throw below.
bool InPlace::abandon() {
    if (done_) return true;
    done_ = true;
    if (file_.get() < 0) {
        // A failed close of the commit: written again through a new descriptor.
        const int fd = retry_open(target_, O_WRONLY);
        if (fd < 0) throw OsError(errno, target_);
        file_ = Fd(fd);
    }
    // The saved bytes are rewritten from offset 0 and the file is then cut after them, so a target
    // that the new output made longer goes back to its old size: 100 saved bytes after 300 written
    // leave 100 bytes.
    if (kept()) {
        Fd source = open_for_reading(keep_path_);
        if (::lseek(file_.get(), 0, SEEK_SET) < 0) throw OsError(errno, target_);
        uint64_t copied = 0;
        copy_range(source.get(), 0, static_cast<uint64_t>(kept_size_), file_.get(), target_,
                   [&](uint64_t done) { copied = done; });
        // A short copy means the keep file ended early; the throw comes before the unlink below,
        // so the copy is kept.
        if (copied != static_cast<uint64_t>(kept_size_)) throw OsError(EIO, keep_path_);
    }
    // Nothing written yet: the target is as it was.
    const bool as_it_was = kept() || ::lseek(file_.get(), 0, SEEK_CUR) == 0;
    if (kept() || !as_it_was) cut_at_offset(file_.get(), target_);
    file_.close(target_);
    if (kept()) ::unlink(keep_path_.c_str());
    return as_it_was;
}

// O_CREAT with O_EXCL fails with EEXIST on anything at the path, a link included, and that case
// gives false; every other failure throws.
bool create_exclusive(const std::string& path, const std::string& text) {
    int fd = retry_open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw OsError(errno, path);
    }
    Fd owned(fd);
    write_all(fd, text.data(), text.size(), path);
    owned.close(path);
    return true;
}

// Reads until read() returns 0, so pipes and devices work as well as regular files.
std::string read_whole(const std::string& path) {
    Fd fd = open_for_reading(path);
    std::string text;
    char chunk[4096];
    while (true) {
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno != EINTR) throw OsError(errno, path);
            after_signal();
            continue;
        }
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

void write_all(int fd, const char* data, std::size_t size, const std::string& path_for_errors) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno != EINTR) throw OsError(errno, path_for_errors);
            after_signal();
            continue;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        // A pipe cut short by a signal returns what it took instead of
        // EINTR: the signal is let through before the next wait.
        if (size > 0) after_signal();
    }
}

int64_t regular_size(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

// When fstat fails, the defaults stay: zero device and inode, size -1. The size is part of the
// identity, so the same inode after it has grown or been cut counts as a different file.
FileIdentity identity_of(int fd) {
    struct stat info {};
    FileIdentity identity;
    if (::fstat(fd, &info) != 0) return identity;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.size = static_cast<int64_t>(info.st_size);
    return identity;
}

// Reads at an explicit offset (copy_file_range's in_offset, then pread), so the offset of `from`
// itself never moves, while the writes land at the current offset of `to`, which advances.
uint64_t copy_some(int from, uint64_t offset, uint64_t length, int to, const std::string& to_path) {
    loff_t in_offset = static_cast<loff_t>(offset);
    while (true) {
        ssize_t copied = ::copy_file_range(from, &in_offset, to, nullptr, length, 0);
        if (copied >= 0) return static_cast<uint64_t>(copied);
        if (errno == EINTR) {
            after_signal();
            continue;
        }
        // Not offered between these files (another file system, an old
        // kernel): copy through memory instead.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
        throw OsError(errno, to_path);
    }
    // The fallback moves at most 4 MiB per call, so one 64 MiB chunk of copy_range takes several
    // calls; at the end of the file pread returns 0, and that stops copy_range.
    std::vector<char> buffer(static_cast<std::size_t>(length < (uint64_t(4) << 20) ? length : (uint64_t(4) << 20)));
    ssize_t got;
    while ((got = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(offset))) < 0) {
        if (errno != EINTR) throw OsError(errno, std::string());
        after_signal();
    }
    write_all(to, buffer.data(), static_cast<std::size_t>(got), to_path);
    return static_cast<uint64_t>(got);
}

}  // namespace vak::run_parallel

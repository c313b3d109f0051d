#include "vak/smt/align/word_models/commands/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vak::align_commands {

namespace {

std::string parent_directory(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string last_component(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path will be written to: symbolic links followed also where
// they lead to no file yet (writing creates their target), then the
// directory resolved, so that two spellings of one file give one text.
// A path whose directory cannot be resolved (it does not exist) comes back
// with its links followed as far as they go.
std::string resolved_output(const std::string& path) {
    std::string current = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length < 0) break;
        target.resize(static_cast<std::size_t>(length));
        const std::string directory = parent_directory(current);
        current = (!target.empty() && target.front() == '/') || directory == "." ? target : directory + "/" + target;
    }
    if (char* real = realpath(current.c_str(), nullptr)) {
        std::string out(real);
        std::free(real);
        return out;
    }
    if (char* real = realpath(parent_directory(current).c_str(), nullptr)) {
        std::string out(real);
        std::free(real);
        return (out == "/" ? out : out + "/") + last_component(current);
    }
    return current;
}

bool is_character_device(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // for a file that does not exist yet: its name in that directory
};

// False when neither the file nor its directory can be looked up.
bool identity_of(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        identity = FileIdentity{info.st_dev, info.st_ino, ""};
        return true;
    }
    if (stat(parent_directory(path).c_str(), &info) != 0) return false;
    identity = FileIdentity{info.st_dev, info.st_ino, last_component(path)};
    return true;
}

}  // namespace

bool same_output_file(const std::string& first, const std::string& second) {
    // Nothing written to a character device (/dev/null, a terminal) can
    // be lost by writing there twice.
    if (is_character_device(first) && is_character_device(second)) return false;
    const std::string a_path = resolved_output(first), b_path = resolved_output(second);
    if (a_path == b_path) return true;
    FileIdentity a, b;
    if (!identity_of(a_path, a) || !identity_of(b_path, b)) return false;
    return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

std::string output_path_problem(const std::string& path, const std::vector<std::string>& inputs) {
    if (path.empty()) return "no file name given";
    if (path.back() == '/') return "the name ends in '/', which names a directory";
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "it is a directory";
        for (const std::string& input : inputs) {
            if (S_ISCHR(info.st_mode)) break;  // a terminal read and written loses nothing
            struct stat input_info {};
            if (stat(input.c_str(), &input_info) == 0 && input_info.st_dev == info.st_dev &&
                input_info.st_ino == info.st_ino) {
                return "it is the input file '" + input + "'";
            }
        }
        if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
        return "";
    }
    if (errno != ENOENT) return std::strerror(errno);
    // The file is made where the path leads: through a symbolic link that
    // points to no file yet, in the directory of the link's target.
    const std::string parent = parent_directory(resolved_output(path));
    if (stat(parent.c_str(), &info) != 0) {
        if (errno == ENOENT) return "directory '" + parent + "' does not exist";
        return "directory '" + parent + "': " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) return "'" + parent + "' is not a directory";
    if (access(parent.c_str(), W_OK | X_OK) != 0) {
        return "directory '" + parent + "': " + std::strerror(errno);
    }
    return "";
}

}  // namespace vak::align_commands

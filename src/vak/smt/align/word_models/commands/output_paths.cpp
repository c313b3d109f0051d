#include "vak/smt/align/word_models/commands/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    if (first == second) return true;
    FileIdentity a, b;
    if (!identity_of(first, a) || !identity_of(second, b)) return false;
    return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

std::string output_path_problem(const std::string& path, const std::vector<std::string>& inputs) {
    if (path.empty()) return "no file name given";
    if (path.back() == '/') return "the name ends in '/', which names a directory";
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "it is a directory";
        for (const std::string& input : inputs) {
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
    const std::string parent = parent_directory(path);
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

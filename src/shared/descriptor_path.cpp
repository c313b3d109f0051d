/*
 * Returns "/proc/self/fd/N" only when stat of that path and fstat of the descriptor report the
 * same device and inode. Any other case returns the empty string.
 */
#include "shared/descriptor_path.h"

#include <sys/stat.h>

namespace vak {

std::string descriptor_path(int descriptor) {
    if (descriptor < 0) return std::string();
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    struct stat by_path {}, by_descriptor {};
    if (::stat(path.c_str(), &by_path) != 0 || ::fstat(descriptor, &by_descriptor) != 0) return std::string();
    if (by_path.st_dev != by_descriptor.st_dev || by_path.st_ino != by_descriptor.st_ino) return std::string();
    return path;
}

}  // namespace vak

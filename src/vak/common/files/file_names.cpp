/*
 * Implements the declared path and mode rules as independent functions with no shared state. The
 * gzip, mode and little-endian helpers look only at the text they are given, while the empty-file
 * and same-file tests ask the file system through stat or regular_file identities.
 */
#include "vak/common/files/file_names.h"

#include <sys/stat.h>

#include "shared/regular_file.h"

namespace vak::files {

bool has_gzip_signature(std::string_view head) {
    return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1F &&
           static_cast<unsigned char>(head[1]) == 0x8B;
}

bool mode_needs_update(std::string_view mode) { return mode.find('+') != std::string_view::npos; }

std::uint32_t decode_le32(std::string_view four_bytes) {
    std::uint32_t value = 0;
    // Reads from the highest byte down, so byte i lands at bit 8*i: bytes 01 02 00 00 give 0x0201,
    // 513. Input shorter than four bytes uses only what it has, and any bytes past four are
    // ignored.
    for (std::size_t i = four_bytes.size() < 4 ? four_bytes.size() : 4; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(four_bytes[i]);
    }
    return value;
}

ModeQuery mode_query(std::string_view name) {
    if (name == "r" || name == "read") return ModeQuery::read;
    if (name == "w" || name == "write") return ModeQuery::write;
    if (name == "b" || name == "binary") return ModeQuery::binary;
    if (name == "t" || name == "text") return ModeQuery::text;
    return ModeQuery::none;
}

bool path_is_empty_file(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    // A directory or device of size zero still gives false.
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

bool same_regular_file(const std::string& input, const std::string& output) {
    return regular_file::same(regular_file::of_path(input.c_str()), regular_file::of_path(output.c_str()));
}

}  // namespace vak::files

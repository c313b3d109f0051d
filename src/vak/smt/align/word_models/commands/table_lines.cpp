/*
 * String_view helpers for one table line that allocate nothing and call no Python: strip the line
 * end, split at tabs into a fixed array, parse decimal fields with from_chars, and map an
 * alignment line's 1-based positions to a flat row-major offset. Returned views point into the
 * caller's text, which must outlive them.
 */
#include "vak/smt/align/word_models/commands/table_lines.h"

#include <charconv>
#include <system_error>

namespace vak::align_commands {

std::string_view strip_line_end(std::string_view line) noexcept {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

TableFields split_fields(std::string_view line) noexcept {
    TableFields out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
        // Checked before storing, so a seventh field sets count to 7 and the rest of the line is
        // never scanned.
        if (out.count == kMaxFields) {
            out.count = kMaxFields + 1;
            return out;
        }
        // An empty line yields one empty field; a trailing tab yields an empty last field.
        out.field[out.count++] = line.substr(start, end - start);
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

bool parse_plain_double(std::string_view field, double& value) noexcept {
    if (field.empty()) return false;
    const char first = field.front();
    // Leave signs other than '-', blanks and words such as "inf" to the fallback.
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9'))) return false;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::general);
    return ec == std::errc() && ptr == end;
}

bool parse_plain_int(std::string_view field, std::int64_t& value) noexcept {
    if (field.empty()) return false;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value, 10);
    return ec == std::errc() && ptr == end;
}

std::int64_t align_offset(const AlignShape& shape, std::int64_t ls, std::int64_t lt, std::int64_t j,
                          std::int64_t i) noexcept {
    // Example: dims [3,3,3,4] and line (2,1,3,0) give indexes (1,0,2,0) and offset
    // ((1·3+0)·3+2)·4+0 = 44.
    const std::int64_t index[4] = {ls - 1, lt - 1, j - 1, i};
    std::int64_t offset = 0;
    for (int axis = 0; axis < 4; ++axis) {
        if (index[axis] < 0 || index[axis] >= shape.dims[axis]) return -1;
        offset = offset * shape.dims[axis] + index[axis];
    }
    return offset;
}

}  // namespace vak::align_commands

// Reading one line of the table files that the train command writes.
//
// Translation table lines are "src \t trg \t p [\t count]", alignment table
// lines "ls \t lt \t j \t i \t p [\t count]" (target position j counts from 1,
// source position i from 0 = the empty word; ls and lt are word counts
// without the empty word). A line is split after removing only its line end,
// so an empty word or a word of blanks keeps its own field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vak::align_commands {

// At most this many fields are kept; a line with more reports kMaxFields + 1.
inline constexpr std::size_t kMaxFields = 6;

struct TableFields {
    std::array<std::string_view, kMaxFields> field;
    std::size_t count = 0;  // number of tab-separated fields; kMaxFields + 1 means "more"
};

// Removes one trailing "\n" and then one trailing "\r" (a line written on
// another platform), nothing else.
std::string_view strip_line_end(std::string_view line) noexcept;

// Splits `line` (line end already removed) at every tab.
TableFields split_fields(std::string_view line) noexcept;

// Decimal parsing of a whole field, the common case of the files the train
// command writes ("0.12345679", "3"). Returns false when the field is not
// plain decimal notation; callers then fall back to the interpreter's own
// conversion, which accepts blanks, signs, underscores, "inf" and so on, and
// raises its ValueError for text that is no number.
bool parse_plain_double(std::string_view field, double& value) noexcept;
bool parse_plain_int(std::string_view field, std::int64_t& value) noexcept;

// Shape of the alignment table: [max source words, max target words,
// max target words, max source words + 1] (the empty word has a column).
struct AlignShape {
    std::int64_t dims[4];
};

// The flat row-major offset of the cell of file line (ls, lt, j, i), or -1
// when the line lies outside the table: a length or target position below 1,
// a source position below 0, or any index past its dimension.
std::int64_t align_offset(const AlignShape& shape, std::int64_t ls, std::int64_t lt, std::int64_t j,
                          std::int64_t i) noexcept;

}  // namespace vak::align_commands

// Guessing a language code from a file name: corpus files carry a
// two-letter code as one of their dot-separated fields (train.en, train.ja).
// Plain C++; the text is a sequence of code points, so a field's length is
// counted in characters, not in bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vak::langcode {

// The whole path is split at every '.', directory parts included, and empty
// fields count (a leading, trailing or doubled dot makes one). Returns the
// start of the last field that is exactly two code points long, or nothing
// when no field is.
std::optional<std::size_t> find_code_field(std::u32string_view path);

}  // namespace vak::langcode

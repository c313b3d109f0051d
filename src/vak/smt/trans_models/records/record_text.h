// Text helpers of the rule records core, on UTF-8 text without Python.
//
// The rules are those of the interpreter's text type, so that C++ callers
// split and strip exactly as the record classes do:
//  - white space is the interpreter's set (str.isspace): U+0009..U+000D,
//    U+001C..U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
//    U+2029, U+202F, U+205F, U+3000;
//  - lengths and positions count code points, not bytes ("longer than three
//    characters" of a feature key or a variable);
//  - ordering of texts by bytes is the code-point order (UTF-8 keeps it).
// Text given to these functions is well-formed UTF-8; lone surrogates may be
// present in their 3-byte form and count as one code point.
// Returned views point into the text given; nothing is copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shared/export.h"

namespace vak::records {

// Bytes of the white-space code point starting at `p` (p < end), or 0.
VAK_CORE_API std::size_t space_length(const char* p, const char* end);

// str.strip(): white space removed from both ends.
VAK_CORE_API std::string_view strip(std::string_view text);

// One piece of str.split() at a time: skips white space at the front of
// `rest`, takes the piece up to the next white space into `piece` and leaves
// the remainder in `rest`; false when no piece is left.
VAK_CORE_API bool next_piece(std::string_view& rest, std::string_view& piece);

// str.split(): pieces between runs of white space; none for blank text.
// Appends to `out` (which the caller clears).
VAK_CORE_API void split_whitespace(std::string_view text, std::vector<std::string_view>& out);

// str.split(sep) for a non-empty `sep`: every piece, the empty ones included
// (n occurrences give n + 1 pieces). Appends to `out`.
VAK_CORE_API void split_on(std::string_view text, std::string_view sep, std::vector<std::string_view>& out);

// Number of code points.
VAK_CORE_API std::size_t char_count(std::string_view text);

// Byte offset of code point `index` (text.size() when past the end).
VAK_CORE_API std::size_t char_offset(std::string_view text, std::size_t index);

// The code point at byte offset `offset` (< text.size()); `length` receives
// its byte length.
VAK_CORE_API char32_t decode_at(std::string_view text, std::size_t offset, std::size_t* length);

// Tests of single characters whose answer the interpreter's Unicode tables
// give for text outside ASCII. The core answers for ASCII itself and asks
// these for anything else; the defaults know ASCII only (a non-ASCII
// character is no digit). The binding installs the interpreter's own tests.
struct CharTables {
    bool (*is_digit)(char32_t) = nullptr;      // str.isdigit() of one character
    int (*decimal_value)(char32_t) = nullptr;  // int() of one character, -1 when it has none
};
VAK_CORE_API const CharTables& char_tables();
VAK_CORE_API void set_char_tables(const CharTables& tables);

// str.isdigit() / int() of the one code point.
VAK_CORE_API bool is_digit(char32_t c);
VAK_CORE_API int decimal_value(char32_t c);

}  // namespace vak::records

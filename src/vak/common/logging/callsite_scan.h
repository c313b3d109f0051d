// Lexical scanning of a call's argument list, as debug printing needs it:
// the argument texts are cut from the raw source the caller wrote, so they
// read as written, with runs of spaces collapsed. Plain C++ (no Python).
//
// Texts are sequences of code points (std::u32string) and every index is a
// code-point index, so positions agree with the interpreter's own text
// indexing whatever the characters are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vak::callsite {

// A closing parenthesis where no parenthesis is open.
class ParseError : public std::runtime_error {
public:
    ParseError() : std::runtime_error("parse error, unexpected depth") {}
};

// Parentheses nested deeper than kMaxNesting levels within one scan. A real
// call never gets near this; it keeps a hostile buffer from exhausting the
// C++ stack.
class NestingTooDeep : public std::runtime_error {
public:
    NestingTooDeep() : std::runtime_error("maximum nesting depth exceeded while scanning call arguments") {}
};

inline constexpr std::uint32_t kMaxNesting = 2000;

// Supplies the next source line (with its line end) when the scan meets a
// line feed. It throws whatever its source throws when no line is left; the
// scanner lets that exception through untouched.
using LineFeeder = std::function<std::u32string()>;

struct StringLiteral {
    std::u32string text;  // the literal with its delimiters, or empty
    std::size_t end;      // index of the closing delimiter's last character
};

// Reads the string literal starting at `offset` (delimiter """, ''', " or ').
// - No delimiter at `offset` (or `offset` past the end): {"", offset}.
// - A backslash escapes the character after it.
// - A literal not closed within `buf` runs to the end of `buf`, line end
//   included, and `end` is buf.size(); it is not followed onto later lines.
StringLiteral seek_str(const std::u32string& buf, std::size_t offset);

// Result of one scan level. Levels 0 and 1 fill `args`; deeper levels fill
// `expr` (the text of the nested group, its closing parenthesis included).
struct ScanResult {
    std::vector<std::u32string> args;
    std::u32string expr;
    std::size_t index = 0;  // where the level stopped (closing parenthesis or >= buf.size())
};

// Splits the text inside the first parenthesised group of `buf` (from
// `offset` on) into its top-level argument texts.
// - depth 0: outside the call's parentheses; before the opening parenthesis
//   only spaces, commas and string literals are gathered, and when that text
//   is not empty it becomes the last argument.
// - depth 1: directly inside; commas split arguments.
// - depth >= 2: inside a nested group; everything is kept.
// Only parentheses nest; runs of spaces collapse to one; a line feed pulls
// the next line from `feeder` onto the end of `buf` (all levels share `buf`)
// and is itself dropped.
// Throws ParseError for ')' at depth 0, NestingTooDeep past kMaxNesting
// nested groups, and whatever `feeder` throws.
ScanResult parse_args(std::u32string& buf, const LineFeeder& feeder, std::size_t offset,
                      std::uint32_t depth);

// The interpreter's syntax tree reports columns as UTF-8 byte offsets into
// the line; this turns such an offset into a code-point index of `line`
// (clamped to line.size()). A byte offset inside a multi-byte character
// gives the index of the character after it.
std::size_t utf8_offset_to_index(const std::u32string& line, std::size_t byte_offset);

}  // namespace vak::callsite

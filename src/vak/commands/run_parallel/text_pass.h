// The byte loops of run_parallel, without Python: reading UTF-8 text the way
// the interpreter's text reader does (strict decoding, universal newlines)
// in large blocks, counting its lines, and finding line starts again later.
//
// Text semantics, those of a text-mode file with the default newline mode:
//  - the bytes must be valid UTF-8 (no overlong forms, no surrogates, nothing
//    above U+10FFFF); the first invalid sequence raises TextDecodeError;
//  - "\r\n" and a lone "\r" each end a line and are written as "\n";
//  - a line is the text up to and including "\n", or the text after the last
//    "\n" when the file does not end with one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vak::run_parallel {

// The first invalid UTF-8 sequence of a file. `context` holds the bytes of
// its line that were still in memory (the line's start when it lay in the
// same block), up to the end of the bad sequence; [start, end) is the bad
// sequence within `context`; `line` counts from 1.
class TextDecodeError : public std::runtime_error {
public:
    TextDecodeError(std::string reason, std::string context, std::size_t start, std::size_t end, uint64_t line);
    std::string reason;  // the interpreter's words: "invalid start byte", ...
    std::string context;
    std::size_t start;
    std::size_t end;
    uint64_t line;
};

// Counts of bytes equal to `byte` in [data, data + size).
std::size_t count_byte(const char* data, std::size_t size, char byte);

// Offset of the k-th (k >= 1) occurrence of `byte`, or `size` when there are
// fewer than k.
std::size_t find_nth_byte(const char* data, std::size_t size, char byte, uint64_t k);

// Validates and translates one stream of text block by block; keeps what
// spans two blocks (a "\r" before a "\n", a character cut in two).
class TextNormalizer {
public:
    // Largest prefix of [data, data + size) made of whole valid characters.
    // Throws TextDecodeError for an invalid sequence; a character cut by the
    // end of the block is left out (an error when `final`).
    std::size_t valid_prefix(const char* data, std::size_t size, bool final, uint64_t lines_before) const;

    // Translates the line ends of whole characters in place; returns the
    // offset and length of the result within `data`.
    std::pair<std::size_t, std::size_t> translate(char* data, std::size_t size);

private:
    bool pending_cr_ = false;  // the last block ended with "\r": drop a "\n" that opens the next
};

// Where every stride-th line of a text starts, and its totals.
class LineIndex {
public:
    // Extends the index by the next block of the text, which holds
    // `newlines` line feeds.
    void add_block(const char* data, std::size_t size, std::size_t newlines);

    uint64_t lines() const { return newlines_ + (bytes_ > 0 && !ends_with_newline_ ? 1 : 0); }
    uint64_t bytes() const { return bytes_; }

    // Byte offset at which 0-based line `line` starts in the text held by
    // `fd` (the same text the index was built from); bytes() for a line at
    // or after the end.
    uint64_t line_start(int fd, uint64_t line) const;

private:
    static constexpr std::size_t kMaxStarts = std::size_t(1) << 15;
    uint64_t newlines_ = 0;
    uint64_t bytes_ = 0;
    bool ends_with_newline_ = false;
    uint64_t stride_ = 1024;
    std::vector<uint64_t> starts_{0};  // starts_[i]: where line i * stride_ begins
};

// Called after each block: the lines that block completed or began, and the
// input position reached. It may throw to stop the loop.
using BlockHook = std::function<void(uint64_t lines, uint64_t input_position)>;

// Reads `in` to its end as text and writes the translated text to `out`.
// Returns the index of what was written (its line count included).
LineIndex buffer_text(int in, const std::string& in_path, int out, const std::string& out_path,
                      const BlockHook& after_block);

// Index of text already translated (a buffer written by buffer_text).
LineIndex index_text(int fd, const std::string& path);

// Appends the text of `in` to `out`, as buffer_text does; returns its lines.
uint64_t append_text(int in, const std::string& in_path, int out, const std::string& out_path,
                     const BlockHook& after_block);

}  // namespace vak::run_parallel

// The byte loops of run_parallel, without Python: copying a stream in large
// blocks while counting its lines, and finding line starts again later.
//
// Everything is bytes: a line ends at "\n" only, and every byte, "\r" and
// bytes that are not UTF-8 included, is copied unchanged, so that the pieces
// and the joined output hold exactly what the input and the command gave. A
// line is the bytes up to and including "\n", or the bytes after the last
// "\n" when the stream does not end with one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vak::run_parallel {

// Counts of bytes equal to `byte` in [data, data + size).
std::size_t count_byte(const char* data, std::size_t size, char byte);

// Offset of the k-th (k >= 1) occurrence of `byte`, or `size` when there are
// fewer than k.
std::size_t find_nth_byte(const char* data, std::size_t size, char byte, uint64_t k);

// Where every stride-th line of a stream starts, and its totals.
class LineIndex {
public:
    // Extends the index by the next block of the stream, which holds
    // `newlines` line feeds.
    void add_block(const char* data, std::size_t size, std::size_t newlines);

    uint64_t lines() const { return newlines_ + (bytes_ > 0 && !ends_with_newline_ ? 1 : 0); }
    uint64_t bytes() const { return bytes_; }

    // Byte offset at which 0-based line `line` starts in the bytes held by
    // `fd` (the same bytes the index was built from); bytes() for a line at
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

// Copies `in` to its end onto `out`; returns the index of what was copied
// (its line count included).
LineIndex copy_indexed(int in, const std::string& in_path, int out, const std::string& out_path,
                       const BlockHook& after_block);

// Index of the bytes of a file (a buffer written by copy_indexed).
LineIndex index_file(int fd, const std::string& path);

// Appends `in`, to its end, to `out`; returns its lines.
uint64_t append_counted(int in, const std::string& in_path, int out, const std::string& out_path,
                        const BlockHook& after_block);

}  // namespace vak::run_parallel

/*
 * Copies and indexes files by lines, reading them in 256 KiB blocks. count_byte and find_nth_byte
 * count and locate line feeds. LineIndex keeps the byte offset of the start of every stride-th
 * line and doubles the stride whenever it fills, so line_start can reach any line by reading
 * forward from the nearest kept start. pump drives the reading loops of copy_indexed and
 * append_counted and reports each block to a hook; index_file builds an index with positioned
 * reads. Reads interrupted by a signal call after_signal and are retried.
 */
#include "vak/commands/run_parallel/byte_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vak/commands/run_parallel/posix_files.h"

namespace vak::run_parallel {

namespace {

// One read: large enough that system calls cost nothing, small enough to
// stay in the processor's cache between the read, the count and the write.
constexpr std::size_t kBlock = std::size_t(256) << 10;

}  // namespace

std::size_t count_byte(const char* data, std::size_t size, char byte) {
    std::size_t total = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Each matching byte compares to 0xFF, which is -1, so subtracting the comparison adds 1 to
    // that byte's lane. The 255-round limit keeps every lane at 255 or below.
    const __m128i needle = _mm_set1_epi8(byte);
    while (i + 16 <= size) {
        // Byte counters overflow after 255 rounds: sum them before that.
        __m128i counters = _mm_setzero_si128();
        // Example: with 5000 bytes left there are 312 full blocks, so one pass of 255 rounds, one
        // of 57, then a scalar tail of 8 bytes.
        const std::size_t rounds = std::min<std::size_t>((size - i) / 16, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(block, needle));
        }
        // The SAD against zero sums each 8-byte half into a 16-bit value (at most 8 × 255 = 2040),
        // which sits at 16-bit positions 0 and 4.
        __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    // Handles the last fewer than 16 bytes, and every byte in builds without SSE2.
    for (; i < size; ++i) total += data[i] == byte;
    return total;
}

// Returns the offset of the k-th occurrence, counting from 1, or `size` when there are fewer; k
// must be at least 1, since the walk stops when --k reaches zero.
std::size_t find_nth_byte(const char* data, std::size_t size, char byte, uint64_t k) {
    constexpr std::size_t kSpan = 4096;
    std::size_t pos = 0;
    // Skip whole spans by counting, then walk the span that holds it.
    while (size - pos > kSpan) {
        const std::size_t here = count_byte(data + pos, kSpan, byte);
        if (here >= k) break;
        k -= here;
        pos += kSpan;
    }
    while (pos < size) {
        const void* hit = std::memchr(data + pos, byte, size - pos);
        if (hit == nullptr) return size;
        pos = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (--k == 0) return pos;
        ++pos;
    }
    return size;
}

// The caller has already counted `newlines` for this block, so the block is not counted a second
// time.
void LineIndex::add_block(const char* data, std::size_t size, std::size_t newlines) {
    if (size == 0) return;
    std::size_t pos = 0;
    uint64_t seen = newlines_;  // line feeds before `pos`
    while (true) {
        // Line number `target` starts right after the target-th line feed.
        const uint64_t target = static_cast<uint64_t>(starts_.size()) * stride_;
        // Targets beyond this block's line feeds wait for later blocks. Example: with one start
        // held, stride 1 and nothing before, the block "a\nb\n" adds offsets 2 and 4.
        if (target > newlines_ + newlines) break;
        // The search runs from `pos`, skipping the target - seen line feeds still between them.
        const std::size_t found = pos + find_nth_byte(data + pos, size - pos, '\n', target - seen);
        // bytes_ holds the size of the earlier blocks, which turns the in-block position into a
        // file offset.
        starts_.push_back(bytes_ + found + 1);
        seen = target;
        pos = found + 1;
        if (starts_.size() == kMaxStarts) {
            // Keep the memory bounded whatever the file's size: drop every
            // other start and double the distance between them.
            for (std::size_t i = 0; 2 * i < starts_.size(); ++i) starts_[i] = starts_[2 * i];
            starts_.resize(kMaxStarts / 2);
            stride_ *= 2;
        }
    }
    newlines_ += newlines;
    bytes_ += size;
    // Only a non-empty block reaches here, so the last byte exists.
    ends_with_newline_ = data[size - 1] == '\n';
}

uint64_t LineIndex::line_start(int fd, uint64_t line) const {
    if (line >= lines()) return bytes_;
    const std::size_t slot = static_cast<std::size_t>(line / stride_);
    uint64_t offset = starts_[slot];
    uint64_t remaining = line - static_cast<uint64_t>(slot) * stride_;
    std::vector<char> buffer(std::size_t(256) << 10);
    while (remaining > 0) {
        // pread leaves the descriptor's file position unchanged.
        ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) {
                after_signal();
                continue;
            }
            throw OsError(errno, std::string());
        }
        // The file ended before the line was reached, so the end offset is returned.
        if (got == 0) return bytes_;
        const std::size_t size = static_cast<std::size_t>(got);
        const std::size_t here = count_byte(buffer.data(), size, '\n');
        // +1 because the line begins right after the line feed that ends the line before it.
        if (here >= remaining) return offset + find_nth_byte(buffer.data(), size, '\n', remaining) + 1;
        remaining -= here;
        offset += size;
    }
    return offset;
}

namespace {

// Reads `in` to its end and hands each block to `consume(data, size,
// newlines)`, then reports it to `after_block`.
template <class Consume>
void pump(int in, const std::string& in_path, Consume&& consume, const BlockHook& after_block) {
    std::vector<char> buffer(kBlock);
    uint64_t position = 0;
    uint64_t newlines = 0;
    uint64_t reported_lines = 0;
    bool last_was_newline = true;  // nothing read yet: no open line
    while (true) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            // Errors other than EINTR carry the input path, so OSError names it.
            if (errno != EINTR) throw OsError(errno, in_path);
            after_signal();
            continue;
        }
        if (got == 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        position += size;
        const std::size_t block_newlines = count_byte(buffer.data(), size, '\n');
        consume(buffer.data(), size, block_newlines);
        newlines += block_newlines;
        last_was_newline = buffer[size - 1] == '\n';
        // A final line without a line feed counts as a line, and the hook is given only the
        // difference: for "ab\nc" then "d\n", it gets 2 and then 0.
        const uint64_t lines = newlines + (last_was_newline ? 0 : 1);
        after_block(lines - reported_lines, position);
        reported_lines = lines;
    }
}

}  // namespace

LineIndex copy_indexed(int in, const std::string& in_path, int out, const std::string& out_path,
                       const BlockHook& after_block) {
    LineIndex index;
    pump(
        in, in_path,
        [&](const char* data, std::size_t size, std::size_t newlines) {
            index.add_block(data, size, newlines);
            write_all(out, data, size, out_path);
        },
        after_block);
    return index;
}

LineIndex index_file(int fd, const std::string& path) {
    LineIndex index;
    std::vector<char> buffer(kBlock);
    uint64_t offset = 0;
    while (true) {
        // Reads from offset 0 with pread, whatever the descriptor's current position.
        ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) {
                after_signal();
                continue;
            }
            throw OsError(errno, path);
        }
        if (got == 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        index.add_block(buffer.data(), size, count_byte(buffer.data(), size, '\n'));
        offset += size;
    }
    return index;
}

uint64_t append_counted(int in, const std::string& in_path, int out, const std::string& out_path,
                        const BlockHook& after_block) {
    uint64_t lines = 0;
    pump(
        in, in_path, [&](const char* data, std::size_t size, std::size_t) { write_all(out, data, size, out_path); },
        [&](uint64_t added, uint64_t position) {
            // The sum of these differences equals the total line count, including a final line
            // without a line feed.
            lines += added;
            after_block(added, position);
        });
    return lines;
}

}  // namespace vak::run_parallel

/*
 * Reads text through a descriptor in large blocks, rejects invalid UTF-8 strictly and rewrites
 * "\r\n" and a lone "\r" as "\n" in place, then hands each block to a consumer. pump drives one
 * TextNormalizer per stream: bytes of a character cut by a block's end move to the buffer's front
 * for the next read, and a trailing "\r" is remembered so that a "\n" opening the next block is
 * dropped. buffer_text both writes the blocks and feeds them to a LineIndex, append_text only
 * writes them and sums lines, and index_text rebuilds an index from text already translated.
 * LineIndex keeps sampled line starts; line_start rescans forward from the nearest sample.
 */
#include "vak/commands/run_parallel/text_pass.h"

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
// stay in the processor's cache between the read, the checks and the write.
constexpr std::size_t kBlock = std::size_t(256) << 10;
// Caps how far before a bad sequence the error's context reaches, so a very long line is not
// copied whole into the exception.
constexpr std::size_t kMaxContextBefore = 1000;

// A lone "\r" also ends a line, so both bytes stop the walk back to a line's start.
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

}  // namespace

TextDecodeError::TextDecodeError(std::string reason_, std::string context_, std::size_t start_, std::size_t end_,
                                 uint64_t line_)
    : std::runtime_error(reason_),
      reason(std::move(reason_)),
      context(std::move(context_)),
      start(start_),
      end(end_),
      line(line_) {}

std::size_t count_byte(const char* data, std::size_t size, char byte) {
    std::size_t total = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Each match gives 0xFF (-1) in its lane, and subtracting it adds 1 to that lane's counter.
    // _mm_sad_epu8 then sums 8 lanes into each 64-bit half: at most 255 * 8 = 2040, which fits
    // both the low 32 bits and 16-bit word 4 read below.
    const __m128i needle = _mm_set1_epi8(byte);
    while (i + 16 <= size) {
        // Byte counters overflow after 255 rounds: sum them before that.
        __m128i counters = _mm_setzero_si128();
        const std::size_t rounds = std::min<std::size_t>((size - i) / 16, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(block, needle));
        }
        __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < size; ++i) total += data[i] == byte;
    return total;
}

// Example with spans of 3000 line feeds each and k = 5000: the first span leaves k = 2000 and pos
// = 4096; the second holds 3000 >= 2000, so memchr walks it to the 2000th.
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

std::size_t TextNormalizer::valid_prefix(const char* data, std::size_t size, bool final, uint64_t lines_before) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // The line number is recounted from the block's start the way translate will end lines: "\n",
    // or a "\r" not followed by "\n".
    auto fail = [&](const char* reason, std::size_t start, std::size_t end) -> std::size_t {
        uint64_t line = lines_before + 1;
        for (std::size_t i = 0; i < start; ++i) {
            if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n'))) ++line;
        }
        std::size_t from = start;
        while (from > 0 && start - from < kMaxContextBefore && !is_line_end(data[from - 1])) --from;
        throw TextDecodeError(reason, std::string(data + from, end - from), start - from, end - from, line);
    };
    std::size_t i = 0;
    while (i < size) {
        // Runs of ASCII, 32 bytes at a time.
        while (i + 32 <= size) {
            uint64_t words[4];
            std::memcpy(words, bytes + i, sizeof words);
            // A set high bit in any of the 32 bytes means a non-ASCII byte; the byte loop below
            // finds which one.
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) break;
            i += 32;
        }
        while (i < size && bytes[i] < 0x80) ++i;
        if (i >= size) break;

        const unsigned lead = bytes[i];
        // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 would give
        // code points past U+10FFFF.
        if (lead < 0xC2 || lead > 0xF4) return fail("invalid start byte", i, i + 1);
        // C2–DF take one continuation byte, E0–EF two, F0–F4 three.
        const std::size_t trail = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The second byte's range rules out overlong forms, surrogates and
        // code points above U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        // For example, "ED A0 80" would encode U+D800; a second byte above 0x9F after 0xED is
        // refused.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        for (std::size_t k = 1; k <= trail; ++k) {
            // Continuation bytes already present were checked, so a bad one fails here rather than
            // being carried to the next block.
            if (i + k >= size) {
                if (final) return fail("unexpected end of data", i, size);
                return i;  // cut by the block's end: the next block finishes it
            }
            const unsigned next = bytes[i + k];
            const bool fits = k == 1 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
            if (!fits) return fail("invalid continuation byte", i, i + k);
        }
        i += trail + 1;
    }
    return size;
}

std::pair<std::size_t, std::size_t> TextNormalizer::translate(char* data, std::size_t size) {
    std::size_t begin = 0;
    // An empty block returns before pending_cr_ is read, so a remembered "\r" carries over to the
    // next non-empty block.
    if (size == 0) return {0, 0};
    // Example: "a\r\nb\r" becomes "a\nb\n" with pending_cr_ set; the next block "\nc" then yields
    // begin = 1 and "c".
    if (pending_cr_) {
        pending_cr_ = false;
        if (data[0] == '\n') begin = 1;
    }
    char* const start = data + begin;
    char* const end = data + size;
    char* in = static_cast<char*>(std::memchr(start, '\r', static_cast<std::size_t>(end - start)));
    if (in == nullptr) return {begin, size - begin};
    // Output never overtakes input, because each "\r\n" shrinks to one byte, so compaction in
    // place stays sound.
    char* out = in;
    while (in < end) {
        if (*in == '\r') {
            *out++ = '\n';
            ++in;
            if (in == end) {
                pending_cr_ = true;
                break;
            }
            if (*in == '\n') ++in;
            continue;
        }
        char* next = static_cast<char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
        if (next == nullptr) next = end;
        std::memmove(out, in, static_cast<std::size_t>(next - in));
        out += next - in;
        in = next;
    }
    return {begin, static_cast<std::size_t>(out - start)};
}

// starts_[i] is the offset just after the (i * stride_)-th line feed, so with stride_ 1024
// starts_[1] lies after the 1024th; the loop records every sample that falls inside this block.
void LineIndex::add_block(const char* data, std::size_t size, std::size_t newlines) {
    if (size == 0) return;
    std::size_t pos = 0;
    uint64_t seen = newlines_;  // line feeds before `pos`
    while (true) {
        // Line number `target` starts right after the target-th line feed.
        const uint64_t target = static_cast<uint64_t>(starts_.size()) * stride_;
        if (target > newlines_ + newlines) break;
        const std::size_t found = pos + find_nth_byte(data + pos, size - pos, '\n', target - seen);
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
    // Only the last block's final byte matters; lines() counts one more line when the text does
    // not end with "\n".
    ends_with_newline_ = data[size - 1] == '\n';
}

uint64_t LineIndex::line_start(int fd, uint64_t line) const {
    if (line >= lines()) return bytes_;
    const std::size_t slot = static_cast<std::size_t>(line / stride_);
    uint64_t offset = starts_[slot];
    uint64_t remaining = line - static_cast<uint64_t>(slot) * stride_;
    std::vector<char> buffer(std::size_t(256) << 10);
    while (remaining > 0) {
        ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw OsError(errno, std::string());
        }
        // Text shorter than the index expected ends the search at the indexed length.
        if (got == 0) return bytes_;
        const std::size_t size = static_cast<std::size_t>(got);
        const std::size_t here = count_byte(buffer.data(), size, '\n');
        if (here >= remaining) return offset + find_nth_byte(buffer.data(), size, '\n', remaining) + 1;
        remaining -= here;
        offset += size;
    }
    return offset;
}

namespace {

// Reads `in` to its end, hands each validated and translated block to
// `consume(data, size, newlines)` and reports to `after_block`.
template <class Consume>
void pump(int in, const std::string& in_path, Consume&& consume, const BlockHook& after_block) {
    // The extra bytes leave room for up to three carried bytes of a cut character before a full
    // block read.
    std::vector<char> buffer(kBlock + 4);
    TextNormalizer normalizer;
    std::size_t carry = 0;  // bytes of a character cut by the last block
    uint64_t position = 0;
    uint64_t newlines = 0;
    uint64_t reported_lines = 0;
    bool last_was_newline = true;  // nothing read yet: no open line
    while (true) {
        ssize_t got = ::read(in, buffer.data() + carry, kBlock);
        if (got < 0) {
            if (errno != EINTR) throw OsError(errno, in_path);
            // An interrupted read still calls the hook, so its signal check can throw.
            after_block(0, position);  // lets a pending interrupt through
            continue;
        }
        position += static_cast<uint64_t>(got);
        const std::size_t size = carry + static_cast<std::size_t>(got);
        // At end of input `size` is only the carried bytes, and valid_prefix with `final` reports
        // any left as an unfinished character.
        const bool final = got == 0;
        if (size == 0) break;
        // Passing the line feeds so far makes error line numbers count from the file's start.
        const std::size_t valid = normalizer.valid_prefix(buffer.data(), size, final, newlines);
        const auto [offset, length] = normalizer.translate(buffer.data(), valid);
        if (length > 0) {
            const char* text = buffer.data() + offset;
            const std::size_t block_newlines = count_byte(text, length, '\n');
            consume(text, length, block_newlines);
            newlines += block_newlines;
            last_was_newline = text[length - 1] == '\n';
        }
        // An open last line counts as one, and the hook gets only the change: "ab\ncd" gives 2,
        // and a following "e\n" also gives 2, so 0 is added.
        const uint64_t lines = newlines + (last_was_newline ? 0 : 1);
        after_block(lines - reported_lines, position);
        reported_lines = lines;
        carry = size - valid;
        // The carried bytes go to the buffer's front, where the next read appends after them.
        if (carry > 0) std::memmove(buffer.data(), buffer.data() + valid, carry);
        if (final) break;
    }
}

}  // namespace

LineIndex buffer_text(int in, const std::string& in_path, int out, const std::string& out_path,
                      const BlockHook& after_block) {
    LineIndex index;
    pump(
        in, in_path,
        [&](const char* text, std::size_t size, std::size_t newlines) {
            index.add_block(text, size, newlines);
            write_all(out, text, size, out_path);
        },
        after_block);
    return index;
}

// Counts the bytes exactly as stored, without translation, using pread at explicit offsets until a
// read returns 0.
LineIndex index_text(int fd, const std::string& path) {
    LineIndex index;
    std::vector<char> buffer(kBlock);
    uint64_t offset = 0;
    while (true) {
        ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw OsError(errno, path);
        }
        if (got == 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        index.add_block(buffer.data(), size, count_byte(buffer.data(), size, '\n'));
        offset += size;
    }
    return index;
}

// The wrapped hook sums each block's line increment, so the total includes an unterminated last
// line.
uint64_t append_text(int in, const std::string& in_path, int out, const std::string& out_path,
                     const BlockHook& after_block) {
    uint64_t lines = 0;
    pump(
        in, in_path, [&](const char* text, std::size_t size, std::size_t) { write_all(out, text, size, out_path); },
        [&](uint64_t added, uint64_t position) {
            lines += added;
            after_block(added, position);
        });
    return lines;
}

}  // namespace vak::run_parallel

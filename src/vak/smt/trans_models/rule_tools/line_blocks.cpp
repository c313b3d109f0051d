#include "vak/smt/trans_models/rule_tools/line_blocks.h"

#include <cstdint>
#include <cstring>

namespace vak::rule_tools {

void LineSplitter::feed(std::string_view block) {
    // Keep only the unfinished tail of what was handed out before.
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    buffer_.append(block.data(), block.size());
}

bool LineSplitter::next(std::string_view& line) {
    const char* data = buffer_.data();
    const std::size_t size = buffer_.size();
    if (pos_ >= size) return false;
    const char* begin = data + pos_;
    const std::size_t rest = size - pos_;
    if (!universal_) {
        const void* end = std::memchr(begin, '\n', rest);
        if (end == nullptr) {
            if (!finished_) return false;
            line = std::string_view(begin, rest);
            pos_ = size;
            return true;
        }
        const std::size_t length = static_cast<const char*>(end) - begin;
        line = std::string_view(begin, length);
        pos_ += length + 1;
        return true;
    }
    for (std::size_t i = 0; i < rest; ++i) {
        const char c = begin[i];
        if (c == '\n') {
            line = std::string_view(begin, i);
            pos_ += i + 1;
            return true;
        }
        if (c == '\r') {
            // "\r\n" is one line end; a "\r" at the end of what was read so
            // far waits for the next block to tell.
            if (i + 1 == rest && !finished_) return false;
            line = std::string_view(begin, i);
            pos_ += i + ((i + 1 < rest && begin[i + 1] == '\n') ? 2 : 1);
            return true;
        }
    }
    if (!finished_) return false;
    line = std::string_view(begin, rest);
    pos_ = size;
    return true;
}

namespace {

// Length of the well-formed sequence starting at `p`, or 0.
std::size_t sequence_length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    if (c < 0x80) return 1;
    auto cont = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return cont(1, low, high) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return cont(1, low, high) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    while (p < end) {
        // Eight ASCII bytes at a time: the usual case of a rule table.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const std::size_t length = sequence_length(p, end);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

void append_escaped_utf8(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    while (p < end) {
        const std::size_t length = sequence_length(p, end);
        if (length == 0) {
            // Each byte of an ill-formed sequence is escaped by itself; the
            // decoder resumes at the next byte, as the interpreter's does.
            out += '\\';
            out += 'x';
            out += kHex[*p >> 4];
            out += kHex[*p & 0xF];
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), length);
        p += length;
    }
}

}  // namespace vak::rule_tools

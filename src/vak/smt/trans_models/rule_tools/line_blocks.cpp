/*
 * Cuts a stream, handed over as caller-owned blocks, into lines, and checks or escapes the UTF-8
 * those lines hold. LineSplitter returns views into the current block when a line lies inside it,
 * and copies through carry_ and joined_ when a line spans blocks. pending_cr_ carries a "\r" at
 * the end of a block over to the next feed. The caller feeds a block, calls next until it returns
 * false, feeds the next block, and after finish drains the last line that has no line end.
 * is_valid_utf8 and append_escaped_utf8 share the one sequence_length test, so they agree on which
 * bytes are well formed.
 */
#include "vak/smt/trans_models/rule_tools/line_blocks.h"

#include <cstdint>
#include <cstring>

namespace vak::rule_tools {

void LineSplitter::feed(std::string_view block) {
    block_ = block;
    pos_ = 0;
    // The "\n" of a "\r\n" split across two blocks was already counted with the "\r", so it is
    // skipped here. pending_cr_ is only ever set in universal mode.
    if (pending_cr_ && !block.empty() && block[0] == '\n') pos_ = 1;
    pending_cr_ = false;
}

void LineSplitter::finish() {
    finished_ = true;
    // With no block left, next can only hand out the carried last line.
    block_ = std::string_view();
    pos_ = 0;
}

bool LineSplitter::next(std::string_view& line) {
    const std::size_t size = block_.size();
    // After finish, a carried line is returned once and has_carry_ is cleared, so later calls
    // return false. A stream ending in "\n" leaves no carry and so gives no extra empty line.
    if (pos_ >= size) {
        if (finished_ && has_carry_) {
            // joined_ owns the text the returned view points into, and carry_ stays free for
            // reuse.
            joined_.swap(carry_);
            carry_.clear();
            has_carry_ = false;
            line = joined_;
            return true;
        }
        return false;
    }
    const char* begin = block_.data() + pos_;
    const std::size_t rest = size - pos_;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', rest));
    std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - begin) : rest;
    std::size_t ending = newline != nullptr ? 1 : 0;
    if (universal_) {
        // A "\r" before the "\n" ends the line there, alone or as "\r\n".
        if (const void* cr = std::memchr(begin, '\r', length)) {
            length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
            ending = 1;
            if (length + 1 < rest) {
                if (begin[length + 1] == '\n') ending = 2;
            } else {
                // The "\r" is the last byte of the block, so whether a "\n" follows is known only
                // at the next feed.
                pending_cr_ = true;
            }
        }
    }
    if (ending == 0) {
        // A line without a line end is copied, because the block may be gone once the next feed
        // arrives.
        carry_.append(begin, rest);
        has_carry_ = true;
        pos_ = size;
        return false;
    }
    // The position skips the line and its ending, whether that ending is one or two bytes long.
    pos_ += length + ending;
    if (has_carry_) {
        // The rest of a line that began in an earlier block completes the carried copy.
        carry_.append(begin, length);
        joined_.swap(carry_);
        carry_.clear();
        has_carry_ = false;
        line = joined_;
    } else {
        line = std::string_view(begin, length);
    }
    return true;
}

namespace {

// Length of the well-formed sequence starting at `p`, or 0.
std::size_t sequence_length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fall through to 0. cont also checks the end of the
    // text, so a sequence cut off at the end is ill-formed.
    if (c < 0x80) return 1;
    auto cont = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After 0xE0 a second byte from 0xA0 up refuses overlong three-byte forms. After 0xED a
        // second byte up to 0x9F refuses surrogates.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return cont(1, low, high) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After 0xF0 a second byte from 0x90 up refuses overlong forms. After 0xF4 a second byte
        // up to 0x8F stops at U+10FFFF.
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
            // memcpy avoids an unaligned load. The mask tests the high bit of each of the eight
            // bytes.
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
        // Bytes C3 28 give "\xc3" and then "(": the lead byte lacks its continuation, and the next
        // byte is read as ASCII.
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

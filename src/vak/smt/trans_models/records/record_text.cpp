/*
 * Implements the UTF-8 text helpers: white-space tests by byte pattern, stripping and splitting,
 * code-point counts and offsets, decoding, and digit tests. space_length is the single white-space
 * test that strip and next_piece rely on, and split_whitespace repeats next_piece until nothing is
 * left. Questions about non-ASCII digits go to the function pointers in g_tables, which
 * set_char_tables installs; until then only ASCII digits count.
 */
#include "vak/smt/trans_models/records/record_text.h"

namespace vak::records {

// The ASCII case is one range check. Beyond ASCII, the lead byte and the next two bytes must match
// one encoded space; bytes past `end` read as 0, so a sequence cut short at the end never matches.
std::size_t space_length(const char* p, const char* end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
        return ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20)) ? 1 : 0;
    }
    const std::size_t left = static_cast<std::size_t>(end - p);
    const auto b1 = left > 1 ? static_cast<unsigned char>(p[1]) : 0;
    const auto b2 = left > 2 ? static_cast<unsigned char>(p[2]) : 0;
    // U+0085 and U+00A0 encode as C2 85 and C2 A0.
    if (c == 0xC2) return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
    if (c == 0xE1) return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;  // U+1680
    if (c == 0xE2) {
        // U+2000..U+200A encode as E2 80 80..8A, and U+2028, U+2029 and U+202F as E2 80 A8, A9 and
        // AF.
        if (b1 == 0x80) return ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
        if (b1 == 0x81) return b2 == 0x9F ? 3 : 0;  // U+205F
        return 0;
    }
    if (c == 0xE3) return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;  // U+3000
    return 0;
}

namespace {

// Byte length of the code point starting with `lead`.
inline std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Offset of the last white-space code point ending at `end` (text[begin,end)), or npos.
std::size_t trailing_space_start(std::string_view text, std::size_t begin, std::size_t end) {
    // Step back to the start of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    // The last code point counts only if the space match covers exactly its bytes. For
    // "a\xC2\xA0", start steps back to the C2 at end-2, and the match length 2 equals end-start.
    if (space_length(text.data() + start, text.data() + end) == end - start) return start;
    return std::string_view::npos;
}

}  // namespace

std::string_view strip(std::string_view text) {
    std::size_t begin = 0;
    const std::size_t size = text.size();
    // Steps forward by each space's byte length. For " \xE3\x80\x80x", begin goes 1, then 4.
    while (begin < size) {
        const std::size_t n = space_length(text.data() + begin, text.data() + size);
        if (n == 0) break;
        begin += n;
    }
    std::size_t end = size;
    // Stopping at begin means an all-space text yields an empty view, not a negative length.
    while (end > begin) {
        const std::size_t start = trailing_space_start(text, begin, end);
        if (start == std::string_view::npos) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool next_piece(std::string_view& rest, std::string_view& piece) {
    const char* p = rest.data();
    const char* end = p + rest.size();
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            // Same ASCII set as space_length, tested inline here.
            if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20)) {
                ++p;
                continue;
            }
            break;
        }
        const std::size_t n = space_length(p, end);
        if (n == 0) break;
        p += n;
    }
    // An all-space remainder also empties `rest`, so a caller's loop ends.
    if (p >= end) {
        rest = std::string_view();
        return false;
    }
    const char* start = p;
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20)) break;
            ++p;
            continue;
        }
        if (space_length(p, end) != 0) break;
        // A non-ASCII code point that is not a space is skipped whole, by its lead byte's length.
        p += sequence_length(c);
    }
    // A truncated final sequence can step past end; clamping keeps both views inside the text.
    if (p > end) p = end;
    piece = std::string_view(start, static_cast<std::size_t>(p - start));
    // `rest` begins at the space that ended the piece; the next call skips it.
    rest = std::string_view(p, static_cast<std::size_t>(end - p));
    return true;
}

void split_whitespace(std::string_view text, std::vector<std::string_view>& out) {
    std::string_view piece;
    while (next_piece(text, piece)) out.push_back(piece);
}

// "a,,b" split on "," gives "a", "" and "b"; text without the separator gives the whole text as
// one piece.
void split_on(std::string_view text, std::string_view sep, std::vector<std::string_view>& out) {
    std::size_t start = 0;
    if (sep.size() == 1) {
        const char c = sep[0];
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == c) {
                out.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
        out.push_back(text.substr(start));
        return;
    }
    for (;;) {
        const std::size_t found = text.find(sep, start);
        if (found == std::string_view::npos) break;
        out.push_back(text.substr(start, found - start));
        // The search resumes after the whole separator, so matches never overlap.
        start = found + sep.size();
    }
    out.push_back(text.substr(start));
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), one per code point.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::size_t char_offset(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    // For "aé b", index 2 gives offset 0, then 1, then 3.
    for (std::size_t i = 0; i < index && offset < text.size(); ++i) {
        offset += sequence_length(static_cast<unsigned char>(text[offset]));
    }
    return offset < text.size() ? offset : text.size();
}

char32_t decode_at(std::string_view text, std::size_t offset, std::size_t* length) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t n = sequence_length(lead);
    if (offset + n > text.size()) n = text.size() - offset;
    if (length != nullptr) *length = n;
    if (n == 1) return lead;
    // The mask keeps 5, 4 or 3 payload bits. For C3 A9: (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(text[offset + i]) & 0x3F);
    return c;
}

namespace {
// Process-wide; set_char_tables copies both pointers in.
CharTables g_tables;
}

const CharTables& char_tables() { return g_tables; }
void set_char_tables(const CharTables& tables) { g_tables = tables; }

bool is_digit(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    // With no table installed, a non-ASCII character is no digit.
    return g_tables.is_digit != nullptr && g_tables.is_digit(c);
}

int decimal_value(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') ? static_cast<int>(c - '0') : -1;
    return g_tables.decimal_value != nullptr ? g_tables.decimal_value(c) : -1;
}

}  // namespace vak::records

// Strict UTF-8 checking as the interpreter's "utf-8" codec decodes in strict
// mode: overlong forms, surrogates (U+D800..U+DFFF) and values past U+10FFFF
// are refused. Plain C++, header-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vak::utf8 {

inline constexpr std::size_t kValid = static_cast<std::size_t>(-1);

// True when every byte is below 0x80.
inline bool is_ascii(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL) return false;
    }
    for (; i < n; ++i) {
        if (p[i] & 0x80) return false;
    }
    return true;
}

// Offset of the first byte that does not start a well-formed sequence, or
// kValid when all of `text` decodes.
inline std::size_t first_invalid(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) return i;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n) return i;
            const unsigned char c1 = p[i + 1];
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
            if (c1 < lo || c1 > hi || (p[i + 2] & 0xC0) != 0x80) return i;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= n) return i;
            const unsigned char c1 = p[i + 1];
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
            if (c1 < lo || c1 > hi || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80) return i;
            i += 4;
        } else {
            return i;
        }
    }
    return kValid;
}

// Decodes the code point at p[i] of well-formed UTF-8 and advances i.
inline char32_t next_code_point(const unsigned char* p, std::size_t& i) {
    const unsigned char c = p[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    if (c < 0xE0) {
        char32_t cp = ((c & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
        i += 2;
        return cp;
    }
    if (c < 0xF0) {
        char32_t cp = ((c & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
        i += 3;
        return cp;
    }
    char32_t cp = ((c & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
    i += 4;
    return cp;
}

}  // namespace vak::utf8

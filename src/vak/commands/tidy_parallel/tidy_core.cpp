#include "vak/commands/tidy_parallel/tidy_core.h"

#include "shared/utf8_check.h"

namespace vak::tidy {

namespace {
inline bool is_ascii_strip_byte(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
}  // namespace

SpaceClass::SpaceClass(std::vector<char32_t> code_points) {
    for (char32_t c : code_points) {
        if (c < 128) {
            ascii_[c] = true;
        } else {
            others_.push_back(c);
        }
    }
}

void EscapeTable::add(char32_t key, std::string replacement) {
    replacements_.push_back(std::move(replacement));
    if (key < 128) {
        ascii_index_[key] = static_cast<int>(replacements_.size());
    } else {
        others_.emplace_back(key, replacements_.size() - 1);
        has_non_ascii_key_ = true;
    }
}

bool EscapeTable::untouched(std::string_view text) const {
    for (unsigned char c : text) {
        if (c < 128) {
            if (ascii_index_[c] != 0) return false;
        } else if (has_non_ascii_key_) {
            return false;
        }
    }
    return true;
}

void EscapeTable::apply(std::string_view text, std::string& out) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 128) {
            const int index = ascii_index_[c];
            if (index != 0) {
                out += replacements_[static_cast<std::size_t>(index - 1)];
            } else {
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t cp = vak::utf8::next_code_point(p, i);
        bool replaced = false;
        for (const auto& entry : others_) {
            if (entry.first == cp) {
                out += replacements_[entry.second];
                replaced = true;
                break;
            }
        }
        if (!replaced) out.append(text.data() + start, i - start);
    }
}

std::string_view strip_ascii_space(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_ascii_strip_byte(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && is_ascii_strip_byte(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::size_t collapse_spaces(std::string_view text, const SpaceClass& spaces, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t words = 0;
    bool in_space = false;
    bool in_word = false;
    while (i < n) {
        const std::size_t start = i;
        const char32_t c = p[i] < 0x80 ? p[i++] : vak::utf8::next_code_point(p, i);
        if (spaces.is_space(c)) {
            if (!in_space) out.push_back(' ');
            in_space = true;
            in_word = false;
        } else {
            if (!in_word) ++words;
            in_word = true;
            in_space = false;
            out.append(text.data() + start, i - start);
        }
    }
    return words;
}

std::size_t count_words(std::string_view text, const SpaceClass& spaces) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t words = 0;
    bool in_word = false;
    while (i < n) {
        const char32_t c = p[i] < 0x80 ? p[i++] : vak::utf8::next_code_point(p, i);
        if (spaces.is_space(c)) {
            in_word = false;
        } else if (!in_word) {
            ++words;
            in_word = true;
        }
    }
    return words;
}

void cut_for_normalisation(std::string_view line, std::vector<Piece>& pieces) {
    pieces.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    std::size_t piece_start = 0;
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        // A non-ASCII run begins at i; its piece takes the ASCII character
        // before it, when there is one.
        const std::size_t run_start = i > piece_start ? i - 1 : i;
        if (run_start > piece_start) pieces.push_back({piece_start, run_start, false});
        while (i < n && p[i] >= 0x80) ++i;
        if (!pieces.empty() && pieces.back().normalise && pieces.back().end == run_start) {
            pieces.back().end = i;
        } else {
            pieces.push_back({run_start, i, true});
        }
        piece_start = i;
    }
    if (piece_start < n) pieces.push_back({piece_start, n, false});
}

}  // namespace vak::tidy

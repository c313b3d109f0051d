// The per-line text work of the corpus cleaner, on UTF-8 bytes, without
// Python: the whitespace class (given by the interpreter at load, so that it
// follows the interpreter's Unicode version), stripping, the escape table,
// whitespace collapsing, word counting, and the cut of a line into the
// pieces that Unicode normalisation can change and those it cannot.
//
// All text is well-formed UTF-8 (surrogates encoded like other code points
// are accepted, for direct calls of the Python functions).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vak::tidy {

// The code points for which the interpreter's str.isspace is true.
class SpaceClass {
public:
    SpaceClass() = default;
    explicit SpaceClass(const std::vector<char32_t>& code_points);
    // 0: an ASCII byte that is no whitespace, 1: ASCII whitespace, 2: a byte
    // of a multi-byte sequence (decode to tell).
    uint8_t byte_kind(unsigned char c) const { return byte_kind_[c]; }
    bool is_space(char32_t c) const {
        if (c < 128) return byte_kind_[c] == 1;
        return c < limit_ && ((bits_[c >> 6] >> (c & 63)) & 1u) != 0;
    }
    // True when the ASCII whitespace is the interpreter's usual set (tab to
    // carriage return, 0x1C to 0x1F, space), which the block scans assume.
    bool ascii_is_standard() const { return ascii_standard_; }
    // Lead bytes of the UTF-8 forms of the non-ASCII whitespace characters: a
    // multi-byte character starting with another byte is no whitespace.
    const std::vector<unsigned char>& space_lead_bytes() const { return space_leads_; }

private:
    std::array<uint8_t, 256> byte_kind_{};
    std::vector<uint64_t> bits_;  // code points below limit_
    std::vector<unsigned char> space_leads_;
    bool ascii_standard_ = false;
    char32_t limit_ = 0;
};

// Replacement texts of single code points (the module's REPLACE_MAP).
class EscapeTable {
public:
    void add(char32_t key, std::string replacement);
    // Appends `text` to `out` with every key replaced.
    void apply(std::string_view text, std::string& out) const;
    // True when no byte of `text` can start a key (nothing to replace).
    bool untouched(std::string_view text) const;

private:
    // Per byte: 0 when it is kept as it is (an ASCII byte that is no key, a
    // continuation byte, a lead byte that starts no key), 1 + the index into
    // replacements_ for an ASCII key, kLeadOfKey for a lead byte of a key.
    static constexpr int kLeadOfKey = -1;
    std::array<int, 256> byte_action_{};
    std::vector<std::pair<char32_t, std::size_t>> others_;
    std::vector<std::string> replacements_;
    std::vector<unsigned char> trigger_bytes_;  // the first bytes of the keys
};

// The bytes space, tab, line feed, vertical tab, form feed and carriage
// return removed at both ends (bytes.strip()).
std::string_view strip_ascii_space(std::string_view text);

// Appends `text` to `out` with every run of whitespace replaced by one space
// (re.sub(r"\s+", " ", text)); returns the number of words.
std::size_t collapse_spaces(std::string_view text, const SpaceClass& spaces, std::string& out);

// The number of words of str.split() (runs of non-whitespace).
std::size_t count_words(std::string_view text, const SpaceClass& spaces);

// A line cut into pieces in order: pieces of ASCII only, which NFKD and NFC
// leave unchanged, and pieces that hold every non-ASCII code point together
// with the ASCII character just before it (which a following combining mark
// can compose with). Normalising each piece on its own gives the same text as
// normalising the line: an ASCII character is a starter that composes with
// nothing before it, so no decomposition, reordering or composition crosses
// the start of an ASCII piece or of a normalised piece.
struct Piece {
    std::size_t begin;
    std::size_t end;
    bool normalise;
};
void cut_for_normalisation(std::string_view line, std::vector<Piece>& pieces);

}  // namespace vak::tidy

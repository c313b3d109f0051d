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
    explicit SpaceClass(std::vector<char32_t> code_points);
    bool is_space(char32_t c) const {
        if (c < 128) return ascii_[c];
        for (char32_t other : others_) {
            if (other == c) return true;
        }
        return false;
    }

private:
    std::array<bool, 128> ascii_{};
    std::vector<char32_t> others_;  // a few dozen at most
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
    std::array<int, 128> ascii_index_{};  // 1 + index into replacements_, 0 for none
    std::vector<std::pair<char32_t, std::size_t>> others_;
    std::vector<std::string> replacements_;
    bool has_non_ascii_key_ = false;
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

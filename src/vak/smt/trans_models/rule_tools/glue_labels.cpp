#include "vak/smt/trans_models/rule_tools/glue_labels.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "vak/smt/trans_models/records/record_symbols.h"
#include "vak/smt/trans_models/records/record_text.h"

namespace vak::rule_tools {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number whose magnitude is below `limit`: sign, digits,
// fraction, exponent, in ASCII.
bool plain_number(std::string_view text, double limit) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool leading_zero = false;
    while (i < n && text[i] == '0') ++i, leading_zero = true;
    const std::size_t integer_start = i;
    std::size_t integer_digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++integer_digits;
    std::size_t digits = integer_digits + (leading_zero ? 1 : 0);
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i == n) {
        // No exponent: the integer part alone bounds the magnitude.
        if (integer_digits <= 2) return true;
        if (integer_digits == 3 && limit <= 1000.0) {
            const int value = (text[integer_start] - '0') * 100 + (text[integer_start + 1] - '0') * 10 +
                              (text[integer_start + 2] - '0');
            return value + 1 < limit;
        }
        return std::pow(10.0, static_cast<double>(integer_digits)) <= limit;
    }
    if (text[i] != 'e' && text[i] != 'E') return false;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0 || i != n) return false;
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(value) && std::fabs(value) < limit;
}

// Calls `token` for every piece of `field` between blanks and tabs; false
// when the field holds any other white space or control character, or a
// byte outside ASCII, or when `token` says no.
template <class Token>
bool plain_tokens(std::string_view field, Token&& token) {
    std::size_t start = 0;
    const std::size_t n = field.size();
    for (std::size_t i = 0; i <= n; ++i) {
        const unsigned char c = i < n ? static_cast<unsigned char>(field[i]) : ' ';
        if (c >= 0x80 || (c < 0x20 && c != '\t') || c == 0x7F) return false;
        if (c == ' ' || c == '\t') {
            if (i > start && !token(field.substr(start, i - start))) return false;
            start = i + 1;
        }
    }
    return true;
}

void insert(std::set<std::string, std::less<>>& labels, std::string_view label) {
    if (labels.find(label) == labels.end()) labels.emplace(label);
}

}  // namespace

bool plain_travatar_source(std::string_view line, std::string_view& src) {
    line = records::strip(line);
    std::string_view fields[4];
    std::size_t start = 0;
    for (std::string_view& field : fields) {
        const std::size_t found = line.find("|||", start);
        if (found == std::string_view::npos) return false;  // fewer than five fields
        field = line.substr(start, found - start);
        start = found + 3;
    }
    // The exponent keys (longer than three characters) hold e raised to
    // their value: keep that well inside the range of a double.
    const bool features_ok = plain_tokens(fields[2], [](std::string_view token) {
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos || token.find('=', equals + 1) != std::string_view::npos) return false;
        return plain_number(token.substr(equals + 1), equals > 3 ? 700.0 : 1e300);
    });
    if (!features_ok) return false;
    // Counts are stored as 32-bit floats.
    if (!plain_tokens(fields[3], [](std::string_view token) { return plain_number(token, 1e38); })) return false;
    src = records::strip(fields[0]);
    return true;
}

void GlueLabels::add_source(std::string_view src) {
    symbols_.clear();
    records::split_blank(src, symbols_);
    const std::size_t n = symbols_.size();
    if (n == 3) {
        if (!symbols_[0].empty() && symbols_[0][0] == '"' && symbols_[1] == "@") insert(pos_tags_, symbols_[2]);
    } else if (n >= 4) {
        if (symbols_[n - 2] == "@") insert(tags_, symbols_[n - 1]);
    }
}

void GlueLabels::write(std::string& out) const {
    std::set<std::string, std::less<>> labels = tags_;
    labels.emplace("X");
    for (const std::string& label : labels) {
        if (label == "S") continue;
        out += "x0:" + label + " @ S ||| x0:" + label + " @ S ||| glue=1\n";
    }
    for (const std::string& tag : pos_tags_) {
        if (tag == "X") continue;
        out += "x0:X @ " + tag + " ||| x0:X @ " + tag + " ||| glue=1 unk=1\n";
    }
    out += "x0:X x1:X @ X ||| x0:X x1:X @ X ||| glue=1 unk=1\n";
}

}  // namespace vak::rule_tools

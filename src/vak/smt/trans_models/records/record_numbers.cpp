/*
 * Converts rule-table number text to doubles by float-literal rules, classes values as integral or
 * not, and writes numbers back in fixed or scientific form. parse_float first tries a copy-free
 * plain-decimal path. Text with a non-ASCII byte goes to the process-wide fallback installed by
 * set_float_fallback; any other text is checked against the grammar (signs, inf/nan, underscores
 * between digits, exponent) before from_chars. get_number and to_number round ties to even and
 * mark a value integral by a margin. e_raised and natural_log map feature values to and from their
 * stored form, and round_digits and the append functions produce the written text.
 */
#include "vak/smt/trans_models/records/record_numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>


namespace vak::records {

namespace {

// One instance serves every call in the process. It stays empty until set_float_fallback installs
// a parser; after that, parse_float reads it for any text holding a byte of 0x80 or above.
FloatFallback g_fallback;

// Space, tab, newline, vertical tab, form feed and carriage return.
inline bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Compares the whole text, ignoring ASCII case, with a lowercase word: "INF" matches "inf", but
// "infx" and "in" do not.
inline bool lower_equals(std::string_view text, const char* word) {
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return i == text.size();
}

// Copies a digit run with single underscores between digits into `out`;
// returns the bytes used, 0 when there is no digit or an underscore is misplaced.
std::size_t take_digits(std::string_view text, std::size_t pos, std::string& out, bool& bad) {
    const std::size_t start = pos;
    bool last_digit = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            out.push_back(c);
            last_digit = true;
        } else if (c == '_') {
            // An underscore needs a digit before it and a digit right after it. "1_000" copies
            // "1000" and returns 5, while "1__0", "1_" and "_1" set `bad`.
            if (!last_digit || pos + 1 >= text.size() || text[pos + 1] < '0' || text[pos + 1] > '9') {
                bad = true;
                return 0;
            }
            last_digit = false;
        } else {
            break;
        }
        ++pos;
    }
    // Zero with `bad` still false means there is no digit at `pos`, which the caller treats as an
    // empty part.
    return pos - start;
}

// The common plain decimal ("0.714286", "45.0", "-1.56437", "3") read
// exactly without a copy: at most 15 significant digits and a power of ten
// that a double holds exactly make one correctly rounded operation.
bool fast_decimal(std::string_view body, bool negative, double& out) {
    // Powers up to 1e22 are exact doubles, which caps the fraction digits checked below.
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction_digits = 0;
    bool seen_point = false;
    bool any_digit = false;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            any_digit = true;
            // Leading zeros are not counted, so "0.000123" uses 3 of the 15 digits. Trailing zeros
            // are counted: "45.0" gives mantissa 450 over 10^1.
            if (mantissa != 0 || c != '0') {
                if (++digits > 15) return false;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (seen_point) ++fraction_digits;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            return false;
        }
    }
    // Text rejected here (no digit, too many digits or places, an exponent, an underscore or a
    // second point) falls through to the general path rather than failing.
    if (!any_digit || fraction_digits > 22) return false;
    // The mantissa, below 10^15, and the power are both exact, so this single division is
    // correctly rounded: "0.714286" is 714286 / 1e6.
    const double value = static_cast<double>(mantissa) / kPowers[fraction_digits];
    out = negative ? -value : value;
    return true;
}

}  // namespace

// Replaces the process-wide fallback; every later parse_float call uses it.
void set_float_fallback(const FloatFallback& fallback) { g_fallback = fallback; }

NumberError parse_float(std::string_view text, double& out) {
    // The common plain decimal first, straight from the text.
    if (!text.empty()) {
        // This first attempt does not strip whitespace: " 3" fails here and is retried after
        // stripping below.
        const bool negative = text[0] == '-';
        const std::size_t skip = (negative || text[0] == '+') ? 1 : 0;
        if (text.size() > skip && fast_decimal(text.substr(skip), negative, out)) return NumberError::kNone;
    }
    for (char c : text) {
        // Any non-ASCII byte sends the whole text to the fallback, and without a fallback such
        // text is never a number. The fallback's not_float flag separates a plain non-number from
        // an interpreter error, which becomes kInterpreter.
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (g_fallback.parse == nullptr) return NumberError::kNotFloat;
            bool not_float = false;
            if (g_fallback.parse(text, out, not_float)) return NumberError::kNone;
            return not_float ? NumberError::kNotFloat : NumberError::kInterpreter;
        }
    }
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && ascii_space(text[begin])) ++begin;
    while (end > begin && ascii_space(text[end - 1])) --end;
    std::string_view body = text.substr(begin, end - begin);
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return NumberError::kNotFloat;
    // Only an exact, case-insensitive "inf", "infinity" or "nan" after the sign is accepted, and
    // "-nan" yields a NaN with the sign bit set.
    if (body[0] == 'i' || body[0] == 'I' || body[0] == 'n' || body[0] == 'N') {
        if (lower_equals(body, "inf") || lower_equals(body, "infinity")) {
            out = negative ? -HUGE_VAL : HUGE_VAL;
            return NumberError::kNone;
        }
        if (lower_equals(body, "nan")) {
            out = negative ? -std::nan("") : std::nan("");
            return NumberError::kNone;
        }
        return NumberError::kNotFloat;
    }
    if (fast_decimal(body, negative, out)) return NumberError::kNone;
    // digits [. [digits]] [e [sign] digits]  |  . digits [e [sign] digits]
    std::string clean;
    // clean receives the text without underscores, so "1_000.5e-3" becomes "1000.5e-3", which
    // from_chars reads as 1.0005.
    clean.reserve(body.size() + 1);
    bool bad = false;
    std::size_t pos = 0;
    const std::size_t whole = take_digits(body, pos, clean, bad);
    if (bad) return NumberError::kNotFloat;
    pos += whole;
    std::size_t fraction = 0;
    if (pos < body.size() && body[pos] == '.') {
        clean.push_back('.');
        ++pos;
        fraction = take_digits(body, pos, clean, bad);
        if (bad) return NumberError::kNotFloat;
        pos += fraction;
    }
    // A point with no digit on either side, as in "." or ".e5", is not a number; "5." and ".5"
    // are.
    if (whole == 0 && fraction == 0) return NumberError::kNotFloat;
    if (pos < body.size() && (body[pos] == 'e' || body[pos] == 'E')) {
        clean.push_back('e');
        ++pos;
        if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) clean.push_back(body[pos++]);
        const std::size_t exponent = take_digits(body, pos, clean, bad);
        // An exponent marker needs at least one digit after its optional sign, so "1e" and "1e+"
        // fail.
        if (bad || exponent == 0) return NumberError::kNotFloat;
        pos += exponent;
    }
    // Anything left over, as in "1.2.3" or "12abc", makes the whole text invalid.
    if (pos != body.size()) return NumberError::kNotFloat;
    double value = 0.0;
    const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        value = std::strtod(clean.c_str(), nullptr);  // inf on overflow, 0 on underflow, like float()
    } else if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) {
        return NumberError::kNotFloat;
    }
    out = negative ? -value : value;
    return NumberError::kNone;
}

// Rounds half to even: 1.5 and 2.5 give 2, 3.5 gives 4, and -2.5 (floor -3, fraction 0.5, odd
// floor) gives -2.
double nearest_integer(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every finite double
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

namespace {

NumberError integer_check(double value) {
    if (std::isnan(value)) return NumberError::kNanToInteger;
    if (std::isinf(value)) return NumberError::kInfinityToInteger;
    return NumberError::kNone;
}

}  // namespace

// NaN and infinity are errors. With a positive margin, a value strictly closer than the margin to
// its nearest integer is integral and snapped to it. With margin 0 only an exact whole number is
// integral, so 3.0 is and 3.0000001 is not.
NumberError get_number(double value, double margin, Number& out) {
    if (NumberError error = integer_check(value); error != NumberError::kNone) return error;
    const double n = nearest_integer(value);
    const bool integral = margin > 0 ? std::fabs(n - value) < margin : value == n;
    out.integral = integral;
    out.value = integral ? n : value;
    return NumberError::kNone;
}

// "7" and "7.0" both come out as the integral value 7.
NumberError get_number(std::string_view text, Number& out) {
    double value = 0.0;
    if (NumberError error = parse_float(text, value); error != NumberError::kNone) return error;
    return get_number(value, 0.0, out);
}

NumberError to_number(double value, float margin, Number& out) {
    if (NumberError error = integer_check(value); error != NumberError::kNone) {
        // toNumber tests infinity before NaN; both cannot hold at once.
        return error;
    }
    const double n = nearest_integer(value);
    // The test is inclusive, so margin 0 still accepts an exact whole number, and margin 0.5
    // accepts every finite value.
    const bool integral = std::fabs(value - n) <= static_cast<double>(margin);
    out.integral = integral;
    out.value = integral ? n : value;
    return NumberError::kNone;
}

NumberError e_raised(double exponent, double& out) {
    // float.__pow__ of math.e: the C library's pow, an overflow to infinity
    // raising and an underflow giving 0.
    constexpr double kE = 2.718281828459045;
    // e^0 is exactly 1 without calling pow. NaN passes through, +inf gives inf and -inf gives 0.
    if (exponent == 0.0) {
        out = 1.0;
        return NumberError::kNone;
    }
    if (std::isnan(exponent)) {
        out = exponent;
        return NumberError::kNone;
    }
    if (std::isinf(exponent)) {
        out = exponent > 0 ? HUGE_VAL : 0.0;
        return NumberError::kNone;
    }
    const double result = std::pow(kE, exponent);
    // A finite exponent whose power overflows, such as 710, is an error; a large negative exponent
    // underflows to 0 and succeeds.
    if (std::isinf(result)) return NumberError::kPowerOverflow;
    out = result;
    return NumberError::kNone;
}

bool natural_log(double value, double& out) {
    if (std::isnan(value)) {
        out = value;
        return true;
    }
    // Zero, negative values and -inf have no logarithm, so the call returns false and leaves `out`
    // untouched; +inf gives +inf.
    if (!(value > 0.0)) return false;
    out = std::log(value);
    return true;
}

double round_digits(double value, int digits) {
    if (!std::isfinite(value) || value == 0.0) return value;
    // Keeping |scaled| below 4e15 makes every nearby integer k exact and the tie test meaningful.
    if (digits == 6 && std::fabs(value) < 4.0e9) {
        // x * 1e6 is within half an ulp of the exact product; away from a
        // tie the nearest integer k is the exact decimal rounding, and k / 1e6
        // (both exact doubles) is correctly rounded by the division.
        const double scaled = value * 1e6;
        const double k = std::nearbyint(scaled);
        const double distance = std::fabs(std::fabs(scaled - k) - 0.5);
        // Within about four ulps of a .5 tie, the product's error could flip the result, so a
        // value like 0.1234565 takes the exact path below.
        if (distance > 4.0 * std::fabs(scaled) * 2.220446049250313e-16) {
            const double rounded = k / 1e6;
            return rounded == 0.0 ? std::copysign(0.0, value) : rounded;
        }
    }
    char buf[400];
    // Fixed formatting with `digits` places rounds the exact binary value, as printf's %.*f does.
    // 400 bytes hold the roughly 309 integer digits of the largest double plus the places, and if
    // formatting fails the value is returned unrounded.
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) return value;
    double rounded = 0.0;
    std::from_chars(buf, result.ptr, rounded);
    // from_chars drops the sign of a zero result; round(-1e-9, 6) is -0.0.
    if (rounded == 0.0 && std::signbit(value)) rounded = -0.0;
    return rounded;
}

void append_float(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // Most values in tables are decimals of up to six places. When the value
    // is the double nearest to k / 10^6, those digits (trailing zeros
    // dropped) are its shortest round-trip text: any shorter text is another
    // multiple of 10^-6, and below 10^9 two of those never share a double.
    // From 10^-4 on, repr() writes such a value in fixed form.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e9) {
        const double units = std::nearbyint(magnitude * 1e6);
        if (units / 1e6 == magnitude) {
            // 45.0 gives units 45000000, whole 45 and fraction 0, written "45.0". 1.25 gives
            // fraction 250000, trimmed to "25" and written "1.25".
            auto fraction = static_cast<std::uint64_t>(units);
            const std::uint64_t whole = fraction / 1000000;
            fraction %= 1000000;
            char text[32];
            char* o = text;
            if (value < 0) *o++ = '-';
            o = std::to_chars(o, text + sizeof text, whole).ptr;
            *o++ = '.';
            if (fraction == 0) {
                *o++ = '0';
            } else {
                char places[6];
                for (int i = 5; i >= 0; --i) {
                    places[i] = static_cast<char>('0' + fraction % 10);
                    fraction /= 10;
                }
                int count = 6;
                while (places[count - 1] == '0') --count;
                for (int i = 0; i < count; ++i) *o++ = places[i];
            }
            out.append(text, static_cast<std::size_t>(o - text));
            return;
        }
    }
    // Shortest round-trip digits in scientific form ("-1.2345e-05"), laid
    // out as repr() does: fixed for exponents -4 to 15, scientific otherwise.
    char sci[40];
    // Without a precision, to_chars gives the shortest round-trip digits (at most 17) as
    // d.ddde±XX, which the code below takes apart.
    const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char* p = sci;
    const char* end = result.ptr;
    char text[48];
    char* o = text;
    if (*p == '-') *o++ = *p++;
    char digits[20];
    int ndigits = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') digits[ndigits++] = *p;
        ++p;
    }
    ++p;  // 'e'
    const bool negative_exponent = *p == '-';
    ++p;  // sign
    int exponent = 0;
    while (p < end) exponent = exponent * 10 + (*p++ - '0');
    if (negative_exponent) exponent = -exponent;
    // 1.2345e-05 (exponent -5) stays scientific, while 0.00012345678901 (exponent -4) becomes "0."
    // plus three zeros plus the digits. 123456789012.5 places its point after the twelfth of 13
    // digits, and 1e15 pads to "1000000000000000.0". -0.0 arrives here with exponent 0 and is
    // written "-0.0".
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
            for (int i = 0; i < ndigits; ++i) *o++ = digits[i];
        } else if (ndigits > exponent + 1) {
            for (int i = 0; i <= exponent; ++i) *o++ = digits[i];
            *o++ = '.';
            for (int i = exponent + 1; i < ndigits; ++i) *o++ = digits[i];
        } else {
            for (int i = 0; i < ndigits; ++i) *o++ = digits[i];
            for (int i = ndigits; i <= exponent; ++i) *o++ = '0';
            *o++ = '.';
            *o++ = '0';
        }
    } else {
        *o++ = digits[0];
        if (ndigits > 1) {
            *o++ = '.';
            for (int i = 1; i < ndigits; ++i) *o++ = digits[i];
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent gets at least two digits, and a third only when needed: 1e16 is "1e+16" and
        // 1e-300 is "1e-300".
        if (magnitude >= 100) *o++ = static_cast<char>('0' + magnitude / 100);
        *o++ = static_cast<char>('0' + magnitude / 10 % 10);
        *o++ = static_cast<char>('0' + magnitude % 10);
    }
    out.append(text, static_cast<std::size_t>(o - text));
}

void append_integral(std::string& out, double value) {
    // Both zeros print as "0".
    if (value == 0.0) {
        out.push_back('0');
        return;
    }
    // Below 9.2e18 an integral double fits int64 exactly. Larger values are printed in full by
    // fixed formatting with no places, so 1e19 prints as 10000000000000000000.
    if (std::fabs(value) < 9.2e18) {
        char buf[24];
        auto result = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(value));
        out.append(buf, static_cast<std::size_t>(result.ptr - buf));
        return;
    }
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    out.append(buf, static_cast<std::size_t>(result.ptr - buf));
}

// Integral numbers print without a point ("3"), others through append_float ("3.5").
void append_number(std::string& out, const Number& number) {
    if (number.integral) {
        append_integral(out, number.value);
    } else {
        append_float(out, number.value);
    }
}

// A NaN or infinite count returns the error and appends nothing; otherwise the count is widened,
// classed by the margin and written.
NumberError append_count(std::string& out, float count, float margin) {
    Number number;
    if (NumberError error = to_number(static_cast<double>(count), margin, number); error != NumberError::kNone) {
        return error;
    }
    append_number(out, number);
    return NumberError::kNone;
}

bool parse_int64(std::string_view text, std::int64_t& out) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && ascii_space(text[begin])) ++begin;
    while (end > begin && ascii_space(text[end - 1])) --end;
    std::string_view body = text.substr(begin, end - begin);
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return false;
    std::uint64_t value = 0;
    bool last_digit = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c >= '0' && c <= '9') {
            // The bound keeps value*10+9 within int64, so the largest magnitude accepted is
            // 9223372036854775799. Longer input returns false, and read_point then treats an
            // all-digit piece as kIntFallback.
            if (value > (UINT64_C(0x7FFFFFFFFFFFFFFF) - 9) / 10) return false;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            last_digit = true;
        } else if (c == '_' && last_digit && i + 1 < body.size()) {
            last_digit = false;
        } else {
            return false;
        }
    }
    if (!last_digit) return false;
    // Here value is at most 9223372036854775799, so the cast and the negation both stay in range.
    out = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return true;
}

}  // namespace vak::records

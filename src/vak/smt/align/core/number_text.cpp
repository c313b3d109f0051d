#include "vak/smt/align/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace vak::align::text {

namespace {

bool append_special(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";  // the interpreter never prints a sign for nan
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

}  // namespace

void append_repr(std::string& out, double value) {
    if (append_special(out, value)) return;
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e-05"; the
    // interpreter's repr picks fixed or scientific layout from the exponent.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const std::size_t e_pos = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_pos);
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    std::string digits;
    digits.reserve(20);
    for (char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }
    if (negative) out.push_back('-');
    const int ndigits = static_cast<int>(digits.size());
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (ndigits > exponent + 1) {
            out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
        } else {
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - ndigits), '0');
            out += ".0";
        }
        return;
    }
    out.push_back(digits[0]);
    if (ndigits > 1) {
        out.push_back('.');
        out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    append_int(out, magnitude);
}

std::string repr(double value) {
    std::string out;
    append_repr(out, value);
    return out;
}

namespace {

// Exact fixed-point text for the common case: |value| * 10^digits computed
// as an integer from the binary mantissa and exponent, rounded half to even
// on the exact remainder. Returns false when the value does not fit.
bool append_fixed_exact(std::string& out, double value, int digits) {
    if (digits > 9) return false;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent);  // value = mantissa * 2^exponent
    // 53-bit integer mantissa m with |value| = m * 2^(exponent - 53).
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int shift = 53 - exponent;  // |value| = m / 2^shift
    std::uint64_t scale = 1;
    for (int d = 0; d < digits; ++d) scale *= 10;
    unsigned __int128 scaled = static_cast<unsigned __int128>(m) * scale;  // < 2^84
    std::uint64_t whole = 0;
    if (shift <= 0) {
        if (shift < -40) return false;
        const unsigned __int128 big = scaled << -shift;
        if (big >> 64) return false;
        whole = static_cast<std::uint64_t>(big);
    } else if (shift >= 120) {
        whole = 0;  // far below half a unit of the last digit
    } else {
        const unsigned __int128 one = 1;
        const unsigned __int128 quotient = scaled >> shift;
        const unsigned __int128 remainder = scaled & ((one << shift) - 1);
        const unsigned __int128 half = one << (shift - 1);
        if (quotient >> 63) return false;
        whole = static_cast<std::uint64_t>(quotient);
        if (remainder > half || (remainder == half && (whole & 1))) ++whole;
    }
    if (std::signbit(value)) out.push_back('-');
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, whole);
    std::size_t len = static_cast<std::size_t>(result.ptr - buf);
    const auto d = static_cast<std::size_t>(digits);
    if (len <= d) {
        out.push_back('0');
        if (digits > 0) {
            out.push_back('.');
            out.append(d - len, '0');
            out.append(buf, len);
        }
        return true;
    }
    out.append(buf, len - d);
    if (digits > 0) {
        out.push_back('.');
        out.append(buf + (len - d), d);
    }
    return true;
}

}  // namespace

void append_fixed(std::string& out, double value, int digits) {
    if (append_special(out, value)) return;
    if (append_fixed_exact(out, value, digits)) return;
    // to_chars with a precision rounds the exact binary value correctly, as
    // the interpreter's own formatting does.
    char buf[128];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    if (result.ec == std::errc()) {
        out.append(buf, static_cast<std::size_t>(result.ptr - buf));
        return;
    }
    std::string big(400, '\0');
    result = std::to_chars(big.data(), big.data() + big.size(), value, std::chars_format::fixed, digits);
    out.append(big.data(), static_cast<std::size_t>(result.ptr - big.data()));
}

void append_int(std::string& out, std::int64_t value) {
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(result.ptr - buf));
}

}  // namespace vak::align::text

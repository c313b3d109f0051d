// Number text exactly as the interpreter writes it, for the alignment output
// files (entropies, probabilities, counts) produced in C++ loops.
//
// Plain C++: no Python headers.
#pragma once

#include <cstdint>
#include <string>

namespace vak::align::text {

// repr() of a double: the shortest digits that read back as the same value,
// fixed notation with at least one digit after the point for 1e-4 <= |v| < 1e16,
// scientific ("1e-05", "2.5e+16") otherwise; "inf", "-inf", "nan".
void append_repr(std::string& out, double value);
std::string repr(double value);

// format(value, ".<digits>f"): correctly rounded fixed point; "inf", "-inf"
// and "nan" for values that are not finite (never "-nan").
void append_fixed(std::string& out, double value, int digits);

// A decimal integer.
void append_int(std::string& out, std::int64_t value);

}  // namespace vak::align::text

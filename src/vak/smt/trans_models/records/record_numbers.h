// Numbers of rule-table lines as the interpreter reads, computes and prints
// them, without Python.
//
// A Number is what the records' number readers return: an interpreter
// integer when the value is integral (within a margin), else a float. Every
// such integer comes from a double, so the double holds it exactly and
// `integral` only says how it prints ("3" rather than "3.0").
//
// Errors are reported through NumberError; the binding raises the
// interpreter's exception with the interpreter's message for each kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/export.h"

namespace vak::records {

struct Number {
    double value = 0.0;
    bool integral = false;
};

enum class NumberError {
    kNone,
    kNotFloat,           // ValueError: could not convert string to float: '<text>'
    kNanToInteger,       // ValueError: cannot convert float NaN to integer
    kInfinityToInteger,  // OverflowError: cannot convert float infinity to integer
    kPowerOverflow,      // OverflowError: (34, 'Numerical result out of range')
    kInterpreter,        // the float fallback failed; its error is already raised
};

// Reading text as the interpreter's float() does. Text outside ASCII (the
// interpreter also reads non-ASCII digits and white space) goes to the
// fallback when one is installed (the binding installs float() itself);
// without one it is no number.
struct FloatFallback {
    // Returns false with the error already raised (kInterpreter) or, when
    // `not_float` is set, for text that is no number.
    bool (*parse)(std::string_view text, double& out, bool& not_float) = nullptr;
};
VAK_CORE_API void set_float_fallback(const FloatFallback& fallback);

// float(text): optional ASCII white space around, a sign, digits with single
// underscores between them, a fraction and an exponent, or inf, infinity and
// nan in any letter case. kNotFloat for anything else.
VAK_CORE_API NumberError parse_float(std::string_view text, double& out);

// The integer nearest to a finite value, halves to the even neighbour.
VAK_CORE_API double nearest_integer(double value);

// getNumber(x, margin) with a numeric margin: the integer when |n - x| <
// margin (margin > 0) or x == n (margin <= 0), else the float.
VAK_CORE_API NumberError get_number(double value, double margin, Number& out);
// getNumber(text) with the default margin 0.
VAK_CORE_API NumberError get_number(std::string_view text, Number& out);

// numbers.toNumber(x, margin): the integer when |x - n| <= margin (the
// margin held as a 32-bit float), else the float.
VAK_CORE_API NumberError to_number(double value, float margin, Number& out);

// math.e ** x (pow of the double e, not exp): glue=2 reads as 7.3890560989306495.
VAK_CORE_API NumberError e_raised(double exponent, double& out);

// math.log(x) of a float or integer value: false where it raises
// ValueError (x <= 0, -0.0 included); nan gives nan, inf gives inf.
VAK_CORE_API bool natural_log(double value, double& out);

// round(x, digits) of a float: the exact decimal value rounded to `digits`
// places, halves to even, read back as the nearest double; values that are
// not finite come back unchanged.
VAK_CORE_API double round_digits(double value, int digits);

// Text of numbers as the interpreter prints them.
//   repr(float): shortest text that reads back as the same double ("1.0",
//   "1e-06", "2.5e+16", "inf", "nan");
//   str(int) of an integral double (-0.0 prints "0");
//   a Number: as its integer or its float.
VAK_CORE_API void append_float(std::string& out, double value);
VAK_CORE_API void append_integral(std::string& out, double value);
VAK_CORE_API void append_number(std::string& out, const Number& number);

// A count read back from its 32-bit field and printed by toNumber(x, margin):
// CoOccurrence.to_str's text of one count. Errors as to_number.
VAK_CORE_API NumberError append_count(std::string& out, float count, float margin);

// int(text) of an alignment position: ASCII white space around, a sign,
// digits with single underscores between them. False for anything else, or
// when the value needs more than 64 bits or non-ASCII reading (the binding
// asks the interpreter then).
VAK_CORE_API bool parse_int64(std::string_view text, std::int64_t& out);

}  // namespace vak::records

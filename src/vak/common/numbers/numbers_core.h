// Number conversions of vak.common.numbers, without Python: rounding to the
// nearest integer within a margin, and non-negative integers to and from
// their fixed-length unsigned byte form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vak::numbers {

// The integer nearest to a finite `value`, a half going to the even neighbour.
double nearest_integer(double value);

// True when |value - integer| <= margin, the margin being the 32-bit value
// widened to double precision (1.1 is whole within the margin 0.1 this way).
bool within_margin(double value, double integer, float margin);

enum class ByteOrder { kBig, kLittle };

// Errors in the interpreter's own words for the same conditions.
struct NegativeToUnsignedError : std::overflow_error {
    NegativeToUnsignedError() : std::overflow_error("can't convert negative int to unsigned") {}
};
struct IntTooBigError : std::overflow_error {
    IntTooBigError() : std::overflow_error("int too big to convert") {}
};
struct NegativeLengthError : std::invalid_argument {
    NegativeLengthError() : std::invalid_argument("length argument must be non-negative") {}
};
struct Int64RangeError : std::overflow_error {
    Int64RangeError() : std::overflow_error("value too large to convert to int64_t") {}
};

// Exactly `length` bytes of `n`, zero-padded on the most significant side.
std::string int_to_bytes(int64_t n, int32_t length, ByteOrder order);

// The unsigned integer held in `size` bytes; Int64RangeError when it is
// 2**63 or more. No bytes give 0.
int64_t int_from_bytes(const unsigned char* data, size_t size, ByteOrder order);

}  // namespace vak::numbers

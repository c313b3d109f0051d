/*
 * Rounds a double half-to-even, tests whether it lies within a float margin of an integer, and
 * converts non-negative 64-bit integers to and from fixed-length unsigned byte strings in either
 * byte order. Each failure is thrown as one of the header's exception types, for the caller to
 * translate.
 */
#include "vak/common/numbers/numbers_core.h"

#include <cmath>

namespace vak::numbers {

double nearest_integer(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every finite double
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    // Exactly halfway keeps an even floor and otherwise adds one: 2.5 gives 2.0, 3.5 gives 4.0,
    // and -2.5 (floor -3, fmod -1.0) gives -2.0.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

bool within_margin(double value, double integer, float margin) {
    return std::fabs(value - integer) <= static_cast<double>(margin);
}

std::string int_to_bytes(int64_t n, int32_t length, ByteOrder order) {
    if (length < 0) throw NegativeLengthError();
    if (n < 0) throw NegativeToUnsignedError();
    std::string bytes(static_cast<size_t>(length), '\0');
    auto remaining = static_cast<uint64_t>(n);
    // The loop stops once all bits are placed, and the remaining bytes stay zero. For example, 258
    // with length 3 in big order fills index 2 with 0x02, then index 1 with 0x01, giving 00 01 02.
    for (int32_t i = 0; i < length && remaining != 0; ++i) {
        const size_t index = order == ByteOrder::kBig ? static_cast<size_t>(length - 1 - i) : static_cast<size_t>(i);
        bytes[index] = static_cast<char>(remaining & 0xFFu);
        remaining >>= 8;
    }
    // Bits left over mean n needs more than length bytes. n 0 with length 0 gives an empty string.
    if (remaining != 0) throw IntTooBigError();
    return bytes;
}

int64_t int_from_bytes(const unsigned char* data, size_t size, ByteOrder order) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = order == ByteOrder::kBig ? data[i] : data[size - 1 - i];
        // Leading zero bytes keep the value 0; a value above 2**55 - 1 would
        // reach 2**63 once shifted by another byte.
        if (value > (UINT64_C(0x7FFFFFFFFFFFFFFF) >> 8)) throw Int64RangeError();
        value = (value << 8) | byte;
    }
    return static_cast<int64_t>(value);
}

}  // namespace vak::numbers

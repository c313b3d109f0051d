/*
 * Provides the generator step, bit drawing, bounded draws and the list shuffle over an MtState
 * that the caller fills beforehand and reads back afterwards. genrand_uint32 regenerates all 624
 * words in one pass once index reaches 624, then tempers and returns one word. getrandbits takes
 * the top bits of one word, or joins two words. randbelow retries until a draw falls below n.
 * shuffle uses randbelow from the last element down.
 */
#include "vak/commands/shuffle_split/mt_shuffle.h"

#include <utility>

namespace vak::shuffle_split {

namespace {
constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfU;
constexpr uint32_t kUpperMask = 0x80000000U;
constexpr uint32_t kLowerMask = 0x7fffffffU;

int bit_length(uint64_t n) {
    int bits = 0;
    while (n != 0) {
        ++bits;
        n >>= 1;
    }
    return bits;
}
}  // namespace

uint32_t genrand_uint32(MtState& state) {
    auto& mt = state.mt;
    // An index of 624, the default of a fresh MtState, forces a full regeneration before the first
    // word is handed out.
    if (state.index >= static_cast<uint32_t>(kN)) {
        static const uint32_t mag01[2] = {0x0U, kMatrixA};
        int kk = 0;
        uint32_t y;
        for (; kk < kN - kM; ++kk) {
            y = (mt[kk] & kUpperMask) | (mt[kk + 1] & kLowerMask);
            mt[kk] = mt[kk + kM] ^ (y >> 1) ^ mag01[y & 0x1U];
        }
        // From here kk + kM would pass the end of the array, so the partner index wraps by
        // subtracting kN.
        for (; kk < kN - 1; ++kk) {
            y = (mt[kk] & kUpperMask) | (mt[kk + 1] & kLowerMask);
            mt[kk] = mt[kk + (kM - kN)] ^ (y >> 1) ^ mag01[y & 0x1U];
        }
        y = (mt[kN - 1] & kUpperMask) | (mt[0] & kLowerMask);
        mt[kN - 1] = mt[kM - 1] ^ (y >> 1) ^ mag01[y & 0x1U];
        state.index = 0;
    }
    uint32_t y = mt[state.index++];
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= (y >> 18);
    return y;
}

uint64_t getrandbits(MtState& state, int k) {
    // For k = 5 the result is the word shifted right by 27, which keeps its top 5 bits.
    if (k <= 32) return genrand_uint32(state) >> (32 - k);
    // Words are drawn least significant first; the last one keeps its top bits.
    const uint64_t low = genrand_uint32(state);
    const uint64_t high = genrand_uint32(state) >> (64 - k);
    return (high << 32) | low;
}

uint64_t randbelow(MtState& state, uint64_t n) {
    // With n = 5, k is 3: draws of 5, 6 or 7 are thrown away and drawn again, so each value below
    // n is equally likely.
    const int k = bit_length(n);
    uint64_t r = getrandbits(state, k);
    while (r >= n) r = getrandbits(state, k);
    return r;
}

void shuffle(MtState& state, std::vector<int64_t>& items) {
    // i counts down from size-1 to 1, so an empty or one-element list draws nothing and keeps the
    // generator unchanged.
    for (std::size_t i = items.size(); i-- > 1;) {
        const std::size_t j = static_cast<std::size_t>(randbelow(state, static_cast<uint64_t>(i) + 1));
        std::swap(items[i], items[j]);
    }
}

}  // namespace vak::shuffle_split

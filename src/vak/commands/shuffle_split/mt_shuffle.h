// The interpreter's `random.shuffle`, run on the state of its Mersenne
// Twister as `random.getstate()` gives it, so that shuffling a long list of
// positions costs no Python call per element. The state comes from and goes
// back to the process-wide generator (the binding does getstate/setstate):
// the permutation and the generator's state afterwards are exactly those of
// `random.shuffle` on the same list. Plain C++, no Python headers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vak::shuffle_split {

// MT19937 as the interpreter's `_random.Random` keeps it: 624 words and the
// index of the next word to use (624 means "regenerate first").
struct MtState {
    std::array<uint32_t, 624> mt{};
    uint32_t index = 624;
};

uint32_t genrand_uint32(MtState& state);

// `getrandbits(k)` for 1 <= k <= 64.
uint64_t getrandbits(MtState& state, int k);

// `_randbelow_with_getrandbits(n)` for 1 <= n < 2**64.
uint64_t randbelow(MtState& state, uint64_t n);

// `random.shuffle(x)`: for i from len-1 down to 1, swap x[i] with x[randbelow(i + 1)].
void shuffle(MtState& state, std::vector<int64_t>& items);

}  // namespace vak::shuffle_split

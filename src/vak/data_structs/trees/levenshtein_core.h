// Levenshtein distance between two sequences of symbols: the least number of
// single-symbol insertions, deletions and substitutions turning one into the
// other. Symbols are equal exactly when their values are equal, whatever the
// width of the two element types. Plain C++, no Python.
//
// The result is the value of the full dynamic-programming table; it is
// computed column by column with 64-bit words (Myers' bit-vector
// algorithm, in Hyyrö's form for the global distance), after dropping the
// common prefix and suffix, which never changes the distance.
//
// Memory: besides the two inputs, about 8 bytes per element of the shorter
// sequence (or 64 KB, whichever is more) and 50 per distinct symbol of it at
// most, never a table of positions by symbols (pattern_masks.h). The
// scratch goes back when the call ends, except small buffers (64 KB each at
// most) kept by the calling thread for its next call. Throws std::bad_alloc
// when memory runs out; nothing is left half-built for the next call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vak::trees {

// Instantiated for every pair of std::uint8_t, std::uint16_t, std::uint32_t.
template <class A, class B>
std::int64_t levenshtein(const A* first, std::size_t first_length, const B* second, std::size_t second_length);

// Makes the calling thread's scratch. Its first use on a thread registers its
// destructor with the C library, which allocates and ends the process when
// memory has run out: a module readies its loading thread when it loads.
void ready_thread_scratch();

}  // namespace vak::trees

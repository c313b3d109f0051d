#include "vak/data_structs/trees/levenshtein_core.h"

#include <algorithm>
#include <vector>

#include "vak/data_structs/trees/pattern_masks.h"

namespace vak::trees {

namespace {

// The calling thread's scratch. Reached through functions that are not
// inlined: with the object's thread-local address in view, the compiler
// recomputes that address inside the loops.
struct Scratch {
    PatternMasks masks;
    std::vector<std::uint64_t> columns;
};

[[gnu::noinline]] Scratch& thread_scratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

void ready_thread_scratch() { thread_scratch(); }

namespace {

// What a call keeps of its scratch for the next one on the same thread:
// small buffers save the allocations of short sequences, large ones go back.
constexpr std::size_t kKeptScratchBytes = 64 * 1024;

// Trims the scratch when the call ends, by return or by exception.
struct ScratchTrim {
    ~ScratchTrim() {
        Scratch& scratch = thread_scratch();
        scratch.masks.finish(kKeptScratchBytes);
        if (scratch.columns.capacity() * sizeof(std::uint64_t) > kKeptScratchBytes) {
            std::vector<std::uint64_t>().swap(scratch.columns);
        }
    }
};

// Distance with the pattern no longer than the text, both non-empty.
template <class P, class T>
std::int64_t bit_vector_distance(const P* pattern, std::size_t pattern_length, const T* text,
                                 std::size_t text_length) {
    Scratch& scratch = thread_scratch();
    PatternMasks& masks = scratch.masks;
    masks.build(pattern, pattern_length);
    const std::size_t words = masks.words();
    const std::uint64_t last_bit = std::uint64_t{1} << ((pattern_length - 1) % 64);
    std::int64_t score = static_cast<std::int64_t>(pattern_length);

    if (words == 1) {
        std::uint64_t vp = ~std::uint64_t{0};
        std::uint64_t vn = 0;
        for (std::size_t j = 0; j < text_length; ++j) {
            const std::uint64_t eq = masks.single_word(static_cast<std::uint32_t>(text[j]));
            const std::uint64_t d0 = (((eq & vp) + vp) ^ vp) | eq | vn;
            std::uint64_t hp = vn | ~(d0 | vp);
            const std::uint64_t hn = d0 & vp;
            score += (hp & last_bit) != 0;
            score -= (hn & last_bit) != 0;
            hp = (hp << 1) | 1;
            vp = (hn << 1) | ~(d0 | hp);
            vn = d0 & hp;
        }
        return score;
    }

    // Several words: the same operations on one long bit vector, with the
    // carries of the addition and of the shifts passed from word to word.
    std::vector<std::uint64_t>& columns = scratch.columns;
    columns.assign(2 * words, 0);
    std::uint64_t* vp = columns.data();
    std::uint64_t* vn = columns.data() + words;
    std::fill(vp, vp + words, ~std::uint64_t{0});
    for (std::size_t j = 0; j < text_length; ++j) {
        const std::uint64_t* eq_row = masks.column(static_cast<std::uint32_t>(text[j]));
        std::uint64_t add_carry = 0;
        std::uint64_t hp_carry = 1;  // the first row grows by one per column
        std::uint64_t hn_carry = 0;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t eq = eq_row[w];
            const std::uint64_t x = eq & vp[w];
            const std::uint64_t partial = x + vp[w];
            const std::uint64_t sum = partial + add_carry;
            add_carry = static_cast<std::uint64_t>(partial < x) | static_cast<std::uint64_t>(sum < partial);
            const std::uint64_t d0 = (sum ^ vp[w]) | eq | vn[w];
            std::uint64_t hp = vn[w] | ~(d0 | vp[w]);
            std::uint64_t hn = d0 & vp[w];
            if (w + 1 == words) {
                score += (hp & last_bit) != 0;
                score -= (hn & last_bit) != 0;
            }
            const std::uint64_t hp_out = hp >> 63;
            const std::uint64_t hn_out = hn >> 63;
            hp = (hp << 1) | hp_carry;
            hn = (hn << 1) | hn_carry;
            hp_carry = hp_out;
            hn_carry = hn_out;
            vp[w] = hn | ~(d0 | hp);
            vn[w] = d0 & hp;
        }
        masks.end_column();
    }
    return score;
}

}  // namespace

template <class A, class B>
std::int64_t levenshtein(const A* first, std::size_t first_length, const B* second, std::size_t second_length) {
    while (first_length > 0 && second_length > 0 &&
           static_cast<std::uint32_t>(first[0]) == static_cast<std::uint32_t>(second[0])) {
        ++first;
        ++second;
        --first_length;
        --second_length;
    }
    while (first_length > 0 && second_length > 0 &&
           static_cast<std::uint32_t>(first[first_length - 1]) ==
               static_cast<std::uint32_t>(second[second_length - 1])) {
        --first_length;
        --second_length;
    }
    if (first_length == 0) return static_cast<std::int64_t>(second_length);
    if (second_length == 0) return static_cast<std::int64_t>(first_length);
    const ScratchTrim trim_when_done;
    // The distance is symmetric; the shorter sequence is the bit vector.
    if (first_length <= second_length) return bit_vector_distance(first, first_length, second, second_length);
    return bit_vector_distance(second, second_length, first, first_length);
}

#define VAK_TREES_LEVENSHTEIN(A, B) \
    template std::int64_t levenshtein<A, B>(const A*, std::size_t, const B*, std::size_t);
VAK_TREES_LEVENSHTEIN(std::uint8_t, std::uint8_t)
VAK_TREES_LEVENSHTEIN(std::uint8_t, std::uint16_t)
VAK_TREES_LEVENSHTEIN(std::uint8_t, std::uint32_t)
VAK_TREES_LEVENSHTEIN(std::uint16_t, std::uint8_t)
VAK_TREES_LEVENSHTEIN(std::uint16_t, std::uint16_t)
VAK_TREES_LEVENSHTEIN(std::uint16_t, std::uint32_t)
VAK_TREES_LEVENSHTEIN(std::uint32_t, std::uint8_t)
VAK_TREES_LEVENSHTEIN(std::uint32_t, std::uint16_t)
VAK_TREES_LEVENSHTEIN(std::uint32_t, std::uint32_t)
#undef VAK_TREES_LEVENSHTEIN

}  // namespace vak::trees

#include "vak/data_structs/trees/levenshtein_core.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vak::trees {

namespace {

// Match masks of the pattern: for every symbol, one bit per pattern position
// holding that symbol, in `words` 64-bit words. Symbols below 256 are looked
// up directly, the others in a small open-addressing table.
class PatternMasks {
public:
    template <class P>
    void build(const P* pattern, std::size_t length) {
        words_ = (length + 63) / 64;
        direct_.assign(256 * words_, 0);
        std::size_t wide = 0;
        if constexpr (sizeof(P) > 1) {
            for (std::size_t k = 0; k < length; ++k) wide += pattern[k] >= 256;
        }
        capacity_ = 0;
        if (wide > 0) {
            capacity_ = 16;
            while (capacity_ < 2 * wide) capacity_ *= 2;
            keys_.assign(capacity_, kEmpty);
            wide_masks_.assign(capacity_ * words_, 0);
        }
        for (std::size_t k = 0; k < length; ++k) {
            const std::uint32_t symbol = static_cast<std::uint32_t>(pattern[k]);
            std::uint64_t* mask = symbol < 256 ? &direct_[symbol * words_] : insert(symbol);
            mask[k / 64] |= std::uint64_t{1} << (k % 64);
        }
    }

    // The masks of `symbol`, or null when the pattern does not hold it.
    const std::uint64_t* find(std::uint32_t symbol) const {
        if (symbol < 256) return &direct_[symbol * words_];
        if (capacity_ == 0) return nullptr;
        std::size_t slot = hash(symbol) & (capacity_ - 1);
        while (keys_[slot] != kEmpty) {
            if (keys_[slot] == symbol) return &wide_masks_[slot * words_];
            slot = (slot + 1) & (capacity_ - 1);
        }
        return nullptr;
    }

    std::size_t words() const { return words_; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    static std::size_t hash(std::uint32_t symbol) {
        return static_cast<std::size_t>((symbol * std::uint64_t{0x9E3779B97F4A7C15u}) >> 32);
    }

    std::uint64_t* insert(std::uint32_t symbol) {
        std::size_t slot = hash(symbol) & (capacity_ - 1);
        while (keys_[slot] != kEmpty && keys_[slot] != symbol) slot = (slot + 1) & (capacity_ - 1);
        keys_[slot] = symbol;
        return &wide_masks_[slot * words_];
    }

    std::size_t words_ = 0;
    std::size_t capacity_ = 0;
    std::vector<std::uint64_t> direct_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint64_t> wide_masks_;
};

thread_local PatternMasks scratch_masks;
thread_local std::vector<std::uint64_t> scratch_columns;

// Distance with the pattern no longer than the text, both non-empty.
template <class P, class T>
std::int64_t bit_vector_distance(const P* pattern, std::size_t pattern_length, const T* text,
                                 std::size_t text_length) {
    PatternMasks& masks = scratch_masks;
    masks.build(pattern, pattern_length);
    const std::size_t words = masks.words();
    const std::uint64_t last_bit = std::uint64_t{1} << ((pattern_length - 1) % 64);
    std::int64_t score = static_cast<std::int64_t>(pattern_length);

    if (words == 1) {
        std::uint64_t vp = ~std::uint64_t{0};
        std::uint64_t vn = 0;
        for (std::size_t j = 0; j < text_length; ++j) {
            const std::uint64_t* found = masks.find(static_cast<std::uint32_t>(text[j]));
            const std::uint64_t eq = found != nullptr ? found[0] : 0;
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
    std::vector<std::uint64_t>& columns = scratch_columns;
    columns.assign(2 * words, 0);
    std::uint64_t* vp = columns.data();
    std::uint64_t* vn = columns.data() + words;
    std::fill(vp, vp + words, ~std::uint64_t{0});
    for (std::size_t j = 0; j < text_length; ++j) {
        const std::uint64_t* found = masks.find(static_cast<std::uint32_t>(text[j]));
        std::uint64_t add_carry = 0;
        std::uint64_t hp_carry = 1;  // the first row grows by one per column
        std::uint64_t hn_carry = 0;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t eq = found != nullptr ? found[w] : 0;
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

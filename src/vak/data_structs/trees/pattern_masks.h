// Match masks of the bit-vector edit distance (levenshtein_core.cpp): for
// every symbol of the pattern, the set of pattern positions holding it, as a
// bit vector of `words()` 64-bit words. Plain C++, no Python.
//
// Memory follows the distinct symbols, not the positions. While all rows
// together stay small (kDenseBytes), every symbol gets a dense row of
// `words()` words. Beyond that only a symbol that occurs at least `words()`
// times (once per 64 positions on average) does; at most 64 symbols can, so
// the rows take at most 8 bytes per pattern position. A rarer symbol keeps
// the list of its positions: when the text reaches it, the list is spread
// into a zeroed row and wiped again after the column, which costs less than
// the column itself.
//
// Use: build(), then for every text symbol column() ... end_column() (or
// single_word() when words() == 1), then finish(). One object serves one
// call at a time. build() throws std::bad_alloc when memory runs out and
// leaves the object empty and usable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace vak::trees {

class PatternMasks {
public:
    PatternMasks() { std::fill(std::begin(byte_codes_), std::end(byte_codes_), kAbsent); }
    PatternMasks(const PatternMasks&) = delete;
    PatternMasks& operator=(const PatternMasks&) = delete;

    template <class P>
    void build(const P* pattern, std::size_t length) {
        try {
            words_ = (length + 63) / 64;
            // When even one row per position or per possible symbol fits
            // the budget, every symbol gets its row as it first appears.
            const std::size_t most_symbols = sizeof(P) == 1 ? std::min<std::size_t>(length, 256) : length;
            if (most_symbols * words_ * sizeof(std::uint64_t) <= kDenseBytes) {
                build_dense(pattern, length, most_symbols);
            } else {
                build_mixed(pattern, length);
            }
        } catch (...) {
            forget_all();
            throw;
        }
    }

    std::size_t words() const { return words_; }

    // The mask of `symbol` when the pattern fits one word (every symbol then
    // has a dense row).
    std::uint64_t single_word(std::uint32_t symbol) const {
        const std::int32_t code = code_of(symbol);
        return code >= 0 ? dense_[static_cast<std::size_t>(code)] : 0;
    }

    // The mask of `symbol` for one column; end_column() must follow before
    // the next call.
    const std::uint64_t* column(std::uint32_t symbol) {
        const std::int32_t code = code_of(symbol);
        if (code >= 0) return &dense_[static_cast<std::size_t>(code) * words_];
        if (code == kAbsent) return spread_row_.data();  // all zero between columns
        spread_ = &symbols_[static_cast<std::size_t>(kFirstListed - code)];
        const std::uint32_t* position = &positions_[spread_->offset];
        for (std::uint32_t c = 0; c < spread_->count; ++c) {
            spread_row_[position[c] / 64] |= std::uint64_t{1} << (position[c] % 64);
        }
        return spread_row_.data();
    }

    void end_column() {
        if (spread_ == nullptr) return;
        const std::uint32_t* position = &positions_[spread_->offset];
        for (std::uint32_t c = 0; c < spread_->count; ++c) spread_row_[position[c] / 64] = 0;
        spread_ = nullptr;
    }

    // Ends a call: resets the codes of its symbols and zeroes its rows, so
    // that the tables serve the next call without being cleared whole, and
    // gives back every buffer above `kept_bytes`.
    void finish(std::size_t kept_bytes) {
        if (dense_.capacity() * sizeof(std::uint64_t) <= kept_bytes) {
            std::fill_n(dense_.begin(), dense_rows_ * words_, 0);
        }
        dense_rows_ = 0;
        for (std::size_t id = 0; id < symbol_count_; ++id) {
            const Symbol& symbol = symbols_[id];
            if (symbol.value < 256) {
                byte_codes_[symbol.value] = kAbsent;
            } else {
                wide_slots_[symbol.slot] = WideSlot{kEmpty, kAbsent};
            }
        }
        symbol_count_ = 0;
        wide_count_ = 0;
        spread_ = nullptr;
        release_above(wide_slots_, kept_bytes);
        release_above(symbols_, kept_bytes);
        release_above(dense_, kept_bytes);
        release_above(positions_, kept_bytes);
        release_above(spread_row_, kept_bytes);
    }

private:
    // A symbol's code says where its mask is: a dense row (>= 0), nowhere
    // (kAbsent), or in the lists (kFirstListed - id). Symbols below 256 keep
    // their code in a direct table, the others in an open-addressing table
    // that grows with the distinct symbols.
    static constexpr std::int32_t kAbsent = -1;
    static constexpr std::int32_t kFirstListed = -2;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no symbol reaches it
    static constexpr std::size_t kDenseBytes = 64 * 1024;

    struct Symbol {
        std::uint32_t value;
        std::uint32_t count;
        std::uint32_t offset;  // start of its positions when listed
        std::uint32_t slot;    // its slot in wide_slots_ (value >= 256)
    };
    struct WideSlot {
        std::uint32_t symbol;
        std::int32_t code;
    };

    // Every symbol gets a row as it first appears: row number = id. The
    // rows are zero already (see finish()).
    template <class P>
    void build_dense(const P* pattern, std::size_t length, std::size_t most_symbols) {
        if (dense_.size() < most_symbols * words_) dense_.resize(most_symbols * words_);
        if (spread_row_.size() < words_) spread_row_.resize(words_);
        // Locals: the rows are 64-bit words like words_, so writes to them
        // would make the compiler reload every member.
        const std::size_t words = words_;
        std::uint64_t* const rows = dense_.data();
        for (std::size_t k = 0; k < length; ++k) {
            std::int32_t& code = intern(static_cast<std::uint32_t>(pattern[k]));
            if (code < kAbsent) code = kFirstListed - code;
            rows[static_cast<std::size_t>(code) * words + k / 64] |= std::uint64_t{1} << (k % 64);
        }
        dense_rows_ = symbol_count_;
    }

    // Counts first, then rows for the frequent symbols (or for all while
    // they fit the budget) and lists for the others.
    template <class P>
    void build_mixed(const P* pattern, std::size_t length) {
        for (std::size_t k = 0; k < length; ++k) {
            const std::int32_t code = intern(static_cast<std::uint32_t>(pattern[k]));
            symbols_[static_cast<std::size_t>(kFirstListed - code)].count += 1;
        }
        const bool all_dense = symbol_count_ * words_ * sizeof(std::uint64_t) <= kDenseBytes;
        std::size_t dense_rows = 0;
        std::size_t listed = 0;
        for (std::size_t id = 0; id < symbol_count_; ++id) {
            Symbol& symbol = symbols_[id];
            if (all_dense || symbol.count >= words_) {
                code_slot(symbol) = static_cast<std::int32_t>(dense_rows++);
            } else {
                listed += symbol.count;
                symbol.offset = static_cast<std::uint32_t>(listed);  // the end of its list until filled
            }
        }
        dense_.assign(dense_rows * words_, 0);
        dense_rows_ = dense_rows;
        positions_.resize(listed);
        spread_row_.assign(words_, 0);
        // Filled from the back, so every list ends up ascending and its
        // offset back at its start.
        for (std::size_t k = length; k-- > 0;) {
            const std::int32_t code = code_of(static_cast<std::uint32_t>(pattern[k]));
            if (code >= 0) {
                dense_[static_cast<std::size_t>(code) * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
            } else {
                positions_[--symbols_[static_cast<std::size_t>(kFirstListed - code)].offset] =
                    static_cast<std::uint32_t>(k);
            }
        }
    }

    static std::size_t hash(std::uint32_t symbol) {
        return static_cast<std::size_t>((symbol * std::uint64_t{0x9E3779B97F4A7C15u}) >> 32);
    }

    std::int32_t code_of(std::uint32_t symbol) const {
        if (symbol < 256) return byte_codes_[symbol];
        if (wide_count_ == 0) return kAbsent;
        const std::size_t mask = wide_slots_.size() - 1;
        std::size_t slot = hash(symbol) & mask;
        while (wide_slots_[slot].symbol != kEmpty) {
            if (wide_slots_[slot].symbol == symbol) return wide_slots_[slot].code;
            slot = (slot + 1) & mask;
        }
        return kAbsent;
    }

    std::int32_t& code_slot(const Symbol& symbol) {
        return symbol.value < 256 ? byte_codes_[symbol.value] : wide_slots_[symbol.slot].code;
    }

    // The code of `symbol`; a new symbol gets the next id, coded as listed.
    std::int32_t& intern(std::uint32_t symbol) {
        std::size_t slot = 0;
        if (symbol >= 256) {
            if (2 * (wide_count_ + 1) > wide_slots_.size()) grow_wide();
            const std::size_t mask = wide_slots_.size() - 1;
            slot = hash(symbol) & mask;
            while (wide_slots_[slot].symbol != kEmpty && wide_slots_[slot].symbol != symbol) {
                slot = (slot + 1) & mask;
            }
        }
        std::int32_t& code = symbol < 256 ? byte_codes_[symbol] : wide_slots_[slot].code;
        if (code == kAbsent) {
            if (symbol_count_ == symbols_.size()) symbols_.resize(std::max<std::size_t>(64, 2 * symbols_.size()));
            symbols_[symbol_count_] = Symbol{symbol, 0, 0, static_cast<std::uint32_t>(slot)};
            code = kFirstListed - static_cast<std::int32_t>(symbol_count_++);
            if (symbol >= 256) {
                wide_slots_[slot].symbol = symbol;
                ++wide_count_;
            }
        }
        return code;
    }

    // Doubles the wide table (16 slots at first). Called only while symbols
    // are being numbered, when a code is a listed id or a row numbered like
    // the ids: either tells whose slot moved.
    void grow_wide() {
        std::vector<WideSlot> grown(wide_slots_.empty() ? 16 : 2 * wide_slots_.size(), WideSlot{kEmpty, kAbsent});
        const std::size_t mask = grown.size() - 1;
        for (const WideSlot& old : wide_slots_) {
            if (old.symbol == kEmpty) continue;
            std::size_t slot = hash(old.symbol) & mask;
            while (grown[slot].symbol != kEmpty) slot = (slot + 1) & mask;
            grown[slot] = old;
            const std::int32_t id = old.code >= 0 ? old.code : kFirstListed - old.code;
            symbols_[static_cast<std::size_t>(id)].slot = static_cast<std::uint32_t>(slot);
        }
        wide_slots_.swap(grown);
    }

    // After a failed build: every table back to empty, whatever it held.
    void forget_all() {
        std::fill(std::begin(byte_codes_), std::end(byte_codes_), kAbsent);
        std::vector<WideSlot>().swap(wide_slots_);
        std::vector<std::uint64_t>().swap(dense_);
        std::vector<std::uint64_t>().swap(spread_row_);
        dense_rows_ = 0;
        symbol_count_ = 0;
        wide_count_ = 0;
        spread_ = nullptr;
    }

    template <class V>
    static void release_above(V& buffer, std::size_t kept_bytes) {
        if (buffer.capacity() * sizeof(typename V::value_type) > kept_bytes) V().swap(buffer);
    }

    std::size_t words_ = 0;
    std::int32_t byte_codes_[256];
    std::vector<WideSlot> wide_slots_;      // empty or a power of two
    std::size_t wide_count_ = 0;
    std::vector<Symbol> symbols_;           // by id, the first symbol_count_ in use
    std::size_t symbol_count_ = 0;
    std::vector<std::uint64_t> dense_;      // rows of `words_` words; zero beyond the call's rows
    std::size_t dense_rows_ = 0;            // rows given out in this call
    std::vector<std::uint32_t> positions_;  // the lists, one after the other
    std::vector<std::uint64_t> spread_row_;  // zero between columns and between calls
    const Symbol* spread_ = nullptr;        // the listed symbol spread into spread_row_
};

}  // namespace vak::trees

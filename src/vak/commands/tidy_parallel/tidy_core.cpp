#include "vak/commands/tidy_parallel/tidy_core.h"

#include <algorithm>
#include <cstring>

#include "shared/utf8_check.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vak::tidy {

namespace {
inline bool is_ascii_strip_byte(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
}  // namespace

SpaceClass::SpaceClass(const std::vector<char32_t>& code_points) {
    for (int c = 0; c < 256; ++c) byte_kind_[c] = c < 128 ? 0 : 2;
    for (char32_t c : code_points) {
        if (c < 128) {
            byte_kind_[c] = 1;
        } else if (c + 1 > limit_) {
            limit_ = c + 1;
        }
    }
    ascii_standard_ = true;
    for (int c = 0; c < 128; ++c) {
        const bool expected = (c >= 9 && c <= 13) || (c >= 28 && c <= 32);
        if ((byte_kind_[c] == 1) != expected) ascii_standard_ = false;
    }
    bits_.assign((limit_ >> 6) + 1, 0);
    for (char32_t c : code_points) {
        if (c < 128) continue;
        bits_[c >> 6] |= uint64_t{1} << (c & 63);
        std::string encoded;
        append_utf8(c, encoded);
        const auto lead = static_cast<unsigned char>(encoded[0]);
        if (std::find(space_leads_.begin(), space_leads_.end(), lead) == space_leads_.end()) {
            space_leads_.push_back(lead);
        }
    }
}

void EscapeTable::add(char32_t key, std::string replacement) {
    replacements_.push_back(std::move(replacement));
    std::string encoded;
    append_utf8(key, encoded);
    const auto first = static_cast<unsigned char>(encoded[0]);
    if (std::find(trigger_bytes_.begin(), trigger_bytes_.end(), first) == trigger_bytes_.end()) {
        trigger_bytes_.push_back(first);
    }
    if (key < 128) {
        byte_action_[key] = static_cast<int>(replacements_.size());
    } else {
        others_.emplace_back(key, replacements_.size() - 1);
        byte_action_[static_cast<unsigned char>(encoded[0])] = kLeadOfKey;
    }
}

bool EscapeTable::untouched(std::string_view text) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    if (trigger_bytes_.size() <= 16) {
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i hit = _mm_setzero_si128();
            for (unsigned char b : trigger_bytes_) {
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
            }
            if (_mm_movemask_epi8(hit) != 0) return false;
        }
    }
#endif
    for (; i < n; ++i) {
        if (byte_action_[p[i]] != 0) return false;
    }
    return true;
}

void EscapeTable::apply(std::string_view text, std::string& out) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t kept = 0;  // start of the bytes not yet appended
    std::size_t i = 0;
    while (i < n) {
        const int action = byte_action_[p[i]];
        if (action == 0) {
            ++i;
            continue;
        }
        if (action > 0) {
            out.append(text.data() + kept, i - kept);
            out += replacements_[static_cast<std::size_t>(action - 1)];
            kept = ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t cp = vak::utf8::next_code_point(p, i);
        for (const auto& entry : others_) {
            if (entry.first == cp) {
                out.append(text.data() + kept, start - kept);
                out += replacements_[entry.second];
                kept = i;
                break;
            }
        }
    }
    out.append(text.data() + kept, n - kept);
}

std::string_view strip_ascii_space(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_ascii_strip_byte(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && is_ascii_strip_byte(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// The whitespace scans below take 16 bytes at a time while the text is
// ASCII (the common case of corpus text); a block with a byte of a
// multi-byte character, or with whitespace the block path does not cover, is
// done character by character. Both paths carry the same state: whether the
// text so far ends in whitespace.
namespace {

struct ScanState {
    std::size_t words = 0;
    bool after_space = true;  // the start counts as after whitespace
};

// One character at p[i] (advancing i): counts a word that starts there and,
// when `out` is given, appends it or the one space of a whitespace run.
inline void scalar_step(const unsigned char* p, std::size_t& i, const SpaceClass& spaces, ScanState& state,
                        std::string* out) {
    const std::size_t start = i;
    const uint8_t kind = spaces.byte_kind(p[i]);
    bool space;
    if (kind == 2 && p[i] < 0xC0) {
        // The rest of a character whose lead byte a block scan passed as no
        // whitespace.
        space = false;
        ++i;
    } else if (kind == 2) {
        space = spaces.is_space(vak::utf8::next_code_point(p, i));
    } else {
        space = kind == 1;
        ++i;
    }
    if (space) {
        if (out != nullptr && !state.after_space) out->push_back(' ');
        if (out != nullptr && state.after_space && state.words == 0 && start == 0) out->push_back(' ');
        state.after_space = true;
    } else {
        if (state.after_space) ++state.words;
        state.after_space = false;
        if (out != nullptr) out->append(reinterpret_cast<const char*>(p) + start, i - start);
    }
}

#if defined(__SSE2__)
// Bit j set when byte j of the block is ASCII whitespace (the interpreter's
// ASCII whitespace: tab to carriage return, 0x1C to 0x1F and space).
inline unsigned space_mask(__m128i v) {
    const __m128i tab_to_cr = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(8)), _mm_cmplt_epi8(v, _mm_set1_epi8(14)));
    const __m128i fs_to_space = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(27)), _mm_cmplt_epi8(v, _mm_set1_epi8(33)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(tab_to_cr, fs_to_space)));
}

// Set bits of a 16-bit mask (no popcount instruction is assumed).
inline std::size_t bits_set(unsigned mask) {
    static const auto table = [] {
        std::array<uint8_t, 256> counts{};
        for (int i = 1; i < 256; ++i) counts[i] = static_cast<uint8_t>((i & 1) + counts[i >> 1]);
        return counts;
    }();
    return table[mask & 0xFFu] + table[(mask >> 8) & 0xFFu];
}
#endif

std::size_t scan(std::string_view text, const SpaceClass& spaces, std::string* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    ScanState state;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (spaces.ascii_is_standard()) {
        const std::vector<unsigned char>& leads = spaces.space_lead_bytes();
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            // Bytes of multi-byte characters count as no whitespace unless
            // one of them could start a whitespace character.
            bool fast = true;
            if (_mm_movemask_epi8(v) != 0) {
                for (unsigned char lead : leads) {
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(lead)))) != 0) {
                        fast = false;
                        break;
                    }
                }
            }
            if (fast) {
                const unsigned sp = space_mask(v);
                const unsigned before = ((sp << 1) | (state.after_space ? 1u : 0u)) & 0xFFFFu;
                if (out != nullptr) {
                    const unsigned blanks =
                        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
                    // Only single blanks, none at the very start: the block is copied as it is.
                    if (blanks != sp || (sp & before) != 0 || (i == 0 && (sp & 1u) != 0)) {
                        const std::size_t end = i + 16;
                        while (i < end) scalar_step(p, i, spaces, state, out);
                        continue;
                    }
                    out->append(text.data() + i, 16);
                }
                state.words += bits_set(~sp & before & 0xFFFFu);
                state.after_space = (sp >> 15) & 1u;
                i += 16;
                continue;
            }
            const std::size_t end = i + 16;
            while (i < end) scalar_step(p, i, spaces, state, out);
        }
    }
#endif
    while (i < n) scalar_step(p, i, spaces, state, out);
    return state.words;
}

}  // namespace

std::size_t collapse_spaces(std::string_view text, const SpaceClass& spaces, std::string& out) {
    return scan(text, spaces, &out);
}

std::size_t count_words(std::string_view text, const SpaceClass& spaces) { return scan(text, spaces, nullptr); }

void cut_for_normalisation(std::string_view line, std::vector<Piece>& pieces) {
    pieces.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    std::size_t piece_start = 0;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        // A non-ASCII run begins at i; its piece takes the ASCII character
        // before it, when there is one.
        const std::size_t run_start = i > piece_start ? i - 1 : i;
        if (run_start > piece_start) pieces.push_back({piece_start, run_start, false});
        while (i < n && p[i] >= 0x80) ++i;
        if (!pieces.empty() && pieces.back().normalise && pieces.back().end == run_start) {
            pieces.back().end = i;
        } else {
            pieces.push_back({run_start, i, true});
        }
        piece_start = i;
    }
    if (piece_start < n) pieces.push_back({piece_start, n, false});
}

}  // namespace vak::tidy

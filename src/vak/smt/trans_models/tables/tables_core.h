// Track encoding of the rule tables, on UTF-8 text and the package's
// double-array trie, without Python.
//
// A track names a key's node in a trie: "(" node id "," key length in bytes
// ")". A line is stored as its track string: its "|||"-separated fields,
// each stripped of white space (the interpreter's set), replaced by its
// track in the field trie ("" for an empty field, "(-1,-1)" for a field the
// trie does not hold) and joined by " | ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vak/data_structs/da_trie/double_array_trie.h"

namespace vak::tables {

using da_trie::DoubleArrayTrie;
using da_trie::NodeId;

inline constexpr std::string_view kFieldSep = "|||";
inline constexpr std::string_view kColumnSep = "|COL|";
inline constexpr std::string_view kTrackSep = " | ";
inline constexpr std::string_view kLineSep = " ||| ";
inline constexpr std::string_view kAbsentTrack = "(-1,-1)";

// str.strip() of the interpreter, on UTF-8.
std::string_view strip(std::string_view text);

// Calls `f(part)` for every part of `text` split on `sep` (empty parts kept,
// as str.split(sep) gives them). `f` returns false to stop early.
template <class F>
void for_each_part(std::string_view text, std::string_view sep, F&& f) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        if (!f(text.substr(start, at - start))) return;
        start = at + sep.size();
    }
}

// The text before the first "|||" (all of it when there is none).
std::string_view first_field(std::string_view line);
// The second "|||"-separated field: false when the line holds no "|||".
bool second_field(std::string_view line, std::string_view* out);

// Appends "(node,length)".
void append_track(std::string& out, int64_t node, uint64_t length);
// Appends the track of `key` in `trie`; false (nothing appended) when absent.
bool append_key_track(std::string& out, const DoubleArrayTrie& trie, std::string_view key);

// The track string of `line` in `fields`, into `out` (cleared first).
void line_tracks(const DoubleArrayTrie& fields, std::string_view line, std::string& out);

// Why a track could not be read back.
enum class TrackFault {
    kNone,
    kValue,     // a part is no decimal integer (`bad_part` holds it)
    kIndex,     // no second number
    kOverflow,  // a negative number, or one beyond 64 bits
    kNoKey,     // well-formed numbers that are no track of a stored key
};

struct TrackError {
    TrackFault fault = TrackFault::kNone;
    std::string bad_part;  // the text that is not a number (kValue)
    int64_t node = 0;      // the numbers read (kNoKey)
    uint64_t length = 0;
    bool overflow_big = false;  // kOverflow: too big rather than negative
};

// The two numbers of a track.
bool parse_track(std::string_view track, uint64_t* node, uint64_t* length, TrackError* error);

// The key stored at `track` in `trie`, into `out` (cleared first).
bool track_key(const DoubleArrayTrie& trie, std::string_view track, std::string& out, TrackError* error);

// The line a track string encodes, fields joined by " ||| ", into `out`
// (cleared first).
bool tracks_line(const DoubleArrayTrie& fields, std::string_view tracks, std::string& out, TrackError* error);

// Encoding of many lines in a row: a field equal to the field at the same
// position of the previous line reuses its track (sorted tables repeat their
// source fields line after line). Same results as line_tracks.
class LineEncoder {
public:
    void encode(const DoubleArrayTrie& fields, std::string_view line, std::string& out);

private:
    std::vector<std::string> texts_;
    std::vector<std::string> tracks_;
};

// Decoding of many track strings in a row, reusing the key of a track equal
// to the one at the same position before. Same results as tracks_line.
class LineDecoder {
public:
    bool decode(const DoubleArrayTrie& fields, std::string_view tracks, std::string& out, TrackError* error);
private:
    std::vector<std::string> tracks_;
    std::vector<std::string> keys_;
};

// Insertion of the fields of many lines in a row (add_fields): a field equal
// to the one at the same position of the previous line is not looked up
// again. `on_error(field)` is called, inside the catch block, when an
// insertion throws; the field is left out.
class FieldAdder {
public:
    template <class OnError>
    void add(DoubleArrayTrie& fields, std::string_view line, OnError&& on_error) {
        std::size_t i = 0;
        for_each_part(line, kFieldSep, [&](std::string_view part) {
            part = strip(part);
            if (i == last_.size()) last_.emplace_back();
            std::string& last = last_[i++];
            if (part.empty() || part == last) return true;
            try {
                fields.insert(part, 1);
                last.assign(part);
            } catch (...) {
                last.clear();
                on_error(part);
            }
            return true;
        });
    }

private:
    std::vector<std::string> last_;
};

}  // namespace vak::tables

/*
 * Turns the "|||"-separated fields of a rule line into tracks in a double-array trie, and reads
 * track strings back into lines. Each field is stripped and looked up with find_node; the reverse
 * parses two numbers with the interpreter's base-10 int() rules, then checks that the node is a
 * leaf whose key has exactly that byte length. line_tracks and tracks_line handle one line;
 * LineEncoder and LineDecoder give the same output but cache the last text and track at each field
 * position, so repeated fields skip the trie. Failures are reported through TrackError, not
 * exceptions.
 */
#include "vak/smt/trans_models/tables/tables_core.h"

#include <charconv>

#include "vak/smt/trans_models/records/record_text.h"

namespace vak::tables {

std::string_view strip(std::string_view text) { return records::strip(text); }

std::string_view first_field(std::string_view line) {
    const std::size_t at = line.find(kFieldSep);
    return at == std::string_view::npos ? line : line.substr(0, at);
}

bool second_field(std::string_view line, std::string_view* out) {
    const std::size_t at = line.find(kFieldSep);
    if (at == std::string_view::npos) return false;
    // Skips the whole separator: "a|||b|||c" gives "b", and "a|||b" gives "b" up to the end.
    std::string_view rest = line.substr(at + kFieldSep.size());
    const std::size_t end = rest.find(kFieldSep);
    *out = end == std::string_view::npos ? rest : rest.substr(0, end);
    return true;
}

void append_track(std::string& out, int64_t node, uint64_t length) {
    // 24 bytes hold any 64-bit value in decimal, sign included.
    char digits[24];
    out.push_back('(');
    // to_chars returns the end of the digits it wrote, so node 5 and length 3 append "(5,3)".
    out.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, node).ptr - digits));
    out.push_back(',');
    out.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, length).ptr - digits));
    out.push_back(')');
}

bool append_key_track(std::string& out, const DoubleArrayTrie& trie, std::string_view key) {
    const NodeId node = trie.find_node(key);
    if (node == da_trie::kNoNode) return false;
    append_track(out, node, key.size());
    return true;
}

void line_tracks(const DoubleArrayTrie& fields, std::string_view line, std::string& out) {
    out.clear();
    bool first = true;
    for_each_part(line, kFieldSep, [&](std::string_view part) {
        // Every part after the first gets the separator, even an empty one: "a||| |||b" gives
        // "(x,1) |  | (y,1)".
        if (!first) out.append(kTrackSep);
        first = false;
        part = strip(part);
        // An empty field appends no track at all; only a non-empty field that the trie lacks gets
        // "(-1,-1)".
        if (!part.empty() && !append_key_track(out, fields, part)) out.append(kAbsentTrack);
        return true;
    });
}

namespace {

// int(text) of the interpreter for base 10 (ASCII digits, single
// underscores between digits, a sign, white space around), then the
// conversion to an unsigned machine size.
bool read_number(std::string_view text, uint64_t* value, bool* negative, TrackError* error) {
    const std::string_view body = strip(text);
    std::size_t i = 0;
    bool minus = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) minus = body[i++] == '-';
    // An empty body, or one that is only a sign, fails.
    bool ok = i < body.size();
    bool big = false;
    uint64_t v = 0;
    bool last_digit = false;
    for (; ok && i < body.size(); ++i) {
        const char c = body[i];
        if (c >= '0' && c <= '9') {
            const uint64_t d = static_cast<uint64_t>(c - '0');
            // Overflow is only recorded, and the scan goes on, so a later bad character still
            // reports kValue rather than kOverflow.
            if (v > (UINT64_MAX - d) / 10) big = true;
            v = v * 10 + d;
            last_digit = true;
        } else if (c == '_' && last_digit && i + 1 < body.size()) {
            last_digit = false;
        } else {
            ok = false;
        }
    }
    if (!ok || !last_digit) {
        error->fault = TrackFault::kValue;
        // The unstripped text is kept for the error message.
        error->bad_part.assign(text);
        return false;
    }
    // "-0" is accepted as 0; any other negative number is kOverflow with overflow_big false.
    if ((minus && v != 0) || big) {
        error->fault = TrackFault::kOverflow;
        error->overflow_big = !minus;
        return false;
    }
    *value = v;
    *negative = false;
    return true;
}

}  // namespace

namespace {

// The key at (node, length): false when that is no track of a stored key.
bool key_at(const DoubleArrayTrie& trie, uint64_t node, uint64_t length, std::string& out) {
    // A node beyond INT32_MAX cannot be a NodeId, so it is rejected before the trie is asked.
    if (node > static_cast<uint64_t>(INT32_MAX) || !trie.is_leaf(static_cast<NodeId>(node))) return false;
    trie.key_of(static_cast<NodeId>(node), &out);
    // The length must match the stored key's byte size: "(5,2)" fails for a 3-byte key at node 5.
    return out.size() == length;
}

}  // namespace

bool parse_track(std::string_view track, uint64_t* node, uint64_t* length, TrackError* error) {
    // The parentheses are dropped without a look at them.
    const std::string_view inner = track.size() < 2 ? std::string_view() : track.substr(1, track.size() - 2);
    const std::size_t comma = inner.find(',');
    const std::string_view first = comma == std::string_view::npos ? inner : inner.substr(0, comma);
    bool negative = false;
    // A bad first number is reported before a missing comma is.
    if (!read_number(first, node, &negative, error)) return false;
    if (comma == std::string_view::npos) {
        error->fault = TrackFault::kIndex;
        return false;
    }
    std::string_view rest = inner.substr(comma + 1);
    const std::size_t next = rest.find(',');
    // Anything after a second comma is ignored: "(5,3,9)" reads as node 5, length 3.
    if (next != std::string_view::npos) rest = rest.substr(0, next);
    return read_number(rest, length, &negative, error);
}

bool track_key(const DoubleArrayTrie& trie, std::string_view track, std::string& out, TrackError* error) {
    uint64_t node = 0, length = 0;
    if (!parse_track(track, &node, &length, error)) return false;
    if (!key_at(trie, node, length, out)) {
        // key_at may have written a key of the wrong length into `out`, so it is emptied.
        out.clear();
        error->fault = TrackFault::kNoKey;
        error->node = static_cast<int64_t>(node);
        error->length = length;
        return false;
    }
    return true;
}

bool tracks_line(const DoubleArrayTrie& fields, std::string_view tracks, std::string& out, TrackError* error) {
    out.clear();
    std::string key;
    bool first = true;
    bool ok = true;
    // The split is on "|", so "(1,1) |  | (2,1)" decodes to "a |||  ||| b", with the empty middle
    // part kept as an empty field.
    for_each_part(tracks, "|", [&](std::string_view part) {
        if (!first) out.append(kLineSep);
        first = false;
        part = strip(part);
        if (part.empty()) return true;
        if (!track_key(fields, part, key, error)) {
            ok = false;
            // Decoding stops at the first bad track; `out` then holds only the fields before it.
            return false;
        }
        out.append(key);
        return true;
    });
    return ok;
}

void LineEncoder::encode(const DoubleArrayTrie& fields, std::string_view line, std::string& out) {
    out.clear();
    std::size_t i = 0;
    for_each_part(line, kFieldSep, [&](std::string_view part) {
        if (i > 0) out.append(kTrackSep);
        part = strip(part);
        // The caches grow to the longest line seen so far; a shorter line leaves the later slots
        // as they were.
        if (i == texts_.size()) {
            texts_.emplace_back();
            tracks_.emplace_back();
        }
        std::string& text = texts_[i];
        std::string& track = tracks_[i];
        ++i;
        // An empty field leaves its slot alone, so "x ||| a", then " ||| c", then "x ||| d" looks
        // up "x" only once.
        if (part.empty()) return true;
        if (part != text || track.empty()) {
            track.clear();
            if (!append_key_track(track, fields, part)) track.assign(kAbsentTrack);
            text.assign(part);
        }
        out.append(track);
        return true;
    });
}

bool LineDecoder::decode(const DoubleArrayTrie& fields, std::string_view tracks, std::string& out,
                         TrackError* error) {
    out.clear();
    std::size_t i = 0;
    bool ok = true;
    for_each_part(tracks, "|", [&](std::string_view part) {
        if (i > 0) out.append(kLineSep);
        part = strip(part);
        if (i == tracks_.size()) {
            tracks_.emplace_back();
            keys_.emplace_back();
        }
        std::string& track = tracks_[i];
        std::string& key = keys_[i];
        ++i;
        if (part.empty()) return true;
        if (part != track || track.empty()) {
            track.clear();
            // On failure the slot's track stays cleared, so the next line looks that position up
            // again.
            if (!track_key(fields, part, key, error)) {
                ok = false;
                return false;
            }
            track.assign(part);
        }
        out.append(key);
        return true;
    });
    return ok;
}

}  // namespace vak::tables

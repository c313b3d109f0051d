/*
 * Parses tree-to-string and phrase-table rule lines into RecordLine values, writes records back as
 * line text, and builds the reversed record with source and target swapped. A line is stripped and
 * split at the delimiter, then each field goes to a field reader (features, scores, counts or
 * points) that returns false and fills a ReadError on failure. The whole-line readers assign each
 * field of `out` as soon as it is read, so a failure leaves the earlier fields replaced. Writing
 * joins the formatted fields with `sep`, with features and points sorted as texts.
 */
#include "vak/smt/trans_models/records/record_lines.h"

#include <algorithm>
#include <unordered_map>

#include "vak/smt/trans_models/records/record_symbols.h"

namespace vak::records {

namespace {

// Turns a NumberError into a kNumber error carrying the failing text, and returns true when the
// caller should stop. The text is a view into the caller's line, so the error must not outlive
// that line.
inline bool number_failed(NumberError result, std::string_view text, ReadError& error) {
    if (result == NumberError::kNone) return false;
    error.kind = ReadError::Kind::kNumber;
    error.number = result;
    error.text = text;
    return true;
}

inline void set_index_error(ReadError& error) { error.kind = ReadError::Kind::kIndex; }

}  // namespace

bool split_line(std::string_view line, std::string_view delim, bool whitespace_delim,
                std::vector<std::string_view>& fields, ReadError& error) {
    // `fields` is cleared even when the call fails. With whitespace_delim the delimiter is
    // ignored, so an empty one is only an error when the line is actually split on it.
    fields.clear();
    const std::string_view stripped = strip(line);
    if (whitespace_delim) {
        split_whitespace(stripped, fields);
        return true;
    }
    if (delim.empty()) {
        error.kind = ReadError::Kind::kEmptySeparator;
        return false;
    }
    split_on(stripped, delim, fields);
    return true;
}

namespace {

// Up to this many distinct keys a later token's key is looked for among the
// features by a scan (lines hold a handful); past it through a hash index.
constexpr std::size_t kScannedKeys = 16;

// The keys of the tokens of `field` before `end`, each at its place among
// the features (the order of first appearance).
void index_keys(std::string_view field, const char* end,
                std::unordered_map<std::string_view, std::size_t>& places) {
    std::string_view token;
    while (next_piece(field, token) && token.data() < end) {
        // emplace keeps the first place of a repeated key, so each distinct key gets the number of
        // distinct keys before it. That matches its index in `out`, because only new keys are
        // pushed there: "a=1 b=2 a=3" gives a→0 and b→1.
        places.emplace(token.substr(0, token.find('=')), places.size());
    }
}

}  // namespace

// Each token needs exactly one '='. The part after it is read by get_number, and for a key longer
// than three characters it is replaced by e raised to it, so "fgep=-1" holds about 0.367879 as a
// non-integral value. On failure, `out` keeps the features read so far.
bool read_travatar_features(std::string_view field, std::vector<Feature>& out, ReadError& error) {
    out.clear();
    const std::string_view whole = field;
    std::unordered_map<std::string_view, std::size_t> places;  // keys by place, once past kScannedKeys
    std::string_view token;
    while (next_piece(field, token)) {
        const std::size_t eq = token.find('=');
        if (eq == std::string_view::npos) {
            error.kind = ReadError::Kind::kTooFewValues;
            error.count = 1;
            return false;
        }
        if (token.find('=', eq + 1) != std::string_view::npos) {
            error.kind = ReadError::Kind::kTooManyValues;
            return false;
        }
        const std::string_view key = token.substr(0, eq);
        const std::string_view text = token.substr(eq + 1);
        Number value;
        if (number_failed(get_number(text, value), text, error)) return false;
        if (is_exponent_key(key)) {
            double raised = 0.0;
            if (number_failed(e_raised(value.value, raised), text, error)) return false;
            value.value = raised;
            value.integral = false;
        }
        std::size_t place = out.size();
        // Below kScannedKeys features, a linear scan finds an earlier equal key. `place` stays
        // out.size() when no key matches.
        if (out.size() < kScannedKeys) {
            auto same = std::find_if(out.begin(), out.end(), [&](const Feature& f) { return f.key == key; });
            place = static_cast<std::size_t>(same - out.begin());
        } else {
            // The index is built once, at the first token met with 16 features already held, from
            // every token before it. After that, a new key is inserted with the index push_back
            // will give it, and a repeated key returns its first place.
            if (places.empty()) index_keys(whole, token.data(), places);
            place = places.emplace(key, out.size()).first->second;
        }
        // A repeated key keeps its first position but takes the latest value: "a=1 b=2 a=3" gives
        // a=3, b=2.
        if (place < out.size()) {
            out[place].value = value;
        } else {
            out.push_back(Feature{std::string(key), value});
        }
    }
    return true;
}

bool read_counts(std::string_view field, std::vector<Number>& out, ReadError& error) {
    out.clear();
    std::string_view piece;
    while (next_piece(field, piece)) {
        double value = 0.0;
        // A piece is integral only when it is exactly a whole number (margin 0). "inf" or "nan"
        // parse as floats but then fail in to_number.
        if (number_failed(parse_float(piece, value), piece, error)) return false;
        Number number;
        if (number_failed(to_number(value, 0.0f, number), piece, error)) return false;
        out.push_back(number);
    }
    return true;
}

// Every piece is parsed, so a bad fifth number still fails; only the first four are kept. `out` is
// written only on success, and fewer than four pieces give kIndex.
bool read_moses_scores(std::string_view field, Number (&out)[4], ReadError& error) {
    Number values[4];
    std::size_t count = 0;
    std::string_view piece;
    while (next_piece(field, piece)) {
        Number number;
        if (number_failed(get_number(piece, number), piece, error)) return false;
        if (count < 4) values[count] = number;
        ++count;
    }
    if (count < 4) {
        set_index_error(error);
        return false;
    }
    for (int i = 0; i < 4; ++i) out[i] = values[i];
    return true;
}

void read_points(std::string_view field, std::vector<std::string_view>& out) { split_whitespace(field, out); }

// A null pointer or a value of exactly 0 leaves that count unchanged. Other values are narrowed to
// the nearest 32-bit float.
void set_counts(Counts& counts, const Number* src, const Number* trg, const Number* cooc) {
    if (src != nullptr && src->value != 0.0) counts.src = static_cast<float>(src->value);
    if (trg != nullptr && trg->value != 0.0) counts.trg = static_cast<float>(trg->value);
    if (cooc != nullptr && cooc->value != 0.0) counts.cooc = static_cast<float>(cooc->value);
}

// Every piece is parsed before the count is checked, so one bad piece is reported even when there
// are too many pieces. A piece that parse_int64 rejects is kIntFallback when it holds a non-ASCII
// byte, or when it is an optionally signed run of digits and underscores (such as a number beyond
// int64); any other rejected piece is kInvalidInt.
bool read_point(std::string_view point, std::int64_t& s, std::int64_t& t, ReadError& error) {
    std::vector<std::string_view> pieces;
    split_on(point, "-", pieces);
    std::int64_t values[2] = {0, 0};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::int64_t value = 0;
        if (!parse_int64(pieces[i], value)) {
            bool ascii = true;
            for (char c : pieces[i]) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            error.kind = ascii ? ReadError::Kind::kInvalidInt : ReadError::Kind::kIntFallback;
            error.text = pieces[i];
            // An ASCII piece of digits that only failed by its size is a
            // valid integer the interpreter can read.
            if (ascii) {
                std::string_view body = strip(pieces[i]);
                if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
                bool digits = !body.empty();
                for (char c : body) digits = digits && ((c >= '0' && c <= '9') || c == '_');
                if (digits) error.kind = ReadError::Kind::kIntFallback;
            }
            return false;
        }
        if (i < 2) values[i] = value;
    }
    if (pieces.size() < 2) {
        error.kind = ReadError::Kind::kTooFewValues;
        error.count = static_cast<int>(pieces.size());
        return false;
    }
    if (pieces.size() > 2) {
        error.kind = ReadError::Kind::kTooManyValues;
        return false;
    }
    s = values[0];
    t = values[1];
    return true;
}

// Exponent-key values are written as their natural log rounded to six places, undoing e_raised on
// read: a stored 0.367879441 is written "-1.0". A value of 0 or below makes natural_log fail, and
// nothing is appended.
bool append_travatar_value(std::string& out, std::string_view key, const Number& value) {
    if (!is_exponent_key(key)) {
        append_number(out, value);
        return true;
    }
    double logarithm = 0.0;
    if (!natural_log(value.value, logarithm)) return false;
    append_float(out, round_digits(logarithm, 6));
    return true;
}

void append_travatar_features(std::string& out, const std::vector<Feature>& features, const LogFailure& on_failure) {
    std::vector<std::string> tokens;
    tokens.reserve(features.size());
    for (const Feature& feature : features) {
        std::string token = feature.key;
        token.push_back('=');
        if (!append_travatar_value(token, feature.key, feature.value)) {
            // After a failed logarithm the token already holds "key=", and the stored value is
            // appended by append_number instead.
            if (on_failure.warn != nullptr) on_failure.warn(feature.key, feature.value, on_failure.context);
            append_number(token, feature.value);
        }
        tokens.push_back(std::move(token));
    }
    // Whole tokens are sorted byte-wise, not keys alone, so "p1=0.5" comes before "p=0.2" because
    // '1' is below '='.
    std::sort(tokens.begin(), tokens.end());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out += tokens[i];
    }
}

// Rounds to six places as a double, then narrows to 32 bits, so the result is the float nearest
// the rounded decimal.
float rounded_count(float count) { return static_cast<float>(round_digits(static_cast<double>(count), 6)); }

void append_travatar_counts(std::string& out, const Counts& counts) {
    const float cooc = rounded_count(counts.cooc);
    // The negated test also catches NaN, so a zero, negative or NaN co-occurrence count gives an
    // empty field.
    if (!(cooc > 0.0f)) return;
    const float src = rounded_count(counts.src);
    const float trg = rounded_count(counts.trg);
    // Each rounded float is widened and rounded to six places again, hiding the float's binary
    // tail: the float nearest 0.1 prints as "0.1".
    append_float(out, round_digits(static_cast<double>(cooc), 6));
    out.push_back(' ');
    append_float(out, round_digits(static_cast<double>(src), 6));
    out.push_back(' ');
    append_float(out, round_digits(static_cast<double>(trg), 6));
}

void append_moses_counts(std::string& out, const Counts& counts) {
    // Here the widened float is printed without a second rounding, so the float nearest 0.1 prints
    // as "0.10000000149011612". Zero counts are written too.
    append_float(out, static_cast<double>(rounded_count(counts.trg)));
    out.push_back(' ');
    append_float(out, static_cast<double>(rounded_count(counts.src)));
    out.push_back(' ');
    append_float(out, static_cast<double>(rounded_count(counts.cooc)));
}

void append_moses_scores(std::string& out, const Number (&scores)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out.push_back(' ');
        append_number(out, scores[i]);
    }
}

// The views are taken by value and only that copy is sorted; repeats are written as given.
void append_points(std::string& out, std::vector<std::string_view> points) {
    std::sort(points.begin(), points.end());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out.append(points[i].data(), points[i].size());
    }
}

namespace {

// Drops repeated views before copying them into owned strings, so aligns holds each point once in
// byte order: "1-0 0-1 1-0" becomes "0-1", "1-0".
void sorted_unique(std::vector<std::string_view>& pieces, std::vector<std::string>& out) {
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    out.assign(pieces.begin(), pieces.end());
}

// Writes aligns in its stored order without sorting; the readers and reverse_record store it
// already sorted.
void append_points(std::string& out, const std::vector<std::string>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out += points[i];
    }
}

const Number* find_feature(const std::vector<Feature>& features, std::string_view key) {
    for (const Feature& feature : features) {
        if (feature.key == key) return &feature.value;
    }
    return nullptr;
}

}  // namespace

// An empty line returns success without touching `out`. Otherwise src and trg are stripped copies,
// and a missing field gives kIndex after the fields before it are already in `out`.
bool read_travatar_line(std::string_view line, RecordLine& out, ReadError& error, std::string_view delim) {
    if (line.empty()) return true;
    std::vector<std::string_view> fields;
    if (!split_line(line, delim, false, fields, error)) return false;
    if (fields.size() < 1) return set_index_error(error), false;
    out.src = std::string(strip(fields[0]));
    if (fields.size() < 2) return set_index_error(error), false;
    out.trg = std::string(strip(fields[1]));
    if (fields.size() < 3) return set_index_error(error), false;
    std::vector<Feature> features;
    if (!read_travatar_features(fields[2], features, error)) return false;
    out.features = std::move(features);
    if (fields.size() < 4) return set_index_error(error), false;
    std::vector<Number> counts;
    if (!read_counts(fields[3], counts, error)) return false;
    // The field is [co-occurrence, source, target]; any other number of values leaves the counts
    // as they were.
    if (counts.size() == 3) set_counts(out.counts, &counts[1], &counts[2], &counts[0]);
    if (fields.size() < 5) return set_index_error(error), false;
    std::vector<std::string_view> points;
    read_points(fields[4], points);
    sorted_unique(points, out.aligns);
    return true;
}

bool read_moses_line(std::string_view line, RecordLine& out, ReadError& error, std::string_view delim) {
    if (line.empty()) return true;
    std::vector<std::string_view> fields;
    if (!split_line(line, delim, false, fields, error)) return false;
    if (fields.size() < 1) return set_index_error(error), false;
    out.src = std::string(strip(fields[0]));
    if (fields.size() < 2) return set_index_error(error), false;
    out.trg = std::string(strip(fields[1]));
    if (fields.size() < 3) return set_index_error(error), false;
    Number scores[4];
    if (!read_moses_scores(fields[2], scores, error)) return false;
    // The four scores become features in this fixed order, replacing any features `out` held.
    static const char* const kScoreKeys[4] = {"fgep", "fgel", "egfp", "egfl"};
    out.features.clear();
    for (int i = 0; i < 4; ++i) out.features.push_back(Feature{kScoreKeys[i], scores[i]});
    if (fields.size() < 4) return set_index_error(error), false;
    std::vector<std::string_view> points;
    read_points(fields[3], points);
    sorted_unique(points, out.aligns);
    if (fields.size() < 5) return set_index_error(error), false;
    std::vector<Number> counts;
    if (!read_counts(fields[4], counts, error)) return false;
    // Moses counts are [target, source, co-occurrence]. Values past the third are ignored, and
    // fewer than three give kIndex.
    if (counts.size() < 3) return set_index_error(error), false;
    set_counts(out.counts, &counts[1], &counts[0], &counts[2]);
    return true;
}

// Every separator is written even when a field is empty, so a zero co-occurrence count leaves two
// separators next to each other.
void write_travatar_line(std::string& out, const RecordLine& record, std::string_view sep,
                         const LogFailure& on_failure) {
    out += record.src;
    out.append(sep.data(), sep.size());
    out += record.trg;
    out.append(sep.data(), sep.size());
    append_travatar_features(out, record.features, on_failure);
    out.append(sep.data(), sep.size());
    append_travatar_counts(out, record.counts);
    out.append(sep.data(), sep.size());
    append_points(out, record.aligns);
}

void write_moses_line(std::string& out, const RecordLine& record, std::string_view sep) {
    static const char* const kScoreKeys[4] = {"fgep", "fgel", "egfp", "egfl"};
    Number scores[4];
    for (int i = 0; i < 4; ++i) {
        const Number* value = find_feature(record.features, kScoreKeys[i]);
        // A missing score is written as the integer 0, and features other than these four are not
        // written.
        scores[i] = value != nullptr ? *value : Number{0.0, true};
    }
    out += record.src;
    out.append(sep.data(), sep.size());
    out += record.trg;
    out.append(sep.data(), sep.size());
    append_moses_scores(out, scores);
    out.append(sep.data(), sep.size());
    append_points(out, record.aligns);
    out.append(sep.data(), sep.size());
    append_moses_counts(out, record.counts);
}

// Builds into a local record and moves it into `out` only at the end, so a bad point leaves `out`
// untouched.
bool reverse_record(const RecordLine& record, bool travatar, RecordLine& out, ReadError& error) {
    RecordLine reversed;
    reversed.src = record.trg;
    reversed.trg = record.src;
    reversed.counts.src = record.counts.trg;
    reversed.counts.trg = record.counts.src;
    reversed.counts.cooc = record.counts.cooc;
    std::vector<std::string> points;
    for (const std::string& point : record.aligns) {
        std::int64_t s = 0;
        std::int64_t t = 0;
        if (!read_point(point, s, t, error)) return false;
        std::string text;
        // Points are rebuilt from the parsed integers, so "+01-2" becomes "2-1".
        text += std::to_string(t);
        text.push_back('-');
        text += std::to_string(s);
        points.push_back(std::move(text));
    }
    // Swapping changes the text order, so the points are sorted again: "1-2" and "2-10" become
    // "2-1" and "10-2", stored as "10-2", "2-1".
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    reversed.aligns = std::move(points);
    static const char* const kPairs[5][2] = {
        {"egfp", "fgep"}, {"egfl", "fgel"}, {"fgep", "egfp"}, {"fgel", "egfl"}, {"p", "p"}};
    // Features come out in this table's order (fgep, fgel, egfp, egfl, p), each only when its old
    // key exists, so egfp=0.5 becomes fgep=0.5.
    for (const auto& pair : kPairs) {
        if (const Number* value = find_feature(record.features, pair[0])) {
            reversed.features.push_back(Feature{pair[1], *value});
        }
    }
    std::size_t terms = 0;
    if (travatar) {
        std::vector<std::string_view> found;
        get_terms(record.src, found);
        terms = found.size();
    } else {
        std::vector<std::string_view> words;
        split_blank(record.src, words);
        terms = words.size();
    }
    // w is appended last, as an integral number, whatever features the record had.
    reversed.features.push_back(Feature{"w", Number{static_cast<double>(terms), true}});
    out = std::move(reversed);
    return true;
}

}  // namespace vak::records

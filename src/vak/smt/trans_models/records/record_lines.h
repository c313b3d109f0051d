// Rule-table lines of both flavours, read and written without Python: the
// plain core of vak.smt.trans_models.records that the record classes bind
// and that the rule-table tools call directly in their line loops.
//
// Tree-to-string line (Travatar):  src ||| trg ||| features ||| counts ||| aligns
//   features "key=value" tokens; a key longer than three characters holds
//   e raised to the value written, a shorter key the value itself;
//   counts    co-occurrence, source, target (used only when exactly three);
//   aligns    points "s-t".
// Phrase-table line (Moses):       src ||| trg ||| scores ||| aligns ||| counts
//   scores    fgep fgel egfp egfl;
//   counts    target, source, co-occurrence.
//
// Reading goes field by field (the record classes assign each field as soon
// as it is read, and a failure leaves the fields read before it replaced);
// read_travatar_line / read_moses_line do all of it for C++ callers.
// Writing gives exactly the text of the classes' to_str, rounding copies of
// the counts (the record's own counts keep their values).
//
// Using the core from another module (all of it is in vakcore):
//  - Python-free and reentrant; nothing here holds state between calls except
//    the two hooks of record_text.h / record_numbers.h (Unicode digit tests and
//    float() of non-ASCII numbers), which importing vak.smt.trans_models.records
//    installs for the whole process. A module that reads lines in C++ imports
//    the records module first; without the hooks, non-ASCII digits are no
//    digits and non-ASCII numbers are no numbers.
//  - A NumberError::kInterpreter (only with the float hook installed) means
//    the interpreter's error is already raised: the caller must hold the GIL
//    and pass that error on.
//  - Views returned point into the line given; the line must outlive them.
//  - Ownership: RecordLine owns its texts; the caller owns every RecordLine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/export.h"
#include "vak/smt/trans_models/records/record_numbers.h"
#include "vak/smt/trans_models/records/record_text.h"

namespace vak::records {

// Why a line or field could not be read, in the interpreter's terms.
struct ReadError {
    enum class Kind {
        kNone,
        kIndex,          // IndexError: list index out of range
        kTooManyValues,  // ValueError: too many values to unpack (expected 2)
        kTooFewValues,   // ValueError: not enough values to unpack (expected 2, got <count>)
        kNumber,         // the NumberError `number` on the text `text`
        kEmptySeparator, // ValueError: empty separator
        kInvalidInt,     // ValueError: invalid literal for int() with base 10: '<text>'
        kIntFallback,    // a position that only the interpreter can read (`text`)
    };
    Kind kind = Kind::kNone;
    NumberError number = NumberError::kNone;
    std::string_view text;
    int count = 0;

    explicit operator bool() const { return kind != Kind::kNone; }
};

// One feature of a record, in the order of its dictionary.
struct Feature {
    std::string key;
    Number value;
};

// A record's three counts as its 32-bit fields hold them.
struct Counts {
    float src = 0.0f;
    float trg = 0.0f;
    float cooc = 0.0f;
};

// Fields of a line: strip the line, then split at every `delim` (a
// non-empty delimiter; kEmptySeparator otherwise). An empty `delim` view
// with `whitespace_delim` splits at runs of white space (delim None).
VAK_CORE_API bool split_line(std::string_view line, std::string_view delim, bool whitespace_delim,
                             std::vector<std::string_view>& fields, ReadError& error);

// getTravatarFeatures: a later token with an equal key replaces the value
// of the earlier one in its place.
VAK_CORE_API bool read_travatar_features(std::string_view field, std::vector<Feature>& out, ReadError& error);

// getCounts: every piece by toNumber with margin 0.
VAK_CORE_API bool read_counts(std::string_view field, std::vector<Number>& out, ReadError& error);

// getMosesFeatures: fgep, fgel, egfp, egfl from the first four numbers
// (all pieces are read; kIndex for fewer than four).
VAK_CORE_API bool read_moses_scores(std::string_view field, Number (&out)[4], ReadError& error);

// getAlignSet: the pieces of the field, as written (repeats kept; a set
// drops them).
VAK_CORE_API void read_points(std::string_view field, std::vector<std::string_view>& out);

// setCounts: a count whose new value is 0 keeps its old value.
VAK_CORE_API void set_counts(Counts& counts, const Number* src, const Number* trg, const Number* cooc);

// A point "s-t" as two integers (kTooFewValues / kTooManyValues /
// kInvalidInt / kIntFallback).
VAK_CORE_API bool read_point(std::string_view point, std::int64_t& s, std::int64_t& t, ReadError& error);

// The keys of the tree-to-string flavour whose value is held as e raised to
// the value written (and written back as its logarithm).
inline bool is_exponent_key(std::string_view key) { return char_count(key) > 3; }

// Called for every feature whose logarithm fails while writing; the value
// is then written as it is.
struct LogFailure {
    void (*warn)(std::string_view key, const Number& value, void* context) = nullptr;
    void* context = nullptr;
};

// Text of one tree-to-string feature value: round(log(v), 6) for a key
// longer than three characters (false when the logarithm fails, nothing
// appended then), else the number.
VAK_CORE_API bool append_travatar_value(std::string& out, std::string_view key, const Number& value);

// getStrTravatarFeatures: "key=value" tokens sorted as texts, joined by " ".
VAK_CORE_API void append_travatar_features(std::string& out, const std::vector<Feature>& features,
                                           const LogFailure& on_failure = {});

// Counts field of a tree-to-string line: co-occurrence, source, target,
// each round(round(x, 6) as 32 bits, 6) as a float; empty unless the
// rounded co-occurrence count is above 0.
VAK_CORE_API void append_travatar_counts(std::string& out, const Counts& counts);

// Counts field of a phrase-table line: target, source, co-occurrence, each
// round(x, 6) stored as 32 bits, printed as a float.
VAK_CORE_API void append_moses_counts(std::string& out, const Counts& counts);

// getStrMosesFeatures of fgep, fgel, egfp, egfl (a missing score is the integer 0).
VAK_CORE_API void append_moses_scores(std::string& out, const Number (&scores)[4]);

// Points sorted as texts and joined by " " (the caller gives each point once).
VAK_CORE_API void append_points(std::string& out, std::vector<std::string_view> points);

// The count after CoOccurrence.round(6): round(x, 6) stored as 32 bits.
VAK_CORE_API float rounded_count(float count);

// ---- Whole records, for C++ callers -------------------------------------

struct RecordLine {
    std::string src;
    std::string trg;
    std::vector<Feature> features;
    Counts counts;
    std::vector<std::string> aligns;  // sorted, each point once
};

// TravatarRecord(line).  The empty line gives the empty record; counts
// stay 0 unless the field holds exactly three numbers.
VAK_CORE_API bool read_travatar_line(std::string_view line, RecordLine& out, ReadError& error,
                                     std::string_view delim = "|||");
// MosesRecord(line).
VAK_CORE_API bool read_moses_line(std::string_view line, RecordLine& out, ReadError& error,
                                  std::string_view delim = "|||");

// TravatarRecord.to_str(sep) / MosesRecord.to_str(sep). The Moses scores
// are the features fgep, fgel, egfp, egfl (0 when missing).
VAK_CORE_API void write_travatar_line(std::string& out, const RecordLine& record,
                                      std::string_view sep = " ||| ", const LogFailure& on_failure = {});
VAK_CORE_API void write_moses_line(std::string& out, const RecordLine& record, std::string_view sep = " ||| ");

// getReversed: sides and source/target counts swapped, each point "t-s",
// fgep/egfp and fgel/egfl exchanged, p kept, w the number of source terms
// (tree-to-string terms when `travatar`, else the blank-separated words);
// every other feature dropped.
VAK_CORE_API bool reverse_record(const RecordLine& record, bool travatar, RecordLine& out, ReadError& error);

}  // namespace vak::records

// Symbols of tree-to-string rule sides, without Python.
//
// A side is a text of tokens separated by single blanks ("a  b" has an empty
// token): terminals in double quotes, variables "x<digit>[:label]", tree
// labels, "(" and ")", and "@" followed by the head label. A variable's
// number is its second character alone (x12:NP has the digit 1). "Digit" is
// the interpreter's str.isdigit() (record_text.h asks the installed tables
// outside ASCII); lengths count code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/export.h"
#include "vak/smt/trans_models/records/record_lines.h"

namespace vak::records {

// Splits at every single blank " " (str.split(" ")). Appends to `out`.
VAK_CORE_API void split_blank(std::string_view side, std::vector<std::string_view>& out);

// True for a token whose first character is x and whose second is a digit.
VAK_CORE_API bool is_variable(std::string_view token);

// TravatarRecord.getSymbols: terminals without quotes, variables as "[label]"
// ("[X]" with `hiero` or when the variable has at most three characters),
// up to the first "@". Appends to `out`.
VAK_CORE_API void get_symbols(std::string_view side, bool hiero, std::vector<std::string>& out);

// TravatarRecord.getTerms of one token list: the terminals without quotes up
// to the first "@". Appends views into the tokens to `out`.
VAK_CORE_API void get_terms(const std::vector<std::string_view>& tokens, std::vector<std::string_view>& out);
VAK_CORE_API void get_terms(std::string_view side, std::vector<std::string_view>& out);

// TravatarRecord.fixOrderStrings: variables renumbered in order of their
// appearance on the source side, the target side renamed to match.
// `changed` false: the sides are to be kept as given (new_src and new_trg
// untouched). Errors: kIndex for an empty token or a token "x" (on the
// target side only when renumbering), kKey with `missing_key` the digit of
// a target variable that the source side lacks.
struct FixOrderError {
    enum class Kind { kNone, kIndex, kKey } kind = Kind::kNone;
    std::string missing_key;
    bool on_target = false;  // the failure came from the target side
    explicit operator bool() const { return kind != Kind::kNone; }
};
VAK_CORE_API bool fix_order_strings(std::string_view src, std::string_view trg, bool& changed, std::string& new_src,
                                    std::string& new_trg, FixOrderError& error);

// isTree: more than three symbols and the second is "(".
VAK_CORE_API bool is_tree(const std::vector<std::string>& symbols);

// getFlattenSymbols of a tree-shaped side (the caller tests is_tree):
// terminals and variables in order ("x<n>:X" for a style other than
// "scfg"), then "@" and "X" for "hiero" or the root label otherwise.
VAK_CORE_API void flatten_symbols(const std::vector<std::string>& symbols, std::string_view grammar,
                                  std::vector<std::string>& out);

// The module function syncTags on symbol lists, `trg` changed in place.
// Returns false with kIndex when "scfg" names a source variable that does
// not exist, or with kInvalidInt (`text` the digit) for a digit that int()
// cannot read; the changes made before stay.
VAK_CORE_API bool sync_tags(const std::vector<std::string>& src, std::vector<std::string>& trg,
                            std::string_view style, ReadError& error);

// TravatarRecord.syncTags(sync) on the two side texts: labels the bare
// target variables (from the source tree when `sync`, else ":X"), appends
// "@" and the head label, and empties a unary-cycle source "x0:L @ L".
// On an error nothing is changed.
VAK_CORE_API bool sync_record_tags(std::string& src, std::string& trg, bool sync, ReadError& error);

}  // namespace vak::records

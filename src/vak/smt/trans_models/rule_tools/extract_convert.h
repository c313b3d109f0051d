// Conversion of one extracted tree-to-string rule line, without Python.
//
// Fields: the line stripped, cut at every "|||", each piece stripped;
//   0 source side, 1 target side (symbols separated by single blanks),
//   2 count, 3 alignment "s-t" points, 4 and on written back unchanged.
// Steps, in this order whatever the options: tag synchronisation (source
// tree labels the target side, then target tree labels the source side),
// flattening of tree-shaped sides, reversal (sides swapped, alignment points
// reversed, each once, in text order), the unary filter (a source side
// without terminals is dropped), and always the renumbering of variables in
// their order on the source side. The symbol operations are those of the
// rule records core, so the result is what the records module's functions
// give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vak::rule_tools {

struct ConvertOptions {
    std::string sync;     // empty: no synchronisation
    std::string flatten;  // empty: no flattening
    bool reverse = false;
    bool no_unary = false;
};

enum class ConvertResult {
    kSkipped,  // three fields or fewer, or dropped by the unary filter
    kWritten,  // the converted line, with its "\n", was appended
    kFailed,   // a record operation refused the rule; nothing was appended
};

// Buffers reused from line to line.
struct ConvertScratch {
    std::vector<std::string_view> fields;
    std::vector<std::string_view> pieces;
    std::vector<std::string> src;
    std::vector<std::string> trg;
    std::vector<std::string> flat;
    std::vector<std::string> points;
    std::string src_text;
    std::string trg_text;
    std::string new_src;
    std::string new_trg;
    std::string aligns;
};

// Converts one line (UTF-8, line end allowed) and appends the result to `out`.
ConvertResult convert_extract_line(std::string_view line, const ConvertOptions& options, std::string& out,
                                   ConvertScratch& scratch);

}  // namespace vak::rule_tools

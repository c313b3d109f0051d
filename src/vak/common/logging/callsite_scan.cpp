/*
 * Scans a call's argument texts from raw source held as code points. scan_level calls itself once
 * per opening parenthesis; every level shares one buffer that grows as the feeder supplies lines,
 * and each returns the index where it stopped so the level above resumes there. String literals
 * are read whole by seek_str, so brackets and commas inside them do not count.
 */
#include "vak/common/logging/callsite_scan.h"

namespace vak::callsite {

namespace {

// The bound test comes first: compare throws out_of_range for a start past the end, while at ==
// buf.size() compares an empty tail and matches nothing non-empty.
bool starts_with_at(const std::u32string& buf, std::size_t at, const std::u32string& what) {
    return at <= buf.size() && buf.compare(at, what.size(), what) == 0;
}

// One level of the scan. `nesting` counts the levels above this one in the
// current scan (not the caller-given depth, which may start anywhere).
ScanResult scan_level(std::u32string& buf, const LineFeeder& feeder, std::size_t offset,
                      std::uint32_t depth, std::uint32_t nesting) {
    if (nesting > kMaxNesting) throw NestingTooDeep();
    ScanResult result;
    std::u32string& expr = result.expr;
    std::size_t i = offset;
    bool have_last = false;
    char32_t last_char = 0;

    // buf may grow inside the loop (a line feed here or at a deeper level),
    // so its size is read afresh on every turn.
    while (i < buf.size()) {
        const char32_t c = buf[i];
        if (c == U'(') {
            if (depth == 0) {
                // Outside the call the first '(' ends the level: its arguments are taken and,
                // since break skips ++i, the index stays on the '('.
                ScanResult inner = scan_level(buf, feeder, i + 1, 1, nesting + 1);
                result.args.insert(result.args.end(), inner.args.begin(), inner.args.end());
                break;
            }
            expr.push_back(c);
            ScanResult inner = scan_level(buf, feeder, i + 1, depth + 1, nesting + 1);
            expr += inner.expr;
            i = inner.index;
        } else if (c == U')') {
            if (depth == 0) throw ParseError();
            // The pending argument is stored after the loop, with the index left on the ')'.
            if (depth == 1) break;
            expr.push_back(c);
            result.index = i;
            return result;
        } else if (c == U',') {
            if (depth == 1) {
                result.args.push_back(expr);
                expr.clear();
            } else {
                expr.push_back(c);
            }
        } else if (c == U'"' || c == U'\'') {
            StringLiteral literal = seek_str(buf, i);
            expr += literal.text;
            i = literal.end;
        } else if (c == U' ') {
            // A space right after a space is dropped, so "a   b" keeps "a b"; last_char records
            // dropped characters too.
            if (!(have_last && last_char == U' ')) expr.push_back(c);
        } else if (c == U'\n') {
            // Copy first: appending may reallocate buf.
            std::u32string next_line = feeder();
            // The line feed itself is not kept; the fed line lands at the end of buf, normally
            // just after it, and the loop reads on into it.
            buf += next_line;
        } else if (depth > 0) {
            expr.push_back(c);
        }
        last_char = c;
        have_last = true;
        ++i;
    }
    result.index = i;
    if (!expr.empty()) result.args.push_back(expr);
    return result;
}

}  // namespace

StringLiteral seek_str(const std::u32string& buf, std::size_t offset) {
    static const std::u32string kTripleDouble = U"\"\"\"";
    static const std::u32string kTripleSingle = U"'''";
    static const std::u32string kDouble = U"\"";
    static const std::u32string kSingle = U"'";

    const std::u32string* delimiter = nullptr;
    // The triple delimiters are tried first, so """ is not taken as an empty "" literal.
    for (const std::u32string* candidate : {&kTripleDouble, &kTripleSingle, &kDouble, &kSingle}) {
        if (starts_with_at(buf, offset, *candidate)) {
            delimiter = candidate;
            break;
        }
    }
    if (delimiter == nullptr) return {std::u32string(), offset};

    StringLiteral literal{*delimiter, offset + delimiter->size()};
    std::size_t& i = literal.end;
    while (i < buf.size()) {
        if (buf[i] == U'\\') {
            // An escape at the very end keeps the index at buf.size(), the
            // position every unclosed literal reports.
            const std::size_t take = (i + 1 < buf.size()) ? 2 : 1;
            literal.text.append(buf, i, take);
            i += take;
        } else if (starts_with_at(buf, i, *delimiter)) {
            literal.text += *delimiter;
            // end stops on the delimiter's last character: """ab""" read at 0 gives end 7.
            i += delimiter->size() - 1;
            break;
        } else {
            literal.text.push_back(buf[i]);
            ++i;
        }
    }
    return literal;
}

ScanResult parse_args(std::u32string& buf, const LineFeeder& feeder, std::size_t offset,
                      std::uint32_t depth) {
    return scan_level(buf, feeder, offset, depth, 0);
}

std::size_t utf8_offset_to_index(const std::u32string& line, std::size_t byte_offset) {
    std::size_t bytes = 0;
    std::size_t index = 0;
    while (index < line.size() && bytes < byte_offset) {
        const char32_t c = line[index];
        // Each code point counts as its UTF-8 length, so in "é(x" byte offset 2 gives index 1;
        // offset 1, inside the é, also gives 1.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        ++index;
    }
    return index;
}

}  // namespace vak::callsite

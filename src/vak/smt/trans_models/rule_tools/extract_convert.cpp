/*
 * Converts one extracted rule line. The line is cut at "|||" into stripped fields, and the source
 * and target sides then pass through optional tag synchronisation, flattening, reversal (with the
 * alignment points reversed) and the unary filter, before variables are renumbered. Every working
 * buffer lives in the caller's ConvertScratch, so fields and sides are views into the line or into
 * scratch strings, and they stay valid only until the next call that uses the same scratch.
 * split_side, join_blank and flatten_side move a side between text and symbol lists.
 * reverse_aligns writes the new field 3 into scratch.aligns, and the writer puts that in place of
 * the field.
 */
#include "vak/smt/trans_models/rule_tools/extract_convert.h"

#include <algorithm>
#include <cstdint>

#include "vak/smt/trans_models/records/record_lines.h"
#include "vak/smt/trans_models/records/record_symbols.h"
#include "vak/smt/trans_models/records/record_text.h"

namespace vak::rule_tools {

namespace {

// str.split("|||"): every piece, the empty ones included.
void split_fields(std::string_view text, std::vector<std::string_view>& out) {
    // Each "|||" ends a piece, so "a|||b||||||c" gives "a", "b", "", "c". A trailing separator
    // gives a final empty piece, and a text without any separator gives one piece.
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find("|||", start);
        if (found == std::string_view::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, found - start));
        // The separator is three characters long, so the next search starts just past it.
        start = found + 3;
    }
}

// `pieces` is only a buffer for the views; the symbols are copied into owned strings because
// synchronisation and flattening rewrite them in place.
void split_side(std::string_view side, std::vector<std::string_view>& pieces, std::vector<std::string>& out) {
    pieces.clear();
    records::split_blank(side, pieces);
    out.clear();
    for (std::string_view piece : pieces) out.emplace_back(piece);
}

void join_blank(const std::vector<std::string>& symbols, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0) out += ' ';
        out += symbols[i];
    }
}

// A side that records::is_tree rejects stays as it is. After the swap the old list sits in
// `scratch`, ready to be reused.
void flatten_side(std::vector<std::string>& symbols, const std::string& style, std::vector<std::string>& scratch) {
    if (!records::is_tree(symbols)) return;
    scratch.clear();
    records::flatten_symbols(symbols, style, scratch);
    symbols.swap(scratch);
}

// Decimal digits without a superfluous leading zero: the text int() reads
// and str() writes back unchanged.
bool canonical_number(std::string_view text) {
    // At most 18 digits keeps the value below 10^18, inside int64. "0" passes; "007", "" and "-1"
    // do not. Text that passes can be reversed as text without parsing it.
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void append_integer(std::string& out, std::int64_t value) {
    char digits[24];
    int length = 0;
    // The magnitude is negated in unsigned arithmetic, so INT64_MIN works too. Digits are
    // collected least significant first and then appended in reverse: -305 collects "503" and
    // writes "-305". 24 bytes hold the 20 digits of the largest magnitude.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) out += '-';
    while (length > 0) out += digits[--length];
}

// getRevAlignSet of getAlignSet(field), sorted as texts and joined by " ".
bool reverse_aligns(std::string_view field, ConvertScratch& scratch) {
    scratch.pieces.clear();
    records::read_points(field, scratch.pieces);
    scratch.points.resize(scratch.pieces.size());
    for (std::size_t i = 0; i < scratch.pieces.size(); ++i) {
        const std::string_view point = scratch.pieces[i];
        std::string& reversed = scratch.points[i];
        reversed.clear();
        // Fast path: "3-12" becomes "12-3" by swapping the texts around the first dash.
        const std::size_t dash = point.find('-');
        if (dash != std::string_view::npos && canonical_number(point.substr(0, dash)) &&
            canonical_number(point.substr(dash + 1))) {
            reversed.append(point.substr(dash + 1));
            reversed += '-';
            reversed.append(point.substr(0, dash));
            continue;
        }
        // Any other form is parsed by records::read_point and written back from its two integers.
        // A point it cannot read fails the whole line.
        std::int64_t s = 0;
        std::int64_t t = 0;
        records::ReadError error;
        if (!records::read_point(point, s, t, error)) return false;
        append_integer(reversed, t);
        reversed += '-';
        append_integer(reversed, s);
    }
    // Points are sorted as texts, not numbers ("10-2" comes before "2-1"). Duplicates are removed
    // after reversal, so each point appears once.
    std::sort(scratch.points.begin(), scratch.points.end());
    scratch.points.erase(std::unique(scratch.points.begin(), scratch.points.end()), scratch.points.end());
    scratch.aligns.clear();
    for (std::size_t i = 0; i < scratch.points.size(); ++i) {
        if (i > 0) scratch.aligns += ' ';
        scratch.aligns += scratch.points[i];
    }
    return true;
}

}  // namespace

ConvertResult convert_extract_line(std::string_view line, const ConvertOptions& options, std::string& out,
                                   ConvertScratch& scratch) {
    // The fields are views into `line`, so `line` must outlive the use of the scratch.
    scratch.fields.clear();
    split_fields(records::strip(line), scratch.fields);
    // Field 3 holds the alignment points, so a line needs at least four fields to be converted.
    if (scratch.fields.size() <= 3) return ConvertResult::kSkipped;
    for (std::string_view& field : scratch.fields) field = records::strip(field);

    std::string_view src = scratch.fields[0];
    std::string_view trg = scratch.fields[1];
    // Symbol lists are needed only by synchronisation and flattening; the
    // other steps work on the side texts as they are.
    if (!options.sync.empty() || !options.flatten.empty()) {
        split_side(src, scratch.pieces, scratch.src);
        split_side(trg, scratch.pieces, scratch.trg);
        if (!options.sync.empty()) {
            records::ReadError error;
            if (!records::sync_tags(scratch.src, scratch.trg, options.sync, error)) return ConvertResult::kFailed;
            if (!records::sync_tags(scratch.trg, scratch.src, options.sync, error)) return ConvertResult::kFailed;
        }
        if (!options.flatten.empty()) {
            flatten_side(scratch.src, options.flatten, scratch.flat);
            flatten_side(scratch.trg, options.flatten, scratch.flat);
        }
        // The sides are rejoined with single blanks, and from here src and trg view the scratch
        // texts instead of the line.
        join_blank(scratch.src, scratch.src_text);
        join_blank(scratch.trg, scratch.trg_text);
        src = scratch.src_text;
        trg = scratch.trg_text;
    }
    bool aligns_replaced = false;
    if (options.reverse) {
        // The swap comes after synchronisation and flattening, so the target side as processed
        // becomes the new source. Field 3 is reversed on its own text.
        std::swap(src, trg);
        if (!reverse_aligns(scratch.fields[3], scratch)) return ConvertResult::kFailed;
        aligns_replaced = true;
    }
    if (options.no_unary) {
        scratch.pieces.clear();
        // The unary filter looks at the source side after any swap. A side without terms is
        // skipped and nothing is appended.
        records::get_terms(src, scratch.pieces);
        if (scratch.pieces.empty()) return ConvertResult::kSkipped;
    }
    // A source side without any "x" and without empty symbols has nothing
    // to renumber and nothing the renumbering refuses: both sides stay.
    bool changed = false;
    // "the cat" is plain and is written unchanged. "x0:NP cat" contains an "x", so it is
    // renumbered. An empty side, a side with a leading or trailing blank, or "a  b" (which holds
    // an empty symbol) all go through fix_order_strings, which may refuse them.
    const bool plain_source = !src.empty() && src.find('x') == std::string_view::npos && src.front() != ' ' &&
                              src.back() != ' ' && src.find("  ") == std::string_view::npos;
    records::FixOrderError fix_error;
    // For a plain source fix_order_strings is not called, so `changed` stays false and both sides
    // are written as they are.
    if (!plain_source &&
        !records::fix_order_strings(src, trg, changed, scratch.new_src, scratch.new_trg, fix_error)) {
        return ConvertResult::kFailed;
    }
    // `out` is appended to, never cleared, so one buffer can collect many lines. The separators
    // are rewritten as " ||| " whatever spacing the input had.
    out += changed ? std::string_view(scratch.new_src) : src;
    out += " ||| ";
    out += changed ? std::string_view(scratch.new_trg) : trg;
    // Field 2 and every field from 4 on are written stripped. Field 3 is replaced only when
    // reversal produced scratch.aligns.
    for (std::size_t i = 2; i < scratch.fields.size(); ++i) {
        out += " ||| ";
        if (i == 3 && aligns_replaced) {
            out += scratch.aligns;
        } else {
            out += scratch.fields[i];
        }
    }
    out += '\n';
    return ConvertResult::kWritten;
}

}  // namespace vak::rule_tools

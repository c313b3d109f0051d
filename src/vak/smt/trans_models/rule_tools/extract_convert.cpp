#include "vak/smt/trans_models/rule_tools/extract_convert.h"

#include <algorithm>
#include <cstdint>

#include "vak/smt/trans_models/records/record_lines.h"
#include "vak/smt/trans_models/records/record_symbols.h"
#include "vak/smt/trans_models/records/record_text.h"

namespace vak::rule_tools {

namespace {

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

void flatten_side(std::vector<std::string>& symbols, const std::string& style, std::vector<std::string>& scratch) {
    if (!records::is_tree(symbols)) return;
    scratch.clear();
    records::flatten_symbols(symbols, style, scratch);
    symbols.swap(scratch);
}

// getRevAlignSet of getAlignSet(field), sorted as texts and joined by " ".
bool reverse_aligns(std::string_view field, ConvertScratch& scratch) {
    scratch.pieces.clear();
    records::read_points(field, scratch.pieces);
    scratch.points.clear();
    for (std::string_view point : scratch.pieces) {
        std::int64_t s = 0;
        std::int64_t t = 0;
        records::ReadError error;
        if (!records::read_point(point, s, t, error)) return false;
        scratch.points.push_back(std::to_string(t) + "-" + std::to_string(s));
    }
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
    scratch.fields.clear();
    records::split_on(records::strip(line), "|||", scratch.fields);
    if (scratch.fields.size() <= 3) return ConvertResult::kSkipped;
    for (std::string_view& field : scratch.fields) field = records::strip(field);

    split_side(scratch.fields[0], scratch.pieces, scratch.src);
    split_side(scratch.fields[1], scratch.pieces, scratch.trg);

    if (!options.sync.empty()) {
        records::ReadError error;
        if (!records::sync_tags(scratch.src, scratch.trg, options.sync, error)) return ConvertResult::kFailed;
        if (!records::sync_tags(scratch.trg, scratch.src, options.sync, error)) return ConvertResult::kFailed;
    }
    if (!options.flatten.empty()) {
        flatten_side(scratch.src, options.flatten, scratch.flat);
        flatten_side(scratch.trg, options.flatten, scratch.flat);
    }
    bool aligns_replaced = false;
    if (options.reverse) {
        scratch.src.swap(scratch.trg);
        if (!reverse_aligns(scratch.fields[3], scratch)) return ConvertResult::kFailed;
        aligns_replaced = true;
    }
    if (options.no_unary) {
        scratch.pieces.clear();
        for (const std::string& symbol : scratch.src) scratch.pieces.emplace_back(symbol);
        std::vector<std::string_view> terms;
        records::get_terms(scratch.pieces, terms);
        if (terms.empty()) return ConvertResult::kSkipped;
    }
    join_blank(scratch.src, scratch.src_text);
    join_blank(scratch.trg, scratch.trg_text);
    bool changed = false;
    records::FixOrderError fix_error;
    if (!records::fix_order_strings(scratch.src_text, scratch.trg_text, changed, scratch.new_src,
                                    scratch.new_trg, fix_error)) {
        return ConvertResult::kFailed;
    }
    out += changed ? scratch.new_src : scratch.src_text;
    out += " ||| ";
    out += changed ? scratch.new_trg : scratch.trg_text;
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

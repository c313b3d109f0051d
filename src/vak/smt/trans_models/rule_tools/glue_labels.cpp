#include "vak/smt/trans_models/rule_tools/glue_labels.h"

#include "vak/smt/trans_models/records/record_symbols.h"

namespace vak::rule_tools {

namespace {

void insert(std::set<std::string, std::less<>>& labels, std::string_view label) {
    if (labels.find(label) == labels.end()) labels.emplace(label);
}

}  // namespace

void GlueLabels::add_source(std::string_view src) {
    symbols_.clear();
    records::split_blank(src, symbols_);
    const std::size_t n = symbols_.size();
    if (n == 3) {
        if (!symbols_[0].empty() && symbols_[0][0] == '"' && symbols_[1] == "@") insert(pos_tags_, symbols_[2]);
    } else if (n >= 4) {
        if (symbols_[n - 2] == "@") insert(tags_, symbols_[n - 1]);
    }
}

void GlueLabels::write(std::string& out) const {
    std::set<std::string, std::less<>> labels = tags_;
    labels.emplace("X");
    for (const std::string& label : labels) {
        if (label == "S") continue;
        out += "x0:" + label + " @ S ||| x0:" + label + " @ S ||| glue=1\n";
    }
    for (const std::string& tag : pos_tags_) {
        if (tag == "X") continue;
        out += "x0:X @ " + tag + " ||| x0:X @ " + tag + " ||| glue=1 unk=1\n";
    }
    out += "x0:X x1:X @ X ||| x0:X x1:X @ X ||| glue=1 unk=1\n";
}

}  // namespace vak::rule_tools

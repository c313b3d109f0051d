// The labels a tree-to-string rule table needs glue rules for, without Python.
//
// Source side symbols are cut at single blanks ("a  b" has an empty symbol).
//  - three symbols, a quoted terminal (first character a double quote), "@"
//    and T: T is a part-of-speech tag;
//  - four or more symbols whose second-to-last is "@": the last is a head
//    label;
//  - anything else adds nothing (the unary side x0:NP @ S included).
// Labels are compared and ordered as whole texts, byte by byte, which for
// UTF-8 is code-point order.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vak::rule_tools {

// A quick look at a tree-to-string line: true when the line surely reads
// as a record without error, `src` then being its source side (stripped).
// The test is conservative: it reads only plain ASCII numbers of ordinary
// size in the features and counts fields, and anything it does not vouch
// for (false) is for the full reading to accept or refuse.
bool plain_travatar_source(std::string_view line, std::string_view& src);

class GlueLabels {
public:
    void add_source(std::string_view src);
    // The glue file: label rules (all head labels and "X", but not "S"),
    // tag rules (all tags but "X"), then the join rule, each line ending
    // in "\n".
    void write(std::string& out) const;

private:
    std::set<std::string, std::less<>> tags_;
    std::set<std::string, std::less<>> pos_tags_;
    std::vector<std::string_view> symbols_;
};

}  // namespace vak::rule_tools

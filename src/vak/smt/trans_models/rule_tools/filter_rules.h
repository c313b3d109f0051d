// Filtering rules of the rule-table filter and its n-best cut, without Python.
//
// A rule is exactly "<variable> <operator> <value>" with single blanks:
//   variable  c.s (source count), c.t (target count), c.c (co-occurrence count)
//   operator  <  <=  ==  >=  >
//   value     a decimal number: optional sign, digits with an optional
//             fraction (or a fraction alone), optional exponent ("1", "0.5",
//             "-2", "1e-3", ".5"); no inf, nan or underscores.
// Anything else is refused, so that a typo never silently keeps or drops
// records. A count is compared as the exact double value of its 32-bit
// float: a count read as 0.1 is above the value 0.1.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "vak/smt/trans_models/records/record_lines.h"

namespace vak::rule_tools {

struct FilterRule {
    enum class Count { kSource, kTarget, kCooccurrence };
    enum class Op { kLess, kLessEqual, kEqual, kGreaterEqual, kGreater };
    Count count = Count::kCooccurrence;
    Op op = Op::kGreater;
    double value = 0.0;
};

// The form every rule must have, for messages.
inline constexpr const char* kRuleForm = "{varname} {<,<=,==,>=,>} {value}";

// False when `text` is not a rule of the documented form.
bool parse_filter_rule(std::string_view text, FilterRule& rule);

// The rule holds for a count of `count` (the double value of a 32-bit float).
bool rule_holds(const FilterRule& rule, double count);

// Every rule holds for the counts (true for no rules); stops at the first
// rule that does not.
bool rules_hold(const std::vector<FilterRule>& rules, const records::Counts& counts);

// Positions (into `egfp`) of the records an n-best cut of `nbest` keeps, in
// the order they are written: descending egfp, the later of two equal
// values first. A NaN value ranks below every number.
void nbest_order(const std::vector<double>& egfp, std::size_t nbest, std::vector<std::size_t>& order);

}  // namespace vak::rule_tools

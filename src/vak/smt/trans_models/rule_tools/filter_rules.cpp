/*
 * Parses filter rules of the exact form "variable operator value" into a FilterRule, tests them
 * against a record's counts, and chooses which positions an n-best cut keeps. rules_hold reads the
 * count each rule names and passes it, widened to double, to rule_holds. nbest_order works on its
 * own: it ranks positions by egfp without touching any rule.
 */
#include "vak/smt/trans_models/rule_tools/filter_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vak::rule_tools {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The documented number form, the whole text.
bool is_decimal_number(std::string_view text) {
    // digits counts integer and fraction digits together, so ".5" and "5." pass while ".", "+" and
    // "" fail.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    // An exponent must have at least one digit: "1e" and "1e+" fail, "1e-3" passes.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    // Any trailing character, such as a blank or "f", refuses the whole text.
    return i == n;
}

}  // namespace

bool parse_filter_rule(std::string_view text, FilterRule& rule) {
    // The text is cut only at its first two blanks. "c.s < 1 2" leaves the value "1 2", which the
    // number check refuses, and "c.s  < 1" gives an empty operator, which is refused.
    const std::size_t first = text.find(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t second = text.find(' ', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view variable = text.substr(0, first);
    const std::string_view op = text.substr(first + 1, second - first - 1);
    const std::string_view value = text.substr(second + 1);

    // On a later failure, rule.count and rule.op may already be overwritten, so a rule that fails
    // to parse should not be used.
    if (variable == "c.s") {
        rule.count = FilterRule::Count::kSource;
    } else if (variable == "c.t") {
        rule.count = FilterRule::Count::kTarget;
    } else if (variable == "c.c") {
        rule.count = FilterRule::Count::kCooccurrence;
    } else {
        return false;
    }
    if (op == "<") {
        rule.op = FilterRule::Op::kLess;
    } else if (op == "<=") {
        rule.op = FilterRule::Op::kLessEqual;
    } else if (op == "==") {
        rule.op = FilterRule::Op::kEqual;
    } else if (op == ">=") {
        rule.op = FilterRule::Op::kGreaterEqual;
    } else if (op == ">") {
        rule.op = FilterRule::Op::kGreater;
    } else {
        return false;
    }
    if (!is_decimal_number(value)) return false;
    // strtod reads the documented form exactly (correctly rounded); the
    // interpreter never changes the C locale's decimal point.
    const std::string copy(value);
    rule.value = std::strtod(copy.c_str(), nullptr);
    return true;
}

bool rule_holds(const FilterRule& rule, double count) {
    switch (rule.op) {
        case FilterRule::Op::kLess: return count < rule.value;
        case FilterRule::Op::kLessEqual: return count <= rule.value;
        // Equality is exact: a count stored as the float nearest 0.1 is not equal to the double
        // 0.1.
        case FilterRule::Op::kEqual: return count == rule.value;
        case FilterRule::Op::kGreaterEqual: return count >= rule.value;
        case FilterRule::Op::kGreater: return count > rule.value;
    }
    return false;
}

bool rules_hold(const std::vector<FilterRule>& rules, const records::Counts& counts) {
    for (const FilterRule& rule : rules) {
        // The co-occurrence count is the default, and the other two counts replace it when the
        // rule names them.
        float count = counts.cooc;
        if (rule.count == FilterRule::Count::kSource) count = counts.src;
        if (rule.count == FilterRule::Count::kTarget) count = counts.trg;
        if (!rule_holds(rule, static_cast<double>(count))) return false;
    }
    return true;
}

void nbest_order(const std::vector<double>& egfp, std::size_t nbest, std::vector<std::size_t>& order) {
    order.resize(egfp.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A total order (NaN lowest) so that sorting stays well defined.
    auto before = [&](std::size_t a, std::size_t b) {
        const double x = egfp[a];
        const double y = egfp[b];
        const bool x_nan = std::isnan(x);
        const bool y_nan = std::isnan(y);
        if (x_nan != y_nan) return y_nan;
        if (!x_nan && x != y) return x > y;
        return a > b;
    };
    // An nbest of 0 gives an empty order, and one larger than the input keeps every position.
    const std::size_t keep = std::min(nbest, order.size());
    // Only the first `keep` positions are brought into order; the rest are dropped by the resize.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end(), before);
    order.resize(keep);
}

}  // namespace vak::rule_tools

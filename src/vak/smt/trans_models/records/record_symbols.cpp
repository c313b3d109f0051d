/*
 * Reads and rewrites the symbols of rule sides, each a run of tokens split on blanks, where quoted
 * tokens are terminals and tokens of "x" plus a digit are variables. get_symbols and get_terms
 * pull labels or terminal text out of a side. fix_order_strings renumbers the variables of a
 * source side by order of appearance and carries the new numbers to the target side.
 * flatten_symbols, sync_tags and sync_record_tags give a tree-shaped source's labels to the target
 * and end it with "@" and a label. Failures come back as false with the kind set in the error
 * object, and no exception is thrown.
 */
#include "vak/smt/trans_models/records/record_symbols.h"

#include <utility>

namespace vak::records {

namespace {

// The second code point of `token` (which has at least two bytes), and the
// byte offset after it.
char32_t second_char(std::string_view token, std::size_t* after) {
    // The second code point starts where the first one ends, so the first is decoded only for its
    // length.
    std::size_t first = 0;
    decode_at(token, 0, &first);
    std::size_t length = 0;
    const char32_t c = decode_at(token, first, &length);
    if (after != nullptr) *after = first + length;
    return c;
}

inline bool is_terminal(std::string_view token) {
    return token.size() >= 2 && token.front() == '"' && token.back() == '"' && char_count(token) >= 2;
}

}  // namespace

void split_blank(std::string_view side, std::vector<std::string_view>& out) { split_on(side, " ", out); }

bool is_variable(std::string_view token) {
    // The second character is checked as a whole code point, so a variable's index is one code
    // point and not one byte.
    if (token.size() < 2 || token[0] != 'x') return false;
    return is_digit(second_char(token, nullptr));
}

void get_symbols(std::string_view side, bool hiero, std::vector<std::string>& out) {
    std::vector<std::string_view> tokens;
    split_blank(side, tokens);
    for (std::string_view token : tokens) {
        const std::size_t length = char_count(token);
        // Length counts code points, not bytes. A lone "@" ends the side, and anything after it is
        // never read; other tokens of zero or one character are skipped.
        if (length <= 1) {
            if (token == "@") return;
            continue;
        }
        if (token.front() == '"' && token.back() == '"') {
            // A quoted token gives its text without the quotes; the token "" with nothing between
            // its quotes gives an empty symbol.
            out.emplace_back(token.substr(1, token.size() - 2));
        } else if (is_variable(token)) {
            // A labelled variable such as "x0:NP" (five characters) keeps what follows its third
            // character and gives "[NP]"; in hiero mode, or with no label, each variable gives
            // "[X]". Tokens that are neither terminals nor variables are dropped.
            if (length > 3 && !hiero) {
                std::string symbol = "[";
                symbol.append(token.substr(char_offset(token, 3)));
                symbol.push_back(']');
                out.push_back(std::move(symbol));
            } else {
                out.emplace_back("[X]");
            }
        }
    }
}

void get_terms(const std::vector<std::string_view>& tokens, std::vector<std::string_view>& out) {
    for (std::string_view token : tokens) {
        if (char_count(token) <= 1) {
            if (token == "@") return;
            continue;
        }
        // The views point into the caller's text, so that text must outlive `out`.
        if (token.front() == '"' && token.back() == '"') out.push_back(token.substr(1, token.size() - 2));
    }
}

void get_terms(std::string_view side, std::vector<std::string_view>& out) {
    std::vector<std::string_view> tokens;
    split_blank(side, tokens);
    get_terms(tokens, out);
}

namespace {

// The test of a variable in renumbering: taking the first character of an
// empty token, or the second of the token "x", fails.
bool variable_or_index_error(std::string_view token, bool& failed) {
    // An empty token stands for an index error on its first character, and a lone "x" for one on
    // its second.
    if (token.empty()) {
        failed = true;
        return false;
    }
    if (token[0] != 'x') return false;
    if (token.size() < 2) {
        failed = true;
        return false;
    }
    return is_digit(second_char(token, nullptr));
}

using DigitMap = std::vector<std::pair<std::string, std::string>>;  // digit text -> new number

// Linear search; maps hold one entry per distinct variable digit of a side.
std::string* find_digit(DigitMap& map, std::string_view digit) {
    for (auto& entry : map) {
        if (entry.first == digit) return &entry.second;
    }
    return nullptr;
}

void join_blank(const std::vector<std::string>& tokens, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out += tokens[i];
    }
}

}  // namespace

bool fix_order_strings(std::string_view src, std::string_view trg, bool& changed, std::string& new_src,
                       std::string& new_trg, FixOrderError& error) {
    changed = false;
    DigitMap map;
    std::vector<std::string_view> tokens;
    split_blank(src, tokens);
    std::vector<std::string> src_tokens;
    src_tokens.reserve(tokens.size());
    for (std::string_view token : tokens) {
        bool failed = false;
        const bool variable = variable_or_index_error(token, failed);
        if (failed) {
            error.kind = FixOrderError::Kind::kIndex;
            return false;
        }
        if (!variable) {
            src_tokens.emplace_back(token);
            continue;
        }
        std::size_t after = 0;
        second_char(token, &after);
        const std::string_view digit = token.substr(1, after - 1);
        // The new number is the map's size at this point, so variables are numbered by where they
        // appear. A repeated digit overwrites its entry without growing the map.
        std::string number = std::to_string(map.size());
        // Example: source "x1 x0" becomes "x0 x1" with the map {1:0, 0:1}, so target "x0 x1"
        // becomes "x1 x0".
        if (std::string* existing = find_digit(map, digit)) {
            *existing = number;
        } else {
            map.emplace_back(std::string(digit), number);
        }
        std::string renamed = "x";
        renamed += number;
        // Whatever follows the digit, such as ":NP", is kept: "x1:NP" becomes "x0:NP".
        renamed.append(token.substr(after));
        if (digit.size() != 1 || digit[0] != number[0]) changed = true;
        src_tokens.push_back(std::move(renamed));
    }
    // When no number changed, the target is not read, and new_src and new_trg are left as they
    // were.
    if (!changed) return true;
    tokens.clear();
    split_blank(trg, tokens);
    std::vector<std::string> trg_tokens;
    trg_tokens.reserve(tokens.size());
    for (std::string_view token : tokens) {
        bool failed = false;
        const bool variable = variable_or_index_error(token, failed);
        if (failed) {
            error.kind = FixOrderError::Kind::kIndex;
            error.on_target = true;
            return false;
        }
        if (!variable) {
            trg_tokens.emplace_back(token);
            continue;
        }
        std::size_t after = 0;
        second_char(token, &after);
        const std::string_view digit = token.substr(1, after - 1);
        // A target variable whose digit never appears in the source fails with a key error naming
        // that digit.
        const std::string* number = find_digit(map, digit);
        if (number == nullptr) {
            error.kind = FixOrderError::Kind::kKey;
            error.on_target = true;
            error.missing_key = std::string(digit);
            return false;
        }
        std::string renamed = "x";
        renamed += *number;
        renamed.append(token.substr(after));
        trg_tokens.push_back(std::move(renamed));
    }
    join_blank(src_tokens, new_src);
    join_blank(trg_tokens, new_trg);
    return true;
}

// A tree side is a label, "(", and at least two more symbols.
bool is_tree(const std::vector<std::string>& symbols) { return symbols.size() > 3 && symbols[1] == "("; }

void flatten_symbols(const std::vector<std::string>& symbols, std::string_view grammar, std::vector<std::string>& out) {
    out.clear();
    const bool scfg = grammar == "scfg";
    for (const std::string& symbol : symbols) {
        // Empty symbols and symbols that are neither quoted nor variables are dropped.
        if (symbol.empty()) continue;
        if (symbol[0] == '"') {
            out.push_back(symbol);
        } else if (symbol[0] == 'x') {
            if (scfg) {
                out.push_back(symbol);
            } else {
                // With no colon, substr takes the whole symbol, so "x0" becomes "x0:X" and "x1:NP"
                // becomes "x1:X".
                const std::size_t colon = symbol.find(':');
                std::string relabelled = symbol.substr(0, colon);
                relabelled += ":X";
                out.push_back(std::move(relabelled));
            }
        }
    }
    out.emplace_back("@");
    // For any grammar other than hiero, `symbols` must not be empty, since its first symbol
    // becomes the final label.
    out.push_back(grammar == "hiero" ? std::string("X") : symbols[0]);
}

namespace {

// A bare target variable: x, a digit, at most three characters.
bool is_bare_variable(std::string_view symbol) { return is_variable(symbol) && char_count(symbol) <= 3; }

bool variable_index(std::string_view symbol, std::size_t& index, ReadError& error) {
    std::size_t after = 0;
    const char32_t digit = second_char(symbol, &after);
    // Example: "x2" gives index 2; a digit without a decimal value fails with the digit's text.
    const int value = decimal_value(digit);
    if (value < 0) {
        error.kind = ReadError::Kind::kInvalidInt;
        error.text = symbol.substr(1, after - 1);
        return false;
    }
    index = static_cast<std::size_t>(value);
    return true;
}

}  // namespace

bool sync_tags(const std::vector<std::string>& src, std::vector<std::string>& trg, std::string_view style,
               ReadError& error) {
    if (!is_tree(src)) return true;
    // A target whose next-to-last symbol is "@" already carries its label and is left unchanged.
    if (trg.size() > 1 && trg[trg.size() - 2] == "@") return true;
    const bool scfg = style == "scfg";
    const bool hiero = style == "hiero";
    std::vector<const std::string*> variables;
    for (const std::string& symbol : src) {
        if (is_variable(symbol)) variables.push_back(&symbol);
    }
    for (std::string& symbol : trg) {
        if (!is_bare_variable(symbol)) continue;
        if (scfg) {
            std::size_t index = 0;
            if (!variable_index(symbol, index, error)) return false;
            if (index >= variables.size()) {
                error.kind = ReadError::Kind::kIndex;
                return false;
            }
            // Example: source ["NP", "(", "x0:DT", "x1:NN", ")"] with target ["x1", "x0"] gives
            // ["x1:NN", "x0:DT", "@", "NP"] in scfg style.
            symbol = *variables[index];
        } else if (hiero) {
            symbol += ":X";
        }
    }
    // For a style that is neither scfg nor hiero, only "@" is appended.
    trg.emplace_back("@");
    if (scfg) trg.push_back(src[0]);
    if (hiero) trg.emplace_back("X");
    return true;
}

bool sync_record_tags(std::string& src, std::string& trg, bool sync, ReadError& error) {
    std::vector<std::string_view> src_view;
    split_blank(src, src_view);
    std::vector<std::string> src_symbols(src_view.begin(), src_view.end());
    // The target is changed through a copy, so when sync_tags fails both src and trg are left as
    // they were.
    std::string new_trg = trg;
    if (is_tree(src_symbols)) {
        std::vector<std::string_view> trg_view;
        split_blank(trg, trg_view);
        std::vector<std::string> trg_symbols(trg_view.begin(), trg_view.end());
        if (!(trg_symbols.size() > 1 && trg_symbols[trg_symbols.size() - 2] == "@")) {
            // Labels from the source tree, or "X" everywhere.
            if (!sync_tags(src_symbols, trg_symbols, sync ? "scfg" : "hiero", error)) return false;
            join_blank(trg_symbols, new_trg);
        }
    }
    trg = std::move(new_trg);
    // A source of three symbols whose first is "x0:" followed by its third, such as "x0:NP a NP",
    // is emptied. This is checked whether or not the source is a tree.
    if (src_symbols.size() == 3 && src_symbols[0] == "x0:" + src_symbols[2]) src.clear();
    return true;
}

}  // namespace vak::records

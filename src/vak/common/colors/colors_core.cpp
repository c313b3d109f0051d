/*
 * Maps a lower-case colour name to its terminal escape sequence by a linear search of a fixed
 * table of sixteen names. It builds coloured text by putting that sequence before the text and the
 * reset code after it. put_color relies on color_code returning an empty view to mean an unknown
 * name.
 */
#include "vak/common/colors/colors_core.h"

#include <array>
#include <utility>

namespace vak::colors {

namespace {
// Names are compared whole and exactly, so "Red" or "light red" match nothing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kCodes{{
    {"black", "\x1b[30m"},         {"red", "\x1b[31m"},
    {"green", "\x1b[32m"},         {"yellow", "\x1b[33m"},
    {"blue", "\x1b[34m"},          {"magenta", "\x1b[35m"},
    {"cyan", "\x1b[36m"},          {"white", "\x1b[37m"},
    {"light_black", "\x1b[90m"},   {"light_red", "\x1b[91m"},
    {"light_green", "\x1b[92m"},   {"light_yellow", "\x1b[93m"},
    {"light_blue", "\x1b[94m"},    {"light_magenta", "\x1b[95m"},
    {"light_cyan", "\x1b[96m"},    {"light_white", "\x1b[97m"},
}};
}  // namespace

std::string_view color_code(std::string_view name) {
    for (const auto& [color, code] : kCodes) {
        if (color == name) return code;
    }
    // The empty view is the only "unknown name" signal, because every entry's code is non-empty.
    return {};
}

std::string put_color(std::string_view text, std::string_view name) {
    std::string_view code = color_code(name);
    if (code.empty()) return std::string(text);
    std::string out;
    // Reserving the exact final size lets the three appends share one allocation.
    out.reserve(code.size() + text.size() + kReset.size());
    out.append(code).append(text).append(kReset);
    return out;
}

}  // namespace vak::colors

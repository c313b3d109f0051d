// Terminal colour codes by colour name.
#pragma once

#include <string>
#include <string_view>

namespace vak::colors {

// ANSI escape that starts the colour `name` (lower-case: black, red, green,
// yellow, blue, magenta, cyan, white, and their "light_" forms), or an empty
// view for a name it does not know.
std::string_view color_code(std::string_view name);

inline constexpr std::string_view kReset = "\x1b[0m";

// text wrapped in the codes of `name`; text unchanged for an unknown name.
std::string put_color(std::string_view text, std::string_view name);

}  // namespace vak::colors

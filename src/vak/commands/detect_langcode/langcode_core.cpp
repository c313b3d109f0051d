#include "vak/commands/detect_langcode/langcode_core.h"

namespace vak::langcode {

std::optional<std::size_t> find_code_field(std::u32string_view path) {
    constexpr std::size_t kCodeLength = 2;
    // Fields from the last to the first: [begin, end) between two dots.
    std::size_t end = path.size();
    while (true) {
        const std::size_t dot = path.rfind(U'.', end == 0 ? 0 : end - 1);
        const bool dot_in_field = dot != std::u32string_view::npos && dot < end;
        const std::size_t begin = dot_in_field ? dot + 1 : 0;
        if (end - begin == kCodeLength) return begin;
        if (!dot_in_field) return std::nullopt;
        end = dot;
    }
}

}  // namespace vak::langcode

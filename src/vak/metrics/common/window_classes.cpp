#include "vak/metrics/common/window_classes.h"

#include <algorithm>

namespace vak::metrics {

WindowClasses::WindowClasses(const int32_t* first, size_t first_size, const int32_t* second,
                             size_t second_size, int32_t id_count)
    : first_ids_(first),
      second_ids_(second),
      first_size_(first_size),
      second_size_(second_size),
      class_count_(id_count) {
    classes_.assign(first_size + second_size, 0);
    std::copy_n(first, first_size, classes_.data());
    std::copy_n(second, second_size, classes_.data() + first_size);
}

void WindowClasses::grow() {
    const size_t new_length = length_ + 1;
    const size_t first_count = first_size_ >= new_length ? first_size_ - new_length + 1 : 0;
    const size_t second_count = second_size_ >= new_length ? second_size_ - new_length + 1 : 0;
    if (table_.empty()) {
        // Sized once, for the most windows any length has (this first one),
        // at most half full.
        size_t size = 16;
        while (size < 2 * (first_count + second_count)) size *= 2;
        table_.assign(size, Slot{0, 0, 0});
    }
    ++stamp_;
    class_count_ = 0;
    extend_windows(classes_.data(), first_ids_, first_count, new_length);
    extend_windows(classes_.data() + first_size_, second_ids_, second_count, new_length);
    length_ = new_length;
}

void WindowClasses::extend_windows(int32_t* classes, const int32_t* ids, size_t count, size_t new_length) {
    const size_t mask = table_.size() - 1;
    for (size_t p = 0; p < count; ++p) {
        // The window at p keeps its start; its new class depends on its old
        // class and the id that now ends it, so updating in place in
        // increasing p reads only old values.
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(classes[p])) << 32) |
                             static_cast<uint32_t>(ids[p + new_length - 1]);
        size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (table_[at].stamp == stamp_ && table_[at].key != key) at = (at + 1) & mask;
        Slot& slot = table_[at];
        // Whether the pair is new is data, not a pattern the branch
        // predictor could learn: select instead of branching.
        const bool fresh = slot.stamp != stamp_;
        slot.value = fresh ? class_count_ : slot.value;
        slot.key = key;
        slot.stamp = stamp_;
        class_count_ += static_cast<int32_t>(fresh);
        classes[p] = slot.value;
    }
}

}  // namespace vak::metrics

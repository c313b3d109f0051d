#include "vak/metrics/common/window_classes.h"

namespace vak::metrics {

namespace {

constexpr uint64_t kEmptyKey = ~uint64_t{0};  // no (class, id) pair packs to this

size_t table_size_for(size_t entries) {
    size_t size = 16;
    while (size < 2 * entries) size *= 2;
    return size;
}

}  // namespace

WindowClasses::WindowClasses(const int32_t* first, size_t first_size, const int32_t* second,
                             size_t second_size, int32_t id_count)
    : first_size_(first_size), class_count_(id_count) {
    ids_.reserve(first_size + second_size);
    ids_.insert(ids_.end(), first, first + first_size);
    ids_.insert(ids_.end(), second, second + second_size);
    classes_ = ids_;
}

void WindowClasses::grow() {
    const size_t new_length = length_ + 1;
    const size_t first_count = first_size() >= new_length ? first_size() - new_length + 1 : 0;
    const size_t second_count = second_size() >= new_length ? second_size() - new_length + 1 : 0;
    const size_t table_size = table_size_for(first_count + second_count);
    keys_.assign(table_size, kEmptyKey);
    values_.resize(table_size);
    class_count_ = 0;
    extend_windows(0, first_count, new_length);
    extend_windows(first_size_, second_count, new_length);
    length_ = new_length;
}

void WindowClasses::extend_windows(size_t begin, size_t count, size_t new_length) {
    const size_t mask = keys_.size() - 1;
    for (size_t p = begin; p < begin + count; ++p) {
        // The window at p keeps its start; the new class depends on the old
        // class at p and the id that now ends the window, so updating in
        // place in increasing p reads only old values.
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(classes_[p])) << 32) |
                             static_cast<uint32_t>(ids_[p + new_length - 1]);
        size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (keys_[slot] != kEmptyKey && keys_[slot] != key) slot = (slot + 1) & mask;
        if (keys_[slot] == kEmptyKey) {
            keys_[slot] = key;
            values_[slot] = class_count_++;
        }
        classes_[p] = values_[slot];
    }
}

}  // namespace vak::metrics

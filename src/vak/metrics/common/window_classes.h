// Classes of equal windows over two token-id sequences, shared by the BLEU
// and RIBES cores. No Python here.
//
// A window of length n is the stretch of n consecutive ids starting at a
// position p of one sequence (p + n <= its length; windows never cross from
// one sequence into the other). After `grow_to(n)` every window of length n
// carries a class id in [0, class_count()), and two windows of either
// sequence carry the same class exactly when they hold the same ids. Classes
// of length n are built from those of length n - 1 and the window's last id,
// so each step costs one small hash look-up per window and the classes stay
// exact (no hashing of whole windows, hence no collisions to fear).
//
// All memory belongs to the object: callers make one per call, so
// concurrent calls share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vak/metrics/common/inline_buffer.h"

namespace vak::metrics {

class WindowClasses {
public:
    // `first` and `second` hold ids in [0, id_count) and must outlive the
    // object. It starts at length 1, where a window's class is its id.
    WindowClasses(const int32_t* first, size_t first_size, const int32_t* second, size_t second_size,
                  int32_t id_count);

    size_t length() const { return length_; }
    int32_t class_count() const { return class_count_; }

    size_t first_size() const { return first_size_; }
    size_t second_size() const { return second_size_; }
    // Number of windows of the current length in each sequence.
    size_t first_windows() const { return windows_in(first_size()); }
    size_t second_windows() const { return windows_in(second_size()); }

    // Class of the window at position p; p < first_windows() / second_windows().
    int32_t first_class(size_t p) const { return classes_[p]; }
    int32_t second_class(size_t p) const { return classes_[first_size_ + p]; }

    // Advances the length by one. Once neither sequence has a window left
    // the length still grows but no class remains.
    void grow();
    void grow_to(size_t n) {
        while (length_ < n) grow();
    }

private:
    size_t windows_in(size_t size) const { return size >= length_ ? size - length_ + 1 : 0; }
    // Renumbers `count` windows of one sequence for the new length: their
    // classes start at `classes`, their ids at `ids`.
    void extend_windows(int32_t* classes, const int32_t* ids, size_t count, size_t new_length);

    const int32_t* first_ids_;
    const int32_t* second_ids_;
    size_t first_size_;
    size_t second_size_;
    InlineBuffer<int32_t, 512> classes_;  // first sequence, then second; valid for windows that fit
    size_t length_ = 1;
    int32_t class_count_;

    // Open-addressing map (previous class, next id) -> new class. A slot
    // belongs to the current length only when it carries the current stamp,
    // so the table is never cleared between lengths.
    struct Slot {
        uint64_t key;
        int32_t value;
        uint32_t stamp;
    };
    InlineBuffer<Slot, 512> table_;
    uint32_t stamp_ = 0;
};

}  // namespace vak::metrics

// A growable array of plain values that lives inside its owner (on the
// stack for a local) up to N elements and on the heap beyond: the metrics
// score one sentence pair per call, and for ordinary sentences this spares
// every allocation of the call. Nothing is shared between objects.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace vak::metrics {

template <class T, size_t N>
class InlineBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "InlineBuffer holds plain values");

public:
    InlineBuffer() = default;
    InlineBuffer(size_t size, const T& value) { assign(size, value); }
    InlineBuffer(const InlineBuffer&) = delete;
    InlineBuffer& operator=(const InlineBuffer&) = delete;

    // `size` copies of `value`; earlier contents are dropped.
    void assign(size_t size, const T& value) {
        if (size > capacity_) reallocate(size, false);
        std::fill_n(data_, size, value);
        size_ = size;
    }
    void push_back(const T& value) {
        if (size_ == capacity_) reallocate(2 * capacity_, true);
        data_[size_++] = value;
    }
    // Room for `size` elements without reallocating, contents kept.
    void reserve(size_t size) {
        if (size > capacity_) reallocate(size, true);
    }
    void clear() { size_ = 0; }
    // Keeps the first `size` elements (size <= size()).
    void resize_down(size_t size) { size_ = size; }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    void reallocate(size_t capacity, bool keep) {
        std::unique_ptr<T[]> bigger(new T[capacity]);
        if (keep) std::copy_n(data_, size_, bigger.get());
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    T inline_[N];
    std::unique_ptr<T[]> heap_;
    T* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = N;
};

}  // namespace vak::metrics

// Scratch containers for the per-line paths: taken from a pool and given
// back when the scope ends, so that a line costs no allocation in steady
// state and a nested call (a script override that builds another record
// while a line is being read) gets a container of its own. A container that
// grew past kKeptBytes (an unusually long line) is freed instead, so the
// pool never holds more than a few of those after a call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vak::records::binding {

inline constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

template <class T>
std::size_t held_bytes(const std::vector<T>& items) {
    return items.capacity() * sizeof(T);
}
inline std::size_t held_bytes(const std::string& text) { return text.capacity(); }

template <class T>
class Scratch {
public:
    Scratch() {
        auto& free_list = pool();
        if (free_list.empty()) {
            item_ = std::make_unique<T>();
        } else {
            item_ = std::move(free_list.back());
            free_list.pop_back();
        }
    }
    ~Scratch() {
        item_->clear();
        if (held_bytes(*item_) > kKeptBytes) return;
        try {
            pool().push_back(std::move(item_));
        } catch (...) {
            // No room to keep it: item_ still owns it and frees it.
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T& operator*() { return *item_; }
    T* operator->() { return item_.get(); }

private:
    // Never destroyed: it may hold Python objects' memory past the end of the interpreter.
    static std::vector<std::unique_ptr<T>>& pool() {
        static auto* free_list = new std::vector<std::unique_ptr<T>>();
        return *free_list;
    }
    std::unique_ptr<T> item_;
};

}  // namespace vak::records::binding

// Iterator: wraps any iterable, hands out its items unchanged and counts one
// for each on its SpeedCounter. It never closes the object it wraps: close()
// only ends the status line and lets go of it.
#pragma once

#include <pybind11/pybind11.h>

#include "vak/common/progress/counter_binding.h"

namespace vak::progress {

class Iterator {
public:
    Iterator() = default;
    virtual ~Iterator();
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    // Slot 0; not visible to scripts, so not overridable.
    virtual void close();

    void construct(pybind11::handle source, pybind11::handle header, pybind11::handle refresh,
                   pybind11::handle force, pybind11::handle max_count);

    bool is_open() const { return !source.is_none(); }
    pybind11::handle wrapped() const { return source; }
    // Counts one item with a redraw attempt. The counter is held through the
    // redraw, whose stream may close this iterator. False when the iterator
    // was closed (its counter is gone): the item goes out uncounted.
    bool count_item() {
        if (counter == nullptr) return false;
        pybind11::object held = counter_object;
        counter->add(1, true);
        return true;
    }

private:
    pybind11::object counter_object = pybind11::none();
    SpeedCounter* counter = nullptr;
    pybind11::object source = pybind11::none();
};

void bind_iterator(pybind11::module_& module);

}  // namespace vak::progress

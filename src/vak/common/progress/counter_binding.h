// SpeedCounter: the progress meter of the package, as a Python class whose
// operation table (the virtual functions below, in slot order) a Python
// subclass may override. Calls between the counter's own operations go
// through the table; calls from Python run the operation of the class that
// defines it.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "vak/common/progress/speed_counter.h"

namespace vak::progress {

class SpeedCounter {
public:
    SpeedCounter() = default;
    virtual ~SpeedCounter() = default;
    SpeedCounter(const SpeedCounter&) = delete;
    SpeedCounter& operator=(const SpeedCounter&) = delete;

    // Operation table, slots 0..6.
    virtual void add(uint64_t amount, bool view);
    virtual void flush();
    // Each argument that is not None replaces its setting.
    virtual void reset(pybind11::object refresh, pybind11::object header, pybind11::object force,
                       pybind11::object color);
    // Standard error if a terminal, else standard output if a terminal,
    // else standard error when forced; None otherwise (and always for a
    // quiet counter).
    virtual pybind11::object _get_fobj();
    virtual void set_count(uint64_t value, bool view);
    virtual void set_position(uint64_t value, bool view);
    // False when held back by the refresh interval, true otherwise.
    virtual bool view(bool flush);

    // The constructor's steps, run once the Python object exists so that
    // reset() reaches a Python override.
    void construct(pybind11::handle header, pybind11::handle max_count, pybind11::handle refresh,
                   pybind11::handle force, pybind11::handle color);

    void reset_all_default() { reset(none(), none(), none(), none()); }

    CounterCore core;
    pybind11::object header = pybind11::none();
    pybind11::object color = pybind11::none();
    // A quiet counter never chooses an output stream (quiet readers of view()).
    bool quiet = false;

private:
    static pybind11::object none() { return pybind11::none(); }
    void draw(pybind11::handle stream, double now);
    pybind11::object draw_guarded(pybind11::handle stream, double now, const pybind11::str& header_part,
                                  const std::string& percent, pybind11::handle line_color);
};

// Registers the class on the module.
void bind_speed_counter(pybind11::module_& module);

// A new SpeedCounter made by calling the class with these arguments.
pybind11::object make_counter(pybind11::handle header, pybind11::handle max_count,
                              pybind11::handle refresh, pybind11::handle force);

SpeedCounter* counter_of(pybind11::handle counter);

}  // namespace vak::progress

// Module-level state of vak.common.progress shared by its binding files:
// the module's namespace (names such as `files`, `logger`, `put_color` and
// `bytes_to_str` are looked up there when used, as module globals are), the
// classes, the chosen byte-to-text conversion and the C-level constants.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

namespace vak::progress {

using BytesToStrFn = PyObject* (*)(PyObject*);

struct ProgressGlobals {
    PyObject* module_dict = nullptr;        // borrowed: the module lives for the process
    PyObject* speed_counter_type = nullptr;  // the three classes (borrowed from the module)
    PyObject* file_reader_type = nullptr;
    PyObject* iterator_type = nullptr;
    PyObject* own_bytes_to_str = nullptr;   // the module's own `bytes_to_str` function object
    BytesToStrFn bytes_to_str = nullptr;    // the C-level conversion chosen at load
    PyObject* test_clock = nullptr;         // replaces the wall clock when set by _set_clock
};

ProgressGlobals& globals();

// C-level constants (also published in the C-level table).
extern PyObject* BACK_WHITE;
extern int64_t DEFAULT_BUFFER_SIZE;
extern float DEFAULT_REFRESH_INTERVAL;

// Value of the module global `name`; NameError when it is missing.
pybind11::object module_global(const char* name);

// Seconds since the epoch: the wall clock, or the test clock when one is set.
double clock_now();

// RuntimeError text for a failure that is no std::exception, at the
// module's C-level entries and type slots.
inline constexpr const char* kUnknownError = "unknown error in vak.common.progress";

}  // namespace vak::progress

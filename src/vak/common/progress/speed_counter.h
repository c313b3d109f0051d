// The numbers of a progress counter and its redraw policy, without Python.
// The binding (counter_binding.h) adds the header, colour, output stream and
// the drawing itself.
#pragma once

#include <cstdint>

namespace vak::progress {

// Seconds since the epoch by the wall clock (the clock of time.time()).
double wall_clock_now();

struct CounterCore {
    bool force = false;       // draw on standard error even when no stream is a terminal
    float refresh = 0.0f;     // least seconds between two redraws that are not forced
    double start_time = 0.0;  // when the counter was last started
    double last_time = 0.0;   // when the last redraw attempt got past the interval
    int64_t count = 0;        // items or bytes counted since the start
    int64_t pos = 0;          // byte position last reported
    int64_t last_count = 0;   // `count` at the last redraw attempt
    int64_t max_count = 0;    // total known in advance; <= 0 when unknown

    // A counter has drawn since its start exactly when an attempt has moved
    // last_time past start_time; reset() finishes the line only then.
    bool drawn_since_start() const { return last_time > start_time; }

    // Starts the counter at `now`; max_count and the settings stay.
    void start(double now) {
        start_time = now;
        last_time = now;
        count = 0;
        last_count = 0;
        pos = 0;
    }

    // The amount is unsigned; adding it to the signed count wraps as the
    // machine does.
    void add(uint64_t amount) { count = static_cast<int64_t>(static_cast<uint64_t>(count) + amount); }

    // True when a redraw asked for at `now` must wait for the refresh interval.
    bool held_back(double now, bool flush) const {
        return !flush && (now - last_time) < static_cast<double>(refresh);
    }

    void record_attempt(double now) {
        last_time = now;
        last_count = count;
    }

    // Counts are shown in units of 1024 when they are the byte position.
    bool show_bytes() const { return count == pos; }
};

}  // namespace vak::progress

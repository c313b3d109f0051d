// Timing rules of waiting for a path to appear; seconds on the wall clock.
#pragma once

namespace vak::files {

// A negative pause would make the wait spin without meaning to; it is taken
// as the default pause of one second. A pause of 0 tests continuously.
inline double effective_interval(double interval) { return interval < 0 ? 1.0 : interval; }

// A limit of 0 or less means no limit. The limit is tested only after a
// pause, so a wait lasts up to one pause longer than its limit.
inline bool limit_reached(double elapsed, double timeout) {
    return timeout > 0 && elapsed > timeout;
}

// Only a positive delay is taken before the first test.
inline bool wants_delay(double delay) { return delay > 0; }

}  // namespace vak::files

// Formatting of the progress status line: counts and speeds with unit
// suffixes, elapsed times, the percentage and the local time stamp.
// Plain C++; the binding turns the typed exceptions into Python errors.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vak::progress {

// Two blanks then two backspaces: ends every status line so that a shorter
// redraw leaves no stale characters behind the cursor.
inline constexpr const char* kBackWhite = "  \b\b";

// `num` with three decimals and a unit: powers of 1024 (KiB, MiB, GiB) when
// `show_bytes`, else powers of 1000 (k, M, G). Thresholds are inclusive and
// tested before rounding, so 999.9996 shows as "1000.000". Negative values
// and values below the first threshold get no unit.
std::string about(double num, bool show_bytes);

// "HH:MM:SS"; hours take as many digits as they need beyond two.
std::string format_time(uint64_t seconds);

// "(pp.pp%) " of `pos` (or of `count` while no position has been reported)
// against `max_count`; empty when no total is known (`max_count` <= 0).
std::string percent_part(int64_t count, int64_t pos, int64_t max_count);

// Local date and time of `epoch_seconds` as "%Y/%m/%d %H:%M:%S".
std::string local_timestamp(double epoch_seconds);

// The speed of an empty interval is not defined.
struct ZeroIntervalError : std::domain_error {
    ZeroIntervalError() : std::domain_error("float division by zero") {}
};

// Elapsed times of a second or more before the start (the wall clock was set
// back) cannot be shown as an unsigned count of seconds.
struct NegativeElapsedError : std::range_error {
    NegativeElapsedError() : std::range_error("can't convert negative value to unsigned int") {}
};

// about() of count_difference / interval; throws ZeroIntervalError for a
// zero interval. A negative interval gives a negative speed.
std::string speed_text(int64_t count_difference, double interval, bool show_bytes);

// format_time() of `elapsed` truncated toward zero; throws
// NegativeElapsedError when `elapsed` <= -1.
std::string elapsed_text(double elapsed);

}  // namespace vak::progress

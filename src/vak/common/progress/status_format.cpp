/*
 * Turns progress numbers into the text of the status line: counts and speeds scaled to a unit,
 * HH:MM:SS times, a percentage and a local time stamp. Every floating value is formatted by
 * printf_text, which writes into a stack buffer and formats again into a heap string when the
 * result is longer. speed_text and elapsed_text check their input first and throw the typed errors
 * the header declares; the other functions do not throw for bad numbers.
 */
#include "vak/common/progress/status_format.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace vak::progress {

namespace {

std::string printf_text(const char* format, double value) {
    // printf writes "-nan" for a NaN with its sign bit set; the interpreter
    // writes "nan" whatever the sign.
    if (std::isnan(value)) value = std::fabs(value);
    // 64 bytes hold the usual short results; a longer one, e.g. "%.3fG" of 1e300 / 1e9 (nearly 300
    // digits), is formatted again into a string of the measured length plus one for the
    // terminator, which is then cut off.
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, length);
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), format, value);
    large.resize(length);
    return large;
}

}  // namespace

std::string about(double num, bool show_bytes) {
    if (show_bytes) {
        if (num >= 1073741824.0) return printf_text("%.3fGiB", num / 1073741824.0);
        if (num >= 1048576.0) return printf_text("%.3fMiB", num / 1048576.0);
        if (num >= 1024.0) return printf_text("%.3fKiB", num / 1024.0);
    } else {
        if (num >= 1000000000.0) return printf_text("%.3fG", num / 1000000000.0);
        if (num >= 1000000.0) return printf_text("%.3fM", num / 1000000.0);
        if (num >= 1000.0) return printf_text("%.3fk", num / 1000.0);
    }
    return printf_text("%.3f", num);
}

std::string format_time(uint64_t seconds) {
    const double whole = static_cast<double>(seconds);
    // Example: 3725 seconds gives 1 hour, fmod(62.08, 60) = 2 minutes and 3725 % 60 = 5 seconds,
    // so "01:02:05".
    const auto hours = static_cast<unsigned long long>(whole / 3600.0);
    const auto minutes = static_cast<unsigned long long>(std::fmod(whole / 60.0, 60.0));
    const auto secs = static_cast<unsigned long long>(seconds % 60);
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", hours, minutes, secs);
    return std::string(buffer, length > 0 ? length : 0);
}

std::string percent_part(int64_t count, int64_t pos, int64_t max_count) {
    if (max_count <= 0) return std::string();
    // A positive position wins over the count; e.g. pos 512 against max_count 2048 gives "(25.00%)
    // ".
    const double done = pos > 0 ? static_cast<double>(pos) : static_cast<double>(count);
    return printf_text("(%.2f%%) ", done * 100.0 / static_cast<double>(max_count));
}

std::string local_timestamp(double epoch_seconds) {
    // Flooring, not truncating, keeps a time before the epoch on its earlier second, e.g. -0.5
    // becomes -1.
    std::time_t whole = static_cast<std::time_t>(std::floor(epoch_seconds));
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr) throw std::runtime_error("timestamp out of range");
    char buffer[64];
    size_t length = std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
    return std::string(buffer, length);
}

std::string speed_text(int64_t count_difference, double interval, bool show_bytes) {
    if (interval == 0.0) throw ZeroIntervalError();
    return about(static_cast<double>(count_difference) / interval, show_bytes);
}

std::string elapsed_text(double elapsed) {
    // Truncation toward zero maps (-1, 0) to 0, which an unsigned count takes.
    const double truncated = std::trunc(elapsed);
    if (truncated < 0.0 || std::isnan(truncated)) throw NegativeElapsedError();
    return format_time(static_cast<uint64_t>(truncated));
}

}  // namespace vak::progress

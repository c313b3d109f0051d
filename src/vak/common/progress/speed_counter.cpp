/*
 * Reads the realtime clock once and returns it as fractional seconds since the epoch.
 */
#include "vak/common/progress/speed_counter.h"

#include <ctime>

namespace vak::progress {

double wall_clock_now() {
    std::timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace vak::progress

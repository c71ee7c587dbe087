/*
 * Turns the monotonic clock's seconds and nanoseconds into milliseconds, computed in 64 bits, then
 * cut to 32.
 */
#include "kozsys1/platform/clock.h"

#include <ctime>

namespace koz {

std::uint32_t milliseconds_since_start()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000U + static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
    return static_cast<std::uint32_t>(ms);
}

} // namespace koz

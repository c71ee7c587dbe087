// The system clock as the framework sees it.
#pragma once

#include <cstdint>

namespace koz {

// Milliseconds since the system started, from a monotonic clock. The value
// is 32 bits wide and wraps after about 49.7 days, like the tick counts that
// callers compare.
std::uint32_t milliseconds_since_start();

} // namespace koz

// Monotonic time for the engine: milliseconds since an arbitrary start, never going back.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds from a monotonic clock (the stand-in for the system tick count).
uint64_t getTickCount64();

// Seconds from the same monotonic clock, as a double (no precision lost at long uptimes).
double getMonotonicSeconds();

} // namespace platform

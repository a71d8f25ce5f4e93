// Monotonic clock readings.
#include "platform/tick_count.h"

#include <chrono>

namespace platform {

// Both functions read steady_clock, which wall-clock changes do not affect; milliseconds are cut
// to whole numbers (1999.9 gives 1999), while seconds keep their fraction.
uint64_t getTickCount64()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

double getMonotonicSeconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

} // namespace platform

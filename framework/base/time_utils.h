// The framework clock.
#pragma once

namespace fw {
namespace utils {

// Seconds since the process started, from a monotonic clock (never goes back when the
// wall clock is changed).
double gettime();

} // namespace utils
} // namespace fw

// The framework clock: a steady clock read against the moment the program started.
#include "framework/base/time_utils.h"

#include <chrono>

namespace fw {
namespace utils {

namespace {
// The first call fixes the start; the object below makes that call during static
// initialisation, so the clock counts from process start even if nobody asks early.
std::chrono::steady_clock::time_point processStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
const std::chrono::steady_clock::time_point fixStartAtLaunch = processStart();
} // namespace

double gettime()
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - processStart();
    return elapsed.count();
}

} // namespace utils
} // namespace fw

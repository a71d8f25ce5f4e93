// The framework clock counts seconds from process start and never goes back.
#include "framework/base/time_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fw {
namespace {

TEST(TimeUtilsTest, CountsSecondsFromProcessStartMonotonically)
{
    const double first = utils::gettime();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 3600.0) << "counted from an epoch, not from process start";

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = utils::gettime();
    EXPECT_GE(second - first, 0.019);
    EXPECT_LT(second - first, 5.0);

    double previous = second;
    for (int i = 0; i < 1000; ++i) {
        const double now = utils::gettime();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
} // namespace fw

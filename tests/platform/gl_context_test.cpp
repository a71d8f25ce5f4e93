// The GL context stand-ins with no context current: nothing to report, nothing to set.
#include "platform/gl_info.h"
#include "platform/swap_interval.h"

#include <gtest/gtest.h>

TEST(GLContextStandIns, WithoutAContextThereIsNoVersionAndNoSwapInterval)
{
    EXPECT_EQ(platform::glVersionString(), "");
    EXPECT_FALSE(platform::setSwapInterval(1));
    EXPECT_FALSE(platform::setSwapInterval(0));
    EXPECT_EQ(platform::getSwapInterval(), 0);
}

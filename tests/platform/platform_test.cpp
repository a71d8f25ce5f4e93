// Tests of the platform stand-ins: console close requests, message boxes, the tick count.
#include "platform/console.h"
#include "platform/message_box.h"
#include "platform/tick_count.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

TEST(ConsoleClose, SignalOnlyRequestsAndTheHandlerRunsOncePerRequestOnPoll)
{
    std::vector<int> calls;
    // The handler refers to the local calls vector, so it has to be removed before the test
    // returns.
    ASSERT_TRUE(platform::setConsoleCloseHandler([&](int type) { calls.push_back(type); }));
    EXPECT_FALSE(platform::pollConsoleClose());

    std::raise(SIGTERM);
    EXPECT_TRUE(calls.empty()) << "the signal itself must not run the handler";
    // A poll that finds a request runs the handler and uses the request up, so the next poll
    // answers false.
    EXPECT_TRUE(platform::pollConsoleClose());
    EXPECT_FALSE(platform::pollConsoleClose());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], platform::CONSOLE_CLOSE_EVENT);

    // The signal and the direct request merge into one pending close: calls grows from 1 to 2, not
    // to 3.
    std::raise(SIGHUP);
    platform::requestConsoleClose();
    EXPECT_TRUE(platform::pollConsoleClose());
    EXPECT_EQ(calls.size(), 2u) << "two requests before one poll run the handler once";
    platform::setConsoleCloseHandler(nullptr);
}

TEST(MessageBox, HandlerReceivesTextAndTitleUnlessTurnedOff)
{
    std::vector<std::pair<std::string, std::string>> shown;
    // The previous handler is kept so that it can be put back for later tests.
    auto old = platform::setMessageBoxHandler(
        [&](const std::string& text, const std::string& title) { shown.emplace_back(text, title); });
    platform::showMessageBox("Error graphic initialization!", "Error #rlu-199");
    // While boxes are off the handler is bypassed too, so the second message never reaches shown
    // and its size stays 1.
    platform::setMessageBoxesEnabled(false);
    platform::showMessageBox("hidden", "Error");
    platform::setMessageBoxesEnabled(true);
    platform::setMessageBoxHandler(old);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Error graphic initialization!");
    EXPECT_EQ(shown[0].second, "Error #rlu-199");
}

TEST(TickCount, IsMonotonicAndAgreesWithSeconds)
{
    const uint64_t a = platform::getTickCount64();
    // Read between two tick counts, so the clocks are compared at nearly the same moment.
    const double s = platform::getMonotonicSeconds();
    const uint64_t b = platform::getTickCount64();
    EXPECT_LE(a, b);
    // The 50 ms margin covers the rounding to whole milliseconds and the delay between the calls.
    EXPECT_NEAR(s * 1000.0, static_cast<double>(a), 50.0);
}

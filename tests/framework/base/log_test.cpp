// The framework's log call: every line reaches the sink whole and exact, whatever came before
// it and also when the sink itself logs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/log.h"
#include "framework/base/log_capture.h"

namespace {

TEST(Log, LinesArriveExactWhateverTheirLengthAndOrder)
{
    // The long line has 5 + 3000 + 4 = 3009 characters and sits between short ones, so leftovers
    // from it would show in "after long".
    const std::string longText(3000, 'x');
    fw::LogCapture capture;
    fw::log("short %d", 1);
    fw::log("long %s end", longText.c_str());
    fw::log("after %s", "long");
    fw::log("%s", "");
    fw::log("%c%c", 'a', 'b');
    const std::vector<std::string> expected = {"short 1", "long " + longText + " end", "after long", "", "ab"};
    EXPECT_EQ(capture.lines(), expected);
}

TEST(Log, SinkThatLogsKeepsTheLineItWasHandedIntact)
{
    std::vector<std::string> seen;
    int depth = 0;
    // The sink refers to locals of this test, so the previous one must be put back before they go
    // out of scope.
    fw::LogSink previous = fw::setLogSink([&](const std::string& line) {
        ++depth;
        // Only the outermost call logs again; the nested call arrives with depth 2 and is just
        // recorded, which ends the recursion.
        if (depth == 1) fw::log("nested line that is longer than the outer one: %s", line.c_str());
        // Stored after the nested call, so an overwritten line would be noticed.
        seen.push_back(line);
        --depth;
    });
    fw::log("outer %d", 7);
    fw::log("next");
    fw::setLogSink(std::move(previous));
    const std::vector<std::string> expected = {"nested line that is longer than the outer one: outer 7", "outer 7",
                                               "nested line that is longer than the outer one: next", "next"};
    EXPECT_EQ(seen, expected);
}

} // namespace

// The program tests' window helpers on a display where other clients' windows come and go while
// a test looks at them.
#include <gtest/gtest.h>

#include "game/program_run.h"

#include <algorithm>

namespace {

using namespace vyktest;

TEST(ProgramWindowHelpers, AWindowDestroyedAfterItWasListedFailsItsQuestionsWithoutEndingTheTest)
{
    Display* owner = XOpenDisplay(nullptr);
    Display* looker = XOpenDisplay(nullptr);
    ASSERT_NE(owner, nullptr) << "run under xvfb-run";
    ASSERT_NE(looker, nullptr);
    const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 40, 30, 0, 0, 0);
    XStoreName(owner, window, "passing");
    XMapWindow(owner, window);
    XSync(owner, False);

    const std::vector<Window> listed = topLevelWindows(looker);
    ASSERT_NE(std::find(listed.begin(), listed.end(), window), listed.end());
    EXPECT_EQ(titleOf(looker, window), "passing");

    XDestroyWindow(owner, window);
    XSync(owner, False);
    XWindowAttributes attributes;
    EXPECT_EQ(XGetWindowAttributes(looker, window, &attributes), 0);
    EXPECT_EQ(titleOf(looker, window), "");

    XCloseDisplay(looker);
    XCloseDisplay(owner);
}

} // namespace

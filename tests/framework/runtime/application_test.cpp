// Application: launching, the run loop (frames then polls until the view closes), the end
// callback, throttling by the animation interval, stop signals and the locale queries.
#include "framework/runtime/application.h"

#include "framework/base/time_utils.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"

#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// An application whose launch step is supplied by the test. run() calls
// applicationDidFinishLaunching, which runs the launch function if one was set and then reports
// launches; false makes run() return 1 without entering the loop.
class ScriptedApp : public fw::Application
{
public:
    bool launches = true;
    // The launch functions capture test locals by reference. This holds because run() returns
    // before those locals go out of scope.
    std::function<void()> launch;
    int background = 0;

    bool applicationDidFinishLaunching() override
    {
        if (launch) launch();
        return launches;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override {}
};

class ApplicationTest : public fwtest::HeadlessDirectorTest
{
protected:
    fw::Director* director() { return headless.director(); }
};

} // namespace

TEST_F(ApplicationTest, RunDrawsAndPollsUntilTheDirectorEndsThenCallsTheEndCallbackOnce)
{
    ScriptedApp app;
    int frames = 0;
    int polls = 0;
    int endCalls = 0;
    app.launch = [&]() {
        // An interval of zero removes the throttling, so the test does not wait on real time.
        director()->setAnimationInterval(0.0f);
        director()->setEndCallback([&]() { ++endCalls; });
        fw::Scene* scene = fw::Scene::create();
        scene->schedule(
            [&](float) {
                // Calling end() inside a timer does not cut the current frame short: that frame is
                // still drawn and polled, and the purge comes on the next turn.
                if (++frames == 5) director()->end();
            },
            "count");
        director()->runWithScene(scene);
        headless.view()->setPollHook([&]() { ++polls; });
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(frames, 5);
    // Two frames pass before the timer's first call (the scene enters, then its clock starts).
    EXPECT_EQ(director()->getTotalFrames(), 7u);
    EXPECT_EQ(polls, 7) << "each drawn frame is followed by a poll; the purge turn has none";
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(headless.view()->windowShouldClose());
    EXPECT_EQ(fw::Application::getInstance(), &app);
}

TEST_F(ApplicationTest, FailedLaunchEndsBeforeTheLoop)
{
    ScriptedApp app;
    app.launches = false;
    int polls = 0;
    // The hook is installed before run(), so even a single poll made after the failed launch would
    // be counted.
    headless.view()->setPollHook([&]() { ++polls; });
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(polls, 0);
}

TEST_F(ApplicationTest, ClosingTheWindowEndsTheRunAndPurgesTheDirector)
{
    ScriptedApp app;
    int endCalls = 0;
    app.launch = [&]() {
        director()->setAnimationInterval(0.0f);
        director()->setEndCallback([&]() { ++endCalls; });
        director()->runWithScene(fw::Scene::create());
        // Nothing in this test calls end(). The close request alone has to stop the loop, and the
        // run must still purge the director and call the end callback once.
        headless.view()->queueCallback([&]() { headless.view()->queueCloseRequest(); });
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(director()->isPurged());
}

TEST_F(ApplicationTest, AnimationIntervalThrottlesFrames)
{
    ScriptedApp app;
    int frames = 0;
    app.launch = [&]() {
        fw::Scene* scene = fw::Scene::create();
        scene->schedule(
            [&](float) {
                if (++frames == 6) director()->end();
            },
            "count");
        director()->runWithScene(scene);
        // The interval is set on the director, yet the application does the waiting, so the value
        // has to be passed on. The check after the run reads it back from the application.
        director()->setAnimationInterval(0.02f);
    };
    const double start = fw::utils::gettime();
    EXPECT_EQ(app.run(), 0);
    EXPECT_FLOAT_EQ(app.getAnimationInterval(), 0.02f)
        << "the director hands its interval to the application";
    // Six timer calls span at least five intervals, 5 * 0.02 = 0.1 s, and the factor 0.9 allows
    // for timer inaccuracy, leaving 0.09 s. There is no upper limit because a busy machine may be
    // slower.
    EXPECT_GE(fw::utils::gettime() - start, 5 * 0.02 * 0.9);
}

TEST_F(ApplicationTest, StopSignalOnlySetsAFlagThatEndsTheLoop)
{
    ScriptedApp app;
    int frames = 0;
    app.launch = [&]() {
        director()->setAnimationInterval(0.0f);
        fw::Scene* scene = fw::Scene::create();
        scene->schedule(
            [&](float) {
                // Under the default disposition SIGTERM would kill the test process, so this works
                // only while run() has its own handler installed. raise() returns after the
                // handler has run, and the frame then carries on normally.
                if (++frames == 2) std::raise(SIGTERM);
            },
            "count");
        director()->runWithScene(scene);
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(fw::Application::wasStopRequested());
    EXPECT_GE(frames, 2);
    // The flag is looked at between frames, so one more timer call is tolerated after the signal,
    // but not a loop that keeps going.
    EXPECT_LE(frames, 3);
    // The default disposition is back after the run.
    struct sigaction current
    {
    };
    // Passing null as the new action only reads the current one and changes nothing.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(Application, LanguageComesFromTheEnvironment)
{
    ScriptedApp app;
    // All three variables are cleared first so that the locale of the machine running the test
    // cannot affect the result.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        // had keeps an unset variable apart from one set to an empty value. The text is copied
        // because later setenv calls may invalidate the pointer from getenv.
        had[i] = value != nullptr;
        if (value) saved[i] = value;
        unsetenv(names[i]);
    }

    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), fw::Application::LanguageType::GERMAN);
    EXPECT_STREQ(app.getCurrentLanguageCode(), "de");
    // LANG still says German here, so the Japanese result shows that LC_ALL takes precedence.
    setenv("LC_ALL", "ja_JP", 1);
    EXPECT_EQ(app.getCurrentLanguage(), fw::Application::LanguageType::JAPANESE);
    // Neither C nor an unknown language code names a supported language, so the answer falls back
    // to English.
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "xx_YY", 1);
    EXPECT_EQ(app.getCurrentLanguage(), fw::Application::LanguageType::ENGLISH);
    unsetenv("LANG");
    EXPECT_STREQ(app.getCurrentLanguageCode(), "en");
    EXPECT_EQ(app.getTargetPlatform(), fw::Application::Platform::OS_LINUX);

    // The checks above are EXPECTs, which do not leave the function, so the environment is
    // restored even after one of them fails.
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

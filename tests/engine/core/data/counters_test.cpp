// Named counters: storing and reading, the tick's countdown, and place scheduler timers
// firing, re-arming and running out.
#include "engine/core/data/counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/data/random.h"
#include "framework/base/log.h"
#include "framework/base/log_capture.h"

using fw::Value;

namespace {

// A stand-in for a place: the countdown only hands the pointer to the timer handler.
struct FakePlace
{
    bool disabled = false;
    float timerMin = 0.0f;
    float timerMax = 0.0f;
    int callsCount = -1;
    int calls = 0;
};

vyk_ActivePlace* asPlace(FakePlace& place)
{
    return reinterpret_cast<vyk_ActivePlace*>(&place);
}

// Installs a handler over FakePlace records for the test's lifetime and empties the table
// of whatever earlier tests left.
class CountersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drain();
        vykcom_SetPlaceTimerHandler([this](vyk_ActivePlace* place) {
            auto* fake = reinterpret_cast<FakePlace*>(place);
            fired.push_back(fake);
            if (!fake->disabled) ++fake->calls;
            return vykcom_PlaceSchedule{fake->timerMin, fake->timerMax, &fake->callsCount};
        });
    }
    void TearDown() override
    {
        drain();
        vykcom_SetPlaceTimerHandler(nullptr);
    }
    static void drain()
    {
        int none = 0;
        vykcom_SetPlaceTimerHandler([&none](vyk_ActivePlace*) {
            return vykcom_PlaceSchedule{0.0f, 0.0f, &none};
        });
        for (int i = 0; i < 3; ++i)
            vykcom_UpdateTimedProcs(1.0e9f);
    }
    std::vector<FakePlace*> fired;
};

bool exists(const char* name)
{
    vykcom_Counter counter = vykcom_GetCounter(name);
    return !(counter.time == -1.0f && counter.count == 0 && counter.value.isNull() && !counter.place);
}

} // namespace

TEST_F(CountersTest, StoreReadAndOverwrite)
{
    vykcom_Counter missing = vykcom_GetCounter("nobody");
    EXPECT_EQ(missing.time, -1.0f);
    EXPECT_EQ(missing.count, 0);
    EXPECT_TRUE(missing.value.isNull());
    EXPECT_EQ(missing.place, nullptr);

    EXPECT_TRUE(vykcom_SetCounter("c", 3, 2.5f, nullptr, Value("v")));
    vykcom_Counter read = vykcom_GetCounter("c");
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.time, 2.5f);
    EXPECT_EQ(read.value, Value("v"));

    read.count = 9;
    EXPECT_TRUE(vykcom_StoreCounter("c", read));
    EXPECT_EQ(vykcom_GetCounter("c").count, 9);
    EXPECT_EQ(vykcom_GetCounter("c").value, Value("v"));
}

TEST_F(CountersTest, NullNamesAreRefused)
{
    fw::LogCapture log;
    EXPECT_FALSE(vykcom_SetCounter(nullptr, 1, 1.0f, nullptr, Value()));
    EXPECT_FALSE(vykcom_StoreCounter(nullptr, vykcom_Counter()));
    EXPECT_EQ(vykcom_GetCounter(nullptr).count, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>(3, "Counter Name is NULL!"));
}

TEST_F(CountersTest, CounterWithoutPlaceLivesUntilItsTimeRunsOut)
{
    vykcom_SetCounter("timed", 1, 0.25f, nullptr, Value());
    vykcom_SetCounter("fresh", 1, -1.0f, nullptr, Value());
    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_FALSE(exists("fresh"));
    EXPECT_NEAR(vykcom_GetCounter("timed").time, 0.15f, 1e-6);
    vykcom_UpdateTimedProcs(0.1f);
    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_TRUE(exists("timed")); // counted down below 0 on this tick, removed on the next
    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_FALSE(exists("timed"));
    EXPECT_TRUE(fired.empty());
}

TEST_F(CountersTest, PlaceTimerRunsItsCallsCountThenGoes)
{
    struct Case
    {
        int callsCount;
        int expectedCalls;
    };
    for (const Case& c : {Case{3, 3}, Case{0, 1}, Case{1, 1}}) {
        FakePlace place;
        place.timerMin = 0.1f;
        place.timerMax = 0.1f;
        place.callsCount = c.callsCount;
        vykcom_SetCounter("place", 0, 0.0f, asPlace(place), Value(0));
        for (int tick = 0; tick < 40; ++tick)
            vykcom_UpdateTimedProcs(0.1f);
        EXPECT_EQ(place.calls, c.expectedCalls) << "calls count " << c.callsCount;
        EXPECT_FALSE(exists("place"));
    }

    // -1 never runs out.
    FakePlace endless;
    endless.timerMin = endless.timerMax = 0.1f;
    vykcom_SetCounter("endless", 0, 0.0f, asPlace(endless), Value(0));
    for (int tick = 0; tick < 40; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_GE(endless.calls, 10);
    EXPECT_TRUE(exists("endless"));
    endless.callsCount = 0;
    for (int tick = 0; tick < 5; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_FALSE(exists("endless"));
}

TEST_F(CountersTest, DisabledPlaceIsReArmedWithoutACall)
{
    FakePlace place;
    place.disabled = true;
    place.timerMin = place.timerMax = 1.0f;
    vykcom_SetCounter("disabled", 0, 0.0f, asPlace(place), Value(0));
    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(place.calls, 0);
    EXPECT_NEAR(vykcom_GetCounter("disabled").time, 1.1f, 1e-5);
}

// The re-armed time is a whole number of hundredths between the bounds, plus 0.1 s.
TEST_F(CountersTest, ReArmTimeKeepsHundredths)
{
    vykutils_RandomSeed(3);
    bool sawFraction = false;
    for (int i = 0; i < 500; ++i) {
        float time = vykcom_SchedulerRearmTime(0.5f, 1.5f);
        ASSERT_GE(time, 0.6f - 1e-5f);
        ASSERT_LE(time, 1.6f + 1e-5f);
        float hundredths = (time - 0.1f) * 100.0f;
        EXPECT_NEAR(hundredths, std::round(hundredths), 1e-3);
        if (std::fabs(time - 0.6f) > 1e-4f && std::fabs(time - 1.6f) > 1e-4f &&
            std::fabs(time - 1.1f) > 1e-4f)
            sawFraction = true;
    }
    EXPECT_TRUE(sawFraction);
}

// A scheduler proc that waits draws frames, and each frame's tick runs the countdown again
// from inside the pass that called the proc. The inner passes go on with the other counters
// (firing, re-arming, removing them) but leave the running timer alone.
TEST_F(CountersTest, ACountdownRunFromInsideAProcLeavesTheRunningTimerAlone)
{
    FakePlace waiting, other;
    waiting.timerMin = waiting.timerMax = 1.0f;
    waiting.callsCount = 2;
    other.timerMin = other.timerMax = 1.0f;
    int innerPasses = 0;
    vykcom_SetPlaceTimerHandler([&](vyk_ActivePlace* place) {
        auto* fake = reinterpret_cast<FakePlace*>(place);
        ++fake->calls;
        if (fake == &waiting && fake->calls == 1)
            for (; innerPasses < 5; ++innerPasses)
                vykcom_UpdateTimedProcs(0.1f);
        return vykcom_PlaceSchedule{fake->timerMin, fake->timerMax, &fake->callsCount};
    });
    vykcom_SetCounter("a", 0, 0.0f, asPlace(waiting), Value(0));
    vykcom_SetCounter("b", 0, 0.0f, asPlace(other), Value(0));
    vykcom_SetCounter("c", 0, -1.0f, nullptr, Value(0));
    vykcom_SetCounter("d", 0, 0.35f, nullptr, Value(0));

    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(innerPasses, 5);
    EXPECT_EQ(waiting.calls, 1);
    EXPECT_EQ(waiting.callsCount, 1);
    EXPECT_NEAR(vykcom_GetCounter("a").time, 1.1f, 1e-5);
    // "b" fired in the first inner pass and was counted down by the four after it and by the
    // outer pass.
    EXPECT_EQ(other.calls, 1);
    EXPECT_NEAR(vykcom_GetCounter("b").time, 1.1f - 0.5f, 1e-5);
    EXPECT_FALSE(exists("c"));
    EXPECT_FALSE(exists("d")) << "counted down to nothing by the inner passes";

    // The next run of the timer is its last: it goes from the table.
    for (int tick = 0; tick < 15; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(waiting.calls, 2);
    EXPECT_FALSE(exists("a"));
}

TEST_F(CountersTest, TimersFireInNameOrder)
{
    FakePlace b, a, c;
    for (FakePlace* place : {&a, &b, &c}) {
        place->timerMin = place->timerMax = 5.0f;
    }
    vykcom_SetCounter("b", 0, 0.0f, asPlace(b), Value(0));
    vykcom_SetCounter("c", 0, 0.0f, asPlace(c), Value(0));
    vykcom_SetCounter("a", 0, 0.0f, asPlace(a), Value(0));
    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(fired, (std::vector<FakePlace*>{&a, &b, &c}));
}

TEST_F(CountersTest, PlaceTimerWithoutHandlerIsDropped)
{
    vykcom_SetPlaceTimerHandler(nullptr);
    FakePlace place;
    vykcom_SetCounter("orphan", 0, 0.0f, asPlace(place), Value(0));
    fw::LogCapture log;
    vykcom_UpdateTimedProcs(0.1f);
    EXPECT_FALSE(exists("orphan"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Counter orphan belongs to a place but no place timer handler is installed");
}

// Scheduler: timer arithmetic (first tick, catch-up, delay, repeat), per-frame order, paused
// targets and changes made from inside callbacks.
#include "framework/runtime/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fw::CC_REPEAT_FOREVER;
using fw::Scheduler;

namespace {

// Drives a Scheduler by hand with chosen frame lengths and checks what it calls, in which order
// and with which step. The table tests give each row a scheduler of its own, while the fixture
// tests share one through the fixture and log calls into local vectors. A timer is identified by a
// target address plus a string key, and its first update merely starts its clock, so many tests
// spend an opening update on that before they expect calls. Per-frame update entries need no such
// opening frame.
struct TimerCase
{
    const char* name;
    float interval;
    // Counts the calls after the first one: 2 gives three calls and 0 gives one.
    unsigned int repeat;
    // Stands in for the first interval. With delay 0.25 and interval 0.5, the first call comes
    // after 0.25 and gets 0.25, the second comes 0.5 later and gets 0.5.
    float delay;
    // Steps passed to update() in order. The first is not counted as elapsed time, whatever its
    // length: 0.5, 0.25, 0.125 at interval 0 gives calls for 0.25 and 0.125.
    std::vector<float> frames;
    // The argument of each call across the whole run, not one entry per frame: a frame of 1.0 at
    // interval 0.25 adds four entries.
    std::vector<float> expectedCalls;
    // False for rows whose repeat count runs out, since a finished timer must remove itself.
    bool scheduledAtEnd;
};

// Every value is a binary fraction, so the sums are exact.
const TimerCase kTimerCases[] = {
    {"first tick only starts the clock",
     0.0f,
     CC_REPEAT_FOREVER,
     0.0f,
     {0.5f, 0.25f, 0.125f},
     {0.25f, 0.125f},
     true},
    {"long frame catches up",
     0.25f,
     CC_REPEAT_FOREVER,
     0.0f,
     {1.0f, 1.0f},
     {0.25f, 0.25f, 0.25f, 0.25f},
     true},
    {"leftover carries to the next frame",
     0.25f,
     CC_REPEAT_FOREVER,
     0.0f,
     {0.0f, 0.375f, 0.125f},
     {0.25f, 0.25f},
     true},
    {"repeat 2 makes three calls and stops mid catch-up",
     0.25f,
     2,
     0.0f,
     {0.0f, 2.0f, 1.0f},
     {0.25f, 0.25f, 0.25f},
     false},
    {"repeat 0 makes one call", 0.25f, 0, 0.0f, {0.0f, 1.0f}, {0.25f}, false},
    {"delay comes first, then the interval",
     0.5f,
     1,
     0.25f,
     {0.0f, 0.125f, 0.125f, 0.25f, 0.25f},
     {0.25f, 0.5f},
     false},
    {"delay remainder carries on", 0.5f, CC_REPEAT_FOREVER, 0.25f, {0.0f, 1.0f}, {0.25f, 0.5f}, true},
    {"once after a delay", 0.0f, 0, 0.5f, {0.0f, 0.25f, 0.25f, 0.25f}, {0.5f}, false},
    {"interval 0 with repeat calls once per frame",
     0.0f,
     1,
     0.0f,
     {0.0f, 1.0f, 1.0f, 1.0f},
     {1.0f, 1.0f},
     false},
};

class TimerTable : public ::testing::TestWithParam<TimerCase>
{
};

} // namespace

// Compares the step given to each call as well as the number of calls, so a timer that fires often
// enough but reports wrong steps still fails.
TEST_P(TimerTable, CallsWithTheExpectedStepsAndStops)
{
    const TimerCase& c = GetParam();
    fw::Scheduler* scheduler = new Scheduler();
    // Used for its address alone, which together with "t" identifies the timer; the value is not
    // read.
    int target = 0;
    std::vector<float> calls;
    scheduler->schedule([&](float dt) { calls.push_back(dt); }, &target, c.interval, c.repeat, c.delay, false,
                        "t");
    for (float dt : c.frames)
        scheduler->update(dt);
    EXPECT_EQ(calls, c.expectedCalls) << c.name;
    EXPECT_EQ(scheduler->isScheduled("t", &target), c.scheduledAtEnd) << c.name;
    // Balances the plain new above. The checks are non-fatal, so a failing row gets here too.
    scheduler->release();
}

// Rows are numbered in the generated test names, which is why the checks print c.name.
INSTANTIATE_TEST_SUITE_P(Scheduler, TimerTable, ::testing::ValuesIn(kTimerCases));

// Each test gets a new fixture object, and with it an empty scheduler and two distinct target
// addresses to key timers by.
class SchedulerTest : public ::testing::Test
{
protected:
    // The test body's locals are gone by now, so callbacks that captured them by reference may be
    // destroyed here but must not be run.
    void TearDown() override { scheduler->release(); }
    Scheduler* scheduler = new Scheduler();
    int targetA = 0;
    int targetB = 0;
};

// A plain struct suffices for scheduleUpdate as long as it has update(float). The log is borrowed
// and must outlive the scheduled entry.
struct UpdateTarget
{
    std::vector<std::string>* log;
    std::string label;
    void update(float) { log->push_back(label); }
};

TEST_F(SchedulerTest, FrameOrderIsNegativePriorityThenNodeUpdatesThenPositiveThenTimers)
{
    std::vector<std::string> order;
    UpdateTarget positive{&order, "pos"}, node1{&order, "node1"}, node2{&order, "node2"},
        system{&order, "sys"};
    // Scheduled first but expected last, so registration order cannot explain the result.
    scheduler->schedule([&](float) { order.push_back("timer"); }, &targetA, 0.0f, false, "k");
    scheduler->scheduleUpdate(&positive, 5, false);
    scheduler->scheduleUpdate(&node1, 0, false);
    scheduler->scheduleUpdate(&system, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->scheduleUpdate(&node2, 0, false);
    scheduler->update(0.0f); // the timer's clock starts
    // The update entries already ran in that first frame, so their lines are dropped before the
    // order is checked.
    order.clear();
    scheduler->update(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"sys", "node1", "node2", "pos", "timer"}));

    // A new priority moves the entry; the same priority leaves it where it is.
    scheduler->scheduleUpdate(&node1, 7, false);
    scheduler->scheduleUpdate(&node2, 0, false);
    order.clear();
    scheduler->update(0.5f);
    // node1 at 7 now follows pos at 5, and node2 is alone at priority 0.
    EXPECT_EQ(order, (std::vector<std::string>{"sys", "node2", "pos", "node1", "timer"}));
}

TEST_F(SchedulerTest, PausedStateBelongsToTheTargetAndComesFromItsFirstSchedule)
{
    int calls = 0;
    std::vector<std::string> updates;
    UpdateTarget updater{&updates, "u"};
    scheduler->schedule([&](float) { ++calls; }, &targetA, 0.0f, true, "first");
    // Later calls do not change the target's state.
    scheduler->schedule([&](float) { ++calls; }, &targetA, 0.0f, false, "second");
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    // Two frames are needed: after one, an unpaused timer would also show no calls, having just
    // started its clock.
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(calls, 0);

    scheduler->resumeTarget(&targetA);
    scheduler->update(0.25f); // clocks start
    scheduler->update(0.25f);
    EXPECT_EQ(calls, 2);

    scheduler->scheduleUpdate(&updater, 0, false);
    scheduler->pauseTarget(&updater);
    scheduler->update(0.25f);
    EXPECT_TRUE(updates.empty());
    scheduler->resumeTarget(&updater);
    scheduler->update(0.25f);
    EXPECT_EQ(updates.size(), 1u);

    // Nothing scheduled, nothing to pause.
    scheduler->pauseTarget(&targetB);
    // Pausing an unknown target must not leave a paused record behind for it.
    EXPECT_FALSE(scheduler->isTargetPaused(&targetB));
}

TEST_F(SchedulerTest, CallbackThatUnschedulesItselfStopsItsCatchUp)
{
    int calls = 0;
    scheduler->schedule(
        [&](float) {
            ++calls;
            scheduler->unschedule("self", &targetA);
        },
        &targetA, 0.25f, false, "self");
    scheduler->update(0.0f);
    // This frame holds eight intervals of 0.25, yet the catch-up must end after the first call
    // because the timer is gone.
    scheduler->update(2.0f);
    scheduler->update(2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scheduler->isScheduled("self", &targetA));
}

// Covers removal by key on the same target and removal of a whole other target, both before the
// removed timers get their turn in the frame.
TEST_F(SchedulerTest, TimerRemovedByAnEarlierCallbackNeverFiresAgain)
{
    std::vector<std::string> calls;
    scheduler->schedule(
        [&](float) {
            calls.push_back("killer");
            // Runs again on the next frame, when both removals find nothing left to remove.
            scheduler->unschedule("victim", &targetA);
            scheduler->unscheduleAllForTarget(&targetB);
        },
        &targetA, 0.0f, false, "killer");
    scheduler->schedule([&](float) { calls.push_back("victim"); }, &targetA, 0.0f, false, "victim");
    scheduler->schedule([&](float) { calls.push_back("other"); }, &targetB, 0.0f, false, "other");
    scheduler->update(0.0f);
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "killer"}));
}

TEST_F(SchedulerTest, TimerScheduledFromACallbackStartsNextFrame)
{
    std::vector<std::string> calls;
    bool added = false;
    scheduler->schedule(
        [&](float) {
            calls.push_back("first");
            // Without this guard each call would schedule "new" again and restart its clock, so it
            // would never fire.
            if (added) return;
            added = true;
            scheduler->schedule([&](float dt) { calls.push_back("new " + std::to_string(dt)); }, &targetB,
                                0.0f, false, "new");
        },
        &targetA, 0.0f, false, "first");
    scheduler->update(0.0f);
    scheduler->update(0.5f); // "new" is made here and must not run in this frame
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    scheduler->update(0.5f); // its clock starts
    scheduler->update(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "first", "new 0.250000"}));
}

TEST_F(SchedulerTest, ReschedulingALiveKeyFromItsCallbackRestartsItWithTheNewSettings)
{
    std::vector<std::string> calls;
    std::string label = "old";
    scheduler->schedule(
        [&, label](float dt) {
            // std::to_string prints six decimals, hence texts such as "old 0.250000" in the
            // expected lists.
            calls.push_back(label + " " + std::to_string(dt));
            // Uses the target and key of the timer that is running right now, so its callback is
            // replaced while still on the stack.
            scheduler->schedule([&](float step) { calls.push_back("new " + std::to_string(step)); }, &targetA,
                                0.5f, CC_REPEAT_FOREVER, 0.0f, false, "k");
            // The running callback's own captures must still be usable here.
            calls.push_back(label + " done");
        },
        &targetA, 0.25f, CC_REPEAT_FOREVER, 0.0f, false, "k");
    scheduler->update(0.0f);
    scheduler->update(1.0f); // one call only: the re-initialised timer stops the catch-up
    EXPECT_EQ(calls, (std::vector<std::string>{"old 0.250000", "old done"}));
    scheduler->update(1.0f); // the clock restarts
    scheduler->update(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"old 0.250000", "old done", "new 0.500000", "new 0.500000"}));
}

TEST_F(SchedulerTest, ReschedulingFromTheLastCallGetsAFreshTimer)
{
    int calls = 0;
    // A named std::function lets the lambda schedule itself again. It is captured by reference, so
    // it must outlive the timers made from it.
    std::function<void(float)> once = [&](float) {
        ++calls;
        if (calls < 3) scheduler->schedule(once, &targetA, 0.0f, 0, 0.0f, false, "once");
    };
    scheduler->schedule(once, &targetA, 0.0f, 0, 0.0f, false, "once");
    scheduler->update(0.0f);
    scheduler->update(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scheduler->isScheduled("once", &targetA)) << "the new timer replaces the finished one";
    // Each new timer needs one frame to start its clock and one to fire, so the two remaining
    // calls take four frames; the other two show that nothing follows.
    for (int i = 0; i < 6; ++i)
        scheduler->update(0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(scheduler->isScheduled("once", &targetA));
}

TEST_F(SchedulerTest, ReschedulingALiveKeyFromOutsideRestartsItsClock)
{
    std::vector<float> calls;
    scheduler->schedule([&](float dt) { calls.push_back(dt); }, &targetA, 0.25f, false, "k");
    scheduler->update(0.0f);
    scheduler->update(0.25f);
    // The negated step shows which callback ran: the 2.0 frame below yields -1 twice, from the new
    // callback at the new interval.
    scheduler->schedule([&](float dt) { calls.push_back(-dt); }, &targetA, 1.0f, false, "k");
    scheduler->update(4.0f); // restarted clock: nothing
    scheduler->update(2.0f);
    EXPECT_EQ(calls, (std::vector<float>{0.25f, -1.0f, -1.0f}));
}

TEST_F(SchedulerTest, UpdateEntryRemovingEverythingFromInsideIsSafe)
{
    std::vector<std::string> calls;
    struct Wiper
    {
        Scheduler* scheduler;
        std::vector<std::string>* calls;
        void update(float)
        {
            calls->push_back("wiper");
            // Removes the entry that is running and those the same frame has still to reach.
            scheduler->unscheduleAll();
        }
    } wiper{scheduler, &calls};
    UpdateTarget later{&calls, "later"};
    scheduler->scheduleUpdate(&wiper, -1, false);
    scheduler->scheduleUpdate(&later, 0, false);
    scheduler->schedule([&](float) { calls.push_back("timer"); }, &targetA, 0.0f, false, "t");
    scheduler->update(0.25f);
    // The timer could not have fired in the first frame anyway, so a second one is needed to show
    // that it is gone.
    scheduler->update(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"wiper"}));
}

TEST_F(SchedulerTest, NestedUpdateFromACallbackRunsWholeFrames)
{
    // A callback that waits by running frames itself, as the engine's sleep-till loops do. The
    // waiting callback is not called again by the frames it runs.
    int ticks = 0;
    int waits = 0;
    std::vector<std::string> calls;
    scheduler->schedule([&](float) { ++ticks; }, &targetB, 0.0f, false, "tick");
    scheduler->schedule(
        [&](float) {
            ++waits;
            const int start = ticks;
            // Ends only if the nested updates run the "tick" timer; if they skipped timers, this
            // would loop forever.
            while (ticks < start + 3)
                scheduler->update(0.125f);
            scheduler->unschedule("wait", &targetA);
            scheduler->schedule([&](float) { calls.push_back("after"); }, &targetA, 0.0f, false, "after");
        },
        &targetA, 0.0f, false, "wait");
    scheduler->update(0.0f);
    scheduler->update(0.125f);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(scheduler->isScheduled("wait", &targetA));
    // "after" was made inside the previous frame, so this one starts its clock and the next makes
    // its single expected call.
    scheduler->update(0.125f);
    scheduler->update(0.125f);
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
}

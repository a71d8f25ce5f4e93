// Input-enable counter, mouse-button mask and the sleep-till waits, the waits drawing frames
// of a headless director with a scripted wait clock.
#include "engine/core/input/input_enabling.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene/vyk_scene.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_delay_time.h"
#include "framework/base/log.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/scheduler.h"
#include "support/headless_director.h"

namespace {

TEST(InputEnableCounter, NestedDisablesNeedAsManyEnables)
{
    fw::LogCapture log;
    struct Step
    {
        bool disable;
        int32_t counter;
        bool enabled;
    };
    // The counter goes below zero with each disable and never above zero, so the extra enable in
    // the fifth step stays at 0 and one later disable is still enough to block input. The last
    // step leaves the shared counter at 0 for other tests.
    const Step steps[] = {
        {true, -1, false}, {true, -2, false}, {false, -1, false}, {false, 0, true}, {false, 0, true},
        {true, -1, false}, {false, 0, true},
    };
    for (const Step& step : steps) {
        step.disable ? vykcom_DisableInput() : vykcom_EnableInput();
        EXPECT_EQ(vykcom_GetInputEnableCounter(), step.counter);
        EXPECT_EQ(vykcom_IsInputEnabled(), step.enabled);
    }
    EXPECT_EQ(log.count("InputEnable stack:-2"), 1u);
    // The counter is logged as 0 by the fourth, fifth and seventh step, so an enable that changes
    // nothing is logged too.
    EXPECT_EQ(log.count("InputEnable stack:0"), 3u);
}

TEST(InputMask, ButtonsZeroToSevenOnly)
{
    // A button outside 0 to 7 is refused with false, and the mask stays as it was.
    EXPECT_FALSE(vykcom_SetInputMaskBit(8, true));
    EXPECT_FALSE(vykcom_SetInputMaskBit(-1, true));
    EXPECT_EQ(vykcom_GetInputMask(), 0u);
    EXPECT_TRUE(vykcom_SetInputMaskBit(0, true));
    EXPECT_TRUE(vykcom_SetInputMaskBit(7, true));
    // Button 0 is bit 0x01 and button 7 is bit 0x80, together 0x81.
    EXPECT_EQ(vykcom_GetInputMask(), 0x81u);
    EXPECT_TRUE(vykcom_SetInputMaskBit(0, false));
    EXPECT_TRUE(vykcom_SetInputMaskBit(7, false));
    EXPECT_EQ(vykcom_GetInputMask(), 0u);
}

// A running scene, and a wait clock that moves 1/60 s with every frame drawn; the Director's
// frame clock moves with it, so actions run in step with the waits.
class SleepTillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = vyk_Scene::create("sleep", nullptr);
        ASSERT_NE(scene, nullptr);
        vykcom_SetCurrentScene(scene);
        headless.director()->runWithScene(scene);
        // This frame is drawn before the callback below is scheduled, so it moves neither the wait
        // clock nor the frame count.
        headless.frame();
        vykcom_SetSleepTillClock([this] { return clock; });
        // The wait itself draws the frames, and this callback runs inside them. It is what makes
        // time pass: without it the wait clock would stand still and a time wait would not end.
        headless.director()->getScheduler()->schedulePerFrame(
            [this](float) {
                ++frames;
                clock += kFrame;
                // Actions run on the Director's clock and not on the wait clock, so both have to
                // move by the same step.
                headless.advanceClock(kFrame);
                if (onFrame) onFrame();
            },
            this, 1, false);
        frames = 0;
    }

    void TearDown() override
    {
        // The scheduled callback and the wait clock both hold this fixture, so they are taken out
        // before it is destroyed.
        headless.director()->getScheduler()->unscheduleUpdate(this);
        vykcom_SetSleepTillClock(nullptr);
        // The armature hooks are shared by the whole program; empty ones keep a fake from leaking
        // into the next test.
        vykcom_SetArmatureWaitOps({});
        vykcom_SetCurrentScene(nullptr);
    }

    static constexpr double kFrame = 1.0 / 60.0;
    fwtest::HeadlessDirector headless;
    vyk_Scene* scene = nullptr;
    double clock = 1000.0;
    int frames = 0;
    // Extra work a test wants done inside each frame of a wait, after the clocks have moved.
    std::function<void()> onFrame;
};

TEST_F(SleepTillTest, ATimeWaitDrawsWholeFramesAndDeliversNoInput)
{
    const unsigned int swapsBefore = headless.view()->getSwapCount();
    // The touch is queued before the wait starts and must still be pending afterwards, which shows
    // that the frames of a wait do not hand out input.
    headless.view()->queueTouchBegin(1, 10.0f, 10.0f);
    EXPECT_TRUE(vykcom_WaitTime(0.5f, true));
    // Half a second at 60 frames a second is 30 frames; one frame either way is allowed because
    // the steps of 1/60 are rounded.
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_EQ(headless.view()->getSwapCount() - swapsBefore, static_cast<unsigned int>(frames));
    EXPECT_EQ(headless.view()->getPendingInputCount(), 1u);
    EXPECT_EQ(vykcom_GetSleepTillNesting(), 0);
}

// A time of zero or less, a null node and a null armature all count as already done, so the result
// is true and not a failure.
TEST_F(SleepTillTest, AWaitOfNothingDrawsNoFrame)
{
    EXPECT_TRUE(vykcom_WaitTime(0.0f, true));
    EXPECT_TRUE(vykcom_WaitTime(-1.0f, true));
    EXPECT_TRUE(vykcom_WaitActionDone(nullptr, 1, true));
    EXPECT_TRUE(vykcom_WaitArmatureAnimation(nullptr, "walk", true));
    EXPECT_EQ(frames, 0);
}

TEST_F(SleepTillTest, WithoutASceneAWaitReturnsAtOnce)
{
    // Without a current scene the wait is skipped, yet it still reports true, so the result does
    // not prove that the time has passed.
    vykcom_SetCurrentScene(nullptr);
    EXPECT_TRUE(vykcom_WaitTime(1.0f, true));
    EXPECT_EQ(frames, 0);
}

// The start of a wait is held in double precision: at a clock of epoch scale a float start
// would be off by up to a minute, so a one-second wait would end at once or run far too long.
TEST_F(SleepTillTest, TheStartTimeKeepsItsPrecisionAtEpochScale)
{
    // Floats near 1.7e9 are 128 apart. The first start would round up by 28 s and make the wait
    // about 29 s long; the second would round down by 20 s and end it at once. Both directions are
    // needed to catch a float start.
    for (double base : {1.7e9 + 100.0, 1.7e9 + 20.0}) {
        clock = base;
        frames = 0;
        EXPECT_TRUE(vykcom_WaitTime(1.0f, true));
        EXPECT_NEAR(frames, 60, 1) << base;
    }
}

TEST_F(SleepTillTest, PhysicsStopsForTheWaitAndComesBack)
{
    fw::PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_GT(world->getSpeed(), 0.0f);
    std::vector<float> speeds;
    // The speed is sampled inside the frames because before and after the wait it is not zero.
    onFrame = [&] { speeds.push_back(world->getSpeed()); };
    EXPECT_TRUE(vykcom_WaitTime(0.1f, true));
    // Without a sample the loop below would pass without having checked anything.
    ASSERT_FALSE(speeds.empty());
    for (float speed : speeds)
        EXPECT_EQ(speed, 0.0f);
    // The speed comes back from the scene's own factor, which is what the wait must restore.
    EXPECT_FLOAT_EQ(world->getSpeed(), scene->GetPhysicsSpeedFactor());
}

TEST_F(SleepTillTest, AnActionWaitEndsWithTheAction)
{
    fw::Node* node = fw::Node::create();
    scene->addChild(node);
    fw::Action* delay = fw::DelayTime::create(0.5f);
    // The wait finds the action by this tag, so it has to be set to the number passed below.
    delay->setTag(7);
    node->runAction(delay);
    EXPECT_TRUE(vykcom_WaitActionDone(node, 7, true));
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // The action and the wait may each need one more frame to see the end, hence the margin of
    // two.
    EXPECT_NEAR(frames, 30, 2);
}

// An action wait lasts while the action moves on, however long; it gives up only once the
// action stood still (its node paused, or out of the running scene) for the stall bound.
TEST_F(SleepTillTest, AnActionWaitGivesUpOnlyWhenTheActionStandsStill)
{
    // The bound is given in seconds; dividing by the frame length turns it into the number of
    // frames a stalled wait should draw.
    const double stallFrames = vykSleepTill_StallSeconds / kFrame;
    struct Case
    {
        const char* what;
        float actionSeconds; // 0: an action that repeats for ever
        std::function<void(fw::Node*)> atStart;
        std::function<void(fw::Node*)> atFrame60;
        std::function<void(fw::Node*)> atFrame1260;
        bool result;
        double expectedFrames;
    };
    // The expected frames follow from when the action last moved. 40 s are 2400 frames. A node
    // taken out at frame 60 stalls from there, so 60 is added to the bound. A pause from frame 60
    // to 1260 adds 1200 frames to the 1500 of a 25 s action, and that wait succeeds only because
    // the bound is longer than the 20 s pause.
    const Case cases[] = {
        {"a 40 s action", 40.0f, nullptr, nullptr, nullptr, true, 40.0 / kFrame},
        {"its node paused", 0.0f, [](fw::Node* n) { n->pause(); }, nullptr, nullptr, false, stallFrames},
        {"its node out of the scene", 0.0f, nullptr,
         [](fw::Node* n) { n->removeFromParentAndCleanup(false); }, nullptr, false, 60 + stallFrames},
        {"paused for 20 s, then resumed", 25.0f, nullptr, [](fw::Node* n) { n->pause(); },
         [](fw::Node* n) { n->resume(); }, true, 1200 + 25.0 / kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::LogCapture log;
        fw::Node* node = fw::Node::create();
        // One case takes the node out of the scene, and the loop still uses it afterwards, so it
        // needs a reference of its own. The release at the end of the loop gives it back.
        node->retain();
        scene->addChild(node);
        // The cast gives both branches of the condition a common type, as the two action classes
        // are unrelated pointers otherwise.
        fw::Action* action = c.actionSeconds > 0.0f
                                 ? static_cast<fw::Action*>(fw::DelayTime::create(c.actionSeconds))
                                 : fw::RepeatForever::create(fw::DelayTime::create(1.0f));
        action->setTag(9);
        node->runAction(action);
        if (c.atStart) c.atStart(node);
        frames = 0;
        onFrame = [&] {
            if (frames == 60 && c.atFrame60) c.atFrame60(node);
            if (frames == 1260 && c.atFrame1260) c.atFrame1260(node);
        };
        EXPECT_EQ(vykcom_WaitActionDone(node, 9, true), c.result);
        EXPECT_NEAR(frames, c.expectedFrames, 3);
        // Giving up is logged exactly once, and a wait that ends normally logs nothing of the
        // kind.
        EXPECT_EQ(log.count("gave up"), c.result ? 0u : 1u);
        EXPECT_EQ(vykcom_GetSleepTillNesting(), 0);
        // Physics has to run again after a wait that gave up, not just after one that succeeded.
        EXPECT_GT(scene->getPhysicsWorld()->getSpeed(), 0.0f);
        // The callback refers to this round's case and node, so it is cleared before they go away.
        onFrame = nullptr;
        node->removeFromParent();
        node->release();
    }
}

// The waited-for node may be removed and released by the frames the wait draws.
TEST_F(SleepTillTest, ANodeReleasedDuringTheWaitEndsIt)
{
    fw::Node* node = fw::Node::create();
    scene->addChild(node);
    // The action never finishes by itself, so the end of the wait can only come from the removal
    // of the node.
    fw::Action* forever = fw::RepeatForever::create(fw::DelayTime::create(1.0f));
    forever->setTag(3);
    node->runAction(forever);
    onFrame = [&] {
        // The scene holds the last reference, so the node is destroyed in the middle of the wait,
        // and the wait must not touch it afterwards. Unlike a node that is removed but still
        // alive, this ends the wait at once and with true.
        if (frames == 5) node->removeFromParent();
    };
    EXPECT_TRUE(vykcom_WaitActionDone(node, 3, true));
    EXPECT_NEAR(frames, 6, 1);
}

TEST_F(SleepTillTest, NestedWaitsAreRefusedOrLogged)
{
    fw::LogCapture log;
    std::vector<bool> refused;
    std::vector<bool> nested;
    std::vector<int32_t> depth;
    onFrame = [&] {
        // The nested wait draws frames of its own, which call this function again. The check lets
        // only the third frame through and so stops an endless nesting.
        if (frames != 3) return;
        // The last argument decides what happens inside another wait: true refuses and returns
        // false at once, false lets the wait run to its end.
        refused.push_back(vykcom_WaitTime(0.1f, true));
        nested.push_back(vykcom_WaitTime(0.1f, false));
        // Read after the inner wait has returned, so only the outer one is counted.
        depth.push_back(vykcom_GetSleepTillNesting());
    };
    EXPECT_TRUE(vykcom_WaitTime(0.5f, true));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0]);
    EXPECT_TRUE(nested[0]);
    EXPECT_EQ(depth[0], 1);
    // Only the wait that was allowed to nest is logged.
    EXPECT_EQ(log.count("SleepTill procs nesting is 1"), 1u);
    EXPECT_EQ(vykcom_GetSleepTillNesting(), 0);
}

// A stand-in armature: plays for a number of frames once an animation was set (for ever when
// framesPerAnimation is negative); its track time moves a frame each time it is read, unless
// it is paused; it refuses every animation when refusing is set.
struct FakeArmature
{
    std::vector<std::string> events;
    int framesLeft = 0;
    int framesPerAnimation = 10;
    bool paused = false;
    bool refusing = false;
    double trackTime = 0.0;
};

// The hooks get the fake through a cast pointer and cast it back. This works as long as the
// waiting code only passes the pointer on and does not use it as a real armature.
vykcom_ArmatureWaitOps fakeOps()
{
    vykcom_ArmatureWaitOps ops;
    ops.setAnimation = [](vyk_Armature* a, const std::string& name) {
        auto* fake = reinterpret_cast<FakeArmature*>(a);
        // The call is recorded before the refusal, so a refused animation shows up as a play
        // without a lock.
        fake->events.push_back("play " + name);
        if (fake->refusing) return false;
        fake->framesLeft = fake->framesPerAnimation;
        return true;
    };
    ops.setAnimationLock = [](vyk_Armature* a, bool on) {
        reinterpret_cast<FakeArmature*>(a)->events.push_back(on ? "lock" : "unlock");
    };
    ops.isPlaying = [](vyk_Armature* a) {
        auto* fake = reinterpret_cast<FakeArmature*>(a);
        if (fake->framesPerAnimation < 0) return true;
        // The counter drops with each question, so it counts frames only while the wait asks once
        // a frame. With 10 it answers true ten times and then false.
        return fake->framesLeft-- > 0;
    };
    ops.trackTime = [](vyk_Armature* a) {
        auto* fake = reinterpret_cast<FakeArmature*>(a);
        // A paused fake returns the same time at each read, which is what a wait sees as standing
        // still.
        if (!fake->paused) fake->trackTime += 1.0 / 60.0;
        return fake->trackTime;
    };
    return ops;
}

TEST_F(SleepTillTest, AnArmatureWaitPlaysOnceLockedAndEndsWithTheAnimation)
{
    vykcom_SetArmatureWaitOps(fakeOps());
    FakeArmature fake;
    auto* armature = reinterpret_cast<vyk_Armature*>(&fake);
    EXPECT_TRUE(vykcom_WaitArmatureAnimationByName(armature, "jump", true));
    // The animation is set first and locked after that, and the lock is taken off again when the
    // wait ends.
    EXPECT_EQ(fake.events, (std::vector<std::string>{"play jump", "lock", "unlock"}));
    EXPECT_EQ(frames, 10);
}

// An animation wait lasts while the track time moves, gives up once it stood still for the
// stall bound, and does not wait at all for an animation the armature refuses.
TEST_F(SleepTillTest, AnArmatureWaitGivesUpOnlyWhenTheAnimationStandsStillOrIsRefused)
{
    struct Case
    {
        const char* what;
        // Each case has its own fake, because the hooks change its counters and add to its events.
        FakeArmature armature;
        bool withTrackTime;
        bool result;
        double expectedFrames;
        std::vector<std::string> events;
    };
    const std::vector<std::string> lockedPlay = {"play a", "lock", "unlock"};
    const auto make = [](int frameCount, bool paused, bool refusing) {
        FakeArmature fake;
        fake.framesPerAnimation = frameCount;
        fake.paused = paused;
        fake.refusing = refusing;
        return fake;
    };
    // The lock is taken off even when the wait gives up. 2400 frames are 40 s, so the first case
    // shows that a moving track has no time limit of its own to fear.
    Case cases[] = {
        {"a 40 s animation", make(2400, false, false), true, true, 2400, lockedPlay},
        {"a paused armature", make(-1, true, false), true, false, vykSleepTill_StallSeconds / kFrame,
         lockedPlay},
        {"no track time to read", make(-1, false, false), false, false, vykSleepTill_StallSeconds / kFrame,
         lockedPlay},
        {"a refused animation", make(10, false, true), true, false, 0, {"play a"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::LogCapture log;
        vykcom_ArmatureWaitOps ops = fakeOps();
        // Without this hook the wait cannot see any movement, so an animation that goes on playing
        // is treated as standing still and given up after the bound.
        if (!c.withTrackTime) ops.trackTime = nullptr;
        vykcom_SetArmatureWaitOps(ops);
        frames = 0;
        EXPECT_EQ(vykcom_WaitArmatureAnimation(reinterpret_cast<vyk_Armature*>(&c.armature), "a", true),
                  c.result);
        EXPECT_NEAR(frames, c.expectedFrames, 3);
        EXPECT_EQ(c.armature.events, c.events);
        // A refused animation returns false without drawing a frame and without the log line,
        // since nothing was waited for. The line is expected only for the two cases that ran into
        // the bound.
        EXPECT_EQ(log.count("gave up"), c.result || c.expectedFrames == 0 ? 0u : 1u);
    }
}

TEST_F(SleepTillTest, ANestedArmatureWaitWithRefusingStartsNothing)
{
    vykcom_SetArmatureWaitOps(fakeOps());
    FakeArmature fake;
    std::vector<bool> results;
    onFrame = [&] {
        // The refusal has to come before the animation is set. Otherwise the armature would start
        // to play, with a lock, although the caller is told that nothing happened.
        if (frames == 2) results.push_back(vykcom_WaitArmatureAnimation(reinterpret_cast<vyk_Armature*>(&fake), "x", true));
    };
    EXPECT_TRUE(vykcom_WaitTime(0.1f, true));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(fake.events.empty());
}

} // namespace

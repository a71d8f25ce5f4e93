// The scene's input layer: touches through the touch procs and the dispatcher, the mouse, the
// engine tick and manual physics stepping, driven by the headless view's scripted input.
#include "engine/core/input/input_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/data/counters.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/scene/scene_params.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/proc_hook.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/event_mouse.h"
#include "framework/runtime/event_touch.h"
#include "framework/runtime/touch.h"
#include "support/headless_director.h"

namespace {

// Holds one proc invocation as it looked while it ran. The points are copied by value, so a record
// stays valid after the proc returns.
struct ProcCall
{
    std::string name;
    uint32_t code = 0;
    // Compared by address only; the recorder does not look inside it.
    void* argument = nullptr;
    fw::Vec2 point;
    // Tells a proc called without a delta from one called with a delta of zero, since delta keeps
    // its default in both the first case and a motionless move.
    bool hasDelta = false;
    fw::Vec2 delta;
    // The layer's drag flag sampled inside the proc, so later changes to the layer do not show in
    // older records.
    bool moved = false;
};

// One call of the dispatcher that SetUp installs. Both points are kept because they differ as soon
// as the world layer is moved.
struct DispatchCall
{
    fw::Vec2 screenPoint;
    fw::Vec2 scenePoint;
    uint32_t mask = 0;
    bool singleMode = false;
};

// What the procs saw; a proc whose name is in vetoes clears the continue flag.
struct Recorder
{
    std::vector<ProcCall> calls;
    std::vector<std::string> vetoes;
    // Not owned, and null until SetUp has created the layer.
    vyk_MLayer* layer = nullptr;

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const ProcCall& call : calls)
            out.push_back(call.name);
        return out;
    }
};
// Global because the procs are plain functions with no pointer back to the fixture. SetUp replaces
// it, so no calls or vetoes carry over between tests.
Recorder g_recorder;

// Shared body of the recording procs. The intptr_t arguments carry addresses: a Vec2 that is read
// unconditionally, the caller's bool continue flag, and a second Vec2 or zero. The call is stored
// before the vetoes are applied, so a vetoed proc still appears in names().
int32_t record(const char* name, uint32_t code, void* argument, intptr_t point, intptr_t continueFlag,
               intptr_t delta)
{
    ProcCall call;
    call.name = name;
    call.code = code;
    call.argument = argument;
    call.point = *reinterpret_cast<const fw::Vec2*>(point);
    // Zero means the caller passed no delta, which is what a begin is expected to do.
    if (delta) {
        call.hasDelta = true;
        call.delta = *reinterpret_cast<const fw::Vec2*>(delta);
    }
    call.moved = g_recorder.layer && g_recorder.layer->moved;
    g_recorder.calls.push_back(call);
    // The flag is written only for a veto; otherwise the caller's own value stands.
    for (const std::string& veto : g_recorder.vetoes)
        if (veto == name) *reinterpret_cast<bool*>(continueFlag) = false;
    // The result is 1 even after a veto, so the continue flag alone carries the refusal.
    return 1;
}

// A proc is not told which name it was hooked under, so the macro bakes the name into a separate
// function for each. Of the four extra arguments the first three go on as point, continue flag and
// delta; the place, the value map and the last extra are ignored.
#define RECORDING_PROC(fn, procName)                                                                   \
    int32_t fn(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t e0, intptr_t e1, \
               intptr_t e2, intptr_t)                                                                  \
    {                                                                                                  \
        return record(procName, code, argument, e0, e1, e2);                                           \
    }
RECORDING_PROC(touchBegProc, "TouchBeg")
RECORDING_PROC(touchMoveProc, "TouchMove")
RECORDING_PROC(touchEndProc, "TouchEnd")
RECORDING_PROC(mouseScrollProc, "MouseScroll")

class InputLayerTest : public ::testing::Test
{
protected:
    // The order matters: the recorder is emptied first, the dispatcher is in place before the
    // scene exists, and one frame runs before a test queues input.
    void SetUp() override
    {
        g_recorder = Recorder();
        // The lambda reads the scene member when it is called, not now, so installing it while
        // scene is still null is fine.
        previousDispatcher = vykcom_SetTouchDispatcher(
            [this](vyk_Scene* s, const fw::Vec2& screen, const fw::Vec2& scenePoint, uint32_t mask, bool single) {
                EXPECT_EQ(s, scene);
                dispatched.push_back({screen, scenePoint, mask, single});
            });
        ASSERT_EQ(vykcom_CreateSceneAndLayer(&layer, &scene, "input", fw::ValueMap{}), 0);
        g_recorder.layer = layer;
        headless.director()->runWithScene(scene);
        headless.frame();
    }

    // The installed lambda captures this, so it must be replaced before the fixture is destroyed.
    // The current scene is cleared here too, while the headless director still exists, because
    // members are destroyed only after TearDown.
    void TearDown() override
    {
        vykcom_SetTouchDispatcher(previousDispatcher);
        vykcom_SetCurrentScene(nullptr);
    }

    // Window pixels (y down) of a 960 x 640 view to the GL points a touch reports.
    static fw::Vec2 gl(float windowX, float windowY) { return fw::Vec2(windowX, 640.0f - windowY); }

    // The hooks are in place before the layer looks its procs up.
    vyktest::ProcHook begHook{"TouchBeg", touchBegProc};
    vyktest::ProcHook moveHook{"TouchMove", touchMoveProc};
    vyktest::ProcHook endHook{"TouchEnd", touchEndProc};
    vyktest::ProcHook scrollHook{"MouseScroll", mouseScrollProc};
    // Declared after the hooks, so it is constructed after them and destroyed before them.
    fwtest::HeadlessDirector headless;
    vyk_MLayer* layer = nullptr;
    vyk_Scene* scene = nullptr;
    std::vector<DispatchCall> dispatched;
    vykcom_TouchDispatcher previousDispatcher;
};

// SetUp makes no call of its own to set the current scene, so the first check shows that creating
// or running the scene does it.
TEST_F(InputLayerTest, CreateSceneAndLayerLinksTheTwo)
{
    EXPECT_EQ(vykcom_GetCurrentScene(), scene);
    EXPECT_EQ(scene->GetInputLayer(), layer);
    EXPECT_EQ(layer->scene, scene);
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(layer->getAnchorPoint(), fw::Vec2::ZERO);
    ASSERT_NE(layer->getPhysicsBody(), nullptr);
    EXPECT_FALSE(layer->getPhysicsBody()->isDynamic());
    EXPECT_EQ(layer->glView, headless.view());
    EXPECT_NE(layer->touchBegProc, nullptr);
    EXPECT_NE(layer->mouseScrollProc, nullptr);
}

// Follows one finger from begin to end. The moves are 2, 8 and 1 points from the position before,
// so the drag flag should read false, true, true: once set, it survives a small move.
TEST_F(InputLayerTest, ATouchCallsItsProcsAndReachesTheDispatcherOnce)
{
    headless.view()->queueTouchBegin(1, 100.0f, 140.0f);
    headless.frame();
    headless.view()->queueTouchMove(1, 102.0f, 140.0f); // 2 points: no drag yet
    headless.frame();
    headless.view()->queueTouchMove(1, 110.0f, 140.0f); // 8 points: a drag
    headless.frame();
    headless.view()->queueTouchMove(1, 111.0f, 140.0f); // small again: still a drag
    headless.frame();
    headless.view()->queueTouchEnd(1, 111.0f, 140.0f);
    headless.frame();

    const std::vector<std::string> expected = {"TouchBeg", "TouchMove", "TouchMove", "TouchMove", "TouchEnd"};
    ASSERT_EQ(g_recorder.names(), expected);
    for (const ProcCall& call : g_recorder.calls) {
        EXPECT_EQ(call.code, 21u);
        EXPECT_EQ(call.argument, scene);
    }
    // With the 640 pixel view, window y 140 becomes 640 - 140, so the point is (100, 500).
    EXPECT_EQ(g_recorder.calls[0].point, gl(100.0f, 140.0f));
    EXPECT_FALSE(g_recorder.calls[0].hasDelta);
    EXPECT_TRUE(g_recorder.calls[1].hasDelta);
    EXPECT_EQ(g_recorder.calls[1].delta, fw::Vec2(2.0f, 0.0f));
    EXPECT_FALSE(g_recorder.calls[1].moved);
    // The record is taken inside the proc, so this also shows that the layer updates the flag
    // before calling TouchMove.
    EXPECT_TRUE(g_recorder.calls[2].moved);
    EXPECT_TRUE(g_recorder.calls[3].moved);
    EXPECT_EQ(g_recorder.calls[4].point, gl(111.0f, 140.0f));

    // Only the begin reaches the places, with mask 255 and single mode.
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].screenPoint, gl(100.0f, 140.0f));
    EXPECT_EQ(dispatched[0].mask, 255u);
    EXPECT_TRUE(dispatched[0].singleMode);
    EXPECT_EQ(scene->GetLastTouchBegin(), gl(100.0f, 140.0f));
    EXPECT_EQ(scene->GetLastTouchEnd(), gl(111.0f, 140.0f));
    EXPECT_TRUE(layer->touchPoints.empty());
}

// Each axis is compared on its own by absolute value, not by the length of the move: (2.9, 2.9) is
// about 4.1 points long and still no drag, while -3.01 on y alone is one.
TEST_F(InputLayerTest, TheDragThresholdIsStrictlyMoreThanThreePoints)
{
    struct Case
    {
        fw::Vec2 delta;
        bool moved;
    };
    const Case cases[] = {
        {{3.0f, 0.0f}, false}, {{0.0f, -3.0f}, false}, {{3.01f, 0.0f}, true},
        {{0.0f, -3.01f}, true}, {{2.9f, 2.9f}, false},
    };
    // All cases share one layer, so each begin has to clear the flag left by the case before. The
    // last case expects false straight after one that set it.
    for (const Case& c : cases) {
        fw::Touch touch;
        touch.setTouchInfo(5, 200.0f, 200.0f);
        fw::EventTouch event;
        layer->onTouchBegan(&touch, &event);
        touch.setTouchInfo(5, 200.0f + c.delta.x, 200.0f + c.delta.y);
        layer->onTouchMoved(&touch, &event);
        EXPECT_EQ(layer->moved, c.moved) << c.delta.x << "," << c.delta.y;
    }
}

// The dispatcher's scene point is the touch point minus the world layer's position: (100, 500) -
// (-50, 20) gives (150, 480).
TEST_F(InputLayerTest, TheSceneOffsetGivesTheScenePoint)
{
    fw::Node* world = fw::Node::create();
    scene->addChild(world);
    scene->SetWorldLayer(world);
    scene->SetWorldLayerPosition(fw::Vec2(-50.0f, 20.0f));
    headless.view()->queueTouchBegin(1, 100.0f, 140.0f);
    headless.frame();
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].scenePoint, gl(100.0f, 140.0f) - fw::Vec2(-50.0f, 20.0f));
}

TEST_F(InputLayerTest, AVetoedBeginIsNeitherKeptNorDispatched)
{
    // Comparing with the earlier value keeps the check independent of what the scene starts with.
    const fw::Vec2 before = scene->GetLastTouchBegin();
    g_recorder.vetoes = {"TouchBeg"};
    headless.view()->queueTouchBegin(3, 10.0f, 10.0f);
    headless.frame();
    EXPECT_EQ(g_recorder.names(), std::vector<std::string>{"TouchBeg"});
    EXPECT_TRUE(layer->touchPoints.empty());
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(scene->GetLastTouchBegin(), before);

    // The layer still claims the touch.
    fw::Touch touch;
    // Called directly because the return value cannot be seen through the view. The veto is still
    // set, so the begin is refused and yet returns true.
    touch.setTouchInfo(4, 10.0f, 10.0f);
    fw::EventTouch event;
    EXPECT_TRUE(layer->onTouchBegan(&touch, &event));
    EXPECT_TRUE(dispatched.empty());
}

// Straight calls with distinct touch ids: the view hands a freed slot's id to the next touch,
// which would then take the kept point's place.
TEST_F(InputLayerTest, AVetoedEndKeepsThePointAndItIsSentAgain)
{
    // A vetoed end leaves the point in touchPoints and the scene's last touch end unchanged.
    g_recorder.vetoes = {"TouchEnd"};
    fw::EventTouch event;
    fw::Touch first;
    first.setTouchInfo(1, 100.0f, 100.0f);
    layer->onTouchBegan(&first, &event);
    layer->onTouchEnded(&first, &event);
    EXPECT_EQ(layer->touchPoints.size(), 1u);
    EXPECT_EQ(scene->GetLastTouchEnd(), fw::Vec2::ZERO);

    // Drops the first touch's own dispatch, so the two counted below are the kept point and the
    // new one, both sent by the second begin.
    dispatched.clear();
    fw::Touch second;
    second.setTouchInfo(2, 300.0f, 300.0f);
    layer->onTouchBegan(&second, &event);
    EXPECT_EQ(dispatched.size(), 2u);
}

// A begin sends every point the layer holds, so the second finger's begin sends the first finger's
// point again.
TEST_F(InputLayerTest, ASecondFingerSendsBothPointsOnce)
{
    headless.view()->queueTouchBegin(1, 100.0f, 100.0f);
    headless.frame();
    dispatched.clear();
    headless.view()->queueTouchBegin(2, 300.0f, 300.0f);
    headless.frame();

    ASSERT_EQ(dispatched.size(), 2u);
    // Counting matches instead of indexing leaves the order of the two calls open.
    int first = 0;
    int second = 0;
    for (const DispatchCall& call : dispatched) {
        if (call.screenPoint == gl(100.0f, 100.0f)) ++first;
        if (call.screenPoint == gl(300.0f, 300.0f)) ++second;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// Had the cancel left its point behind, the next begin would send two points instead of one.
TEST_F(InputLayerTest, ACancelledTouchIsNotSentWithLaterTouches)
{
    headless.view()->queueTouchBegin(1, 100.0f, 100.0f);
    headless.frame();
    headless.view()->queueTouchCancel(1, 100.0f, 100.0f);
    headless.frame();
    EXPECT_TRUE(layer->touchPoints.empty());

    dispatched.clear();
    headless.view()->queueTouchBegin(2, 300.0f, 300.0f);
    headless.frame();
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].screenPoint, gl(300.0f, 300.0f));
}

TEST_F(InputLayerTest, BadTouchInputIsIgnored)
{
    // Through the view: moves, ends and cancels of touches that never began.
    headless.view()->queueTouchMove(7, 10.0f, 10.0f);
    headless.view()->queueTouchEnd(8, 10.0f, 10.0f);
    headless.view()->queueTouchCancel(9, 10.0f, 10.0f);
    headless.view()->queueTouchEnd(8, 10.0f, 10.0f);
    headless.frame();
    EXPECT_TRUE(layer->touchPoints.empty());
    EXPECT_TRUE(dispatched.empty());

    // Straight into the layer, as a confused event source might: nothing is kept or sent, a
    // held touch is untouched, and null touches are refused.
    headless.view()->queueTouchBegin(1, 100.0f, 100.0f);
    headless.frame();
    dispatched.clear();
    fw::Touch stranger;
    stranger.setTouchInfo(42, 5.0f, 5.0f);
    fw::EventTouch event;
    layer->onTouchMoved(&stranger, &event);
    layer->onTouchEnded(&stranger, &event);
    layer->onTouchCancelled(&stranger, &event);
    layer->onTouchEnded(nullptr, &event);
    layer->onTouchCancelled(nullptr, &event);
    // A null touch is refused but still reported as claimed, the same answer a vetoed begin gives.
    EXPECT_TRUE(layer->onTouchBegan(nullptr, &event));
    // Must stop the test on failure, because the next line dereferences begin().
    ASSERT_EQ(layer->touchPoints.size(), 1u);
    EXPECT_EQ(layer->touchPoints.begin()->second, gl(100.0f, 100.0f));
    EXPECT_TRUE(dispatched.empty());
}

// Only the current scene is cleared; the scene and layer objects live on. The begin still returns
// true, but no proc runs and no point is kept.
TEST_F(InputLayerTest, WithoutACurrentSceneTouchesDoNothing)
{
    vykcom_SetCurrentScene(nullptr);
    fw::Touch touch;
    touch.setTouchInfo(1, 10.0f, 10.0f);
    fw::EventTouch event;
    EXPECT_TRUE(layer->onTouchBegan(&touch, &event));
    layer->onTouchMoved(&touch, &event);
    layer->onTouchEnded(&touch, &event);
    EXPECT_TRUE(g_recorder.calls.empty());
    EXPECT_TRUE(layer->touchPoints.empty());
    EXPECT_TRUE(dispatched.empty());
}

// Each button owns one mask bit and held buttons add up: right sets bit 1 (2), and button 8 adds
// bit 7 (128), making 130. Releasing both brings the mask back to 0.
TEST_F(InputLayerTest, MouseButtonsSetTheMaskAndTheWheelCallsItsProc)
{
    // The later checks compare the whole mask, so a bit already set would spoil them all.
    ASSERT_EQ(vykcom_GetInputMask(), 0u);
    headless.view()->queueMouseDown(fw::EventMouse::MouseButton::BUTTON_RIGHT, 500.0f, 300.0f);
    headless.frame();
    EXPECT_EQ(vykcom_GetInputMask(), 1u << 1);
    headless.view()->queueMouseDown(fw::EventMouse::MouseButton::BUTTON_8, 500.0f, 300.0f);
    headless.frame();
    EXPECT_EQ(vykcom_GetInputMask(), (1u << 1) | (1u << 7));
    headless.view()->queueMouseUp(fw::EventMouse::MouseButton::BUTTON_RIGHT, 500.0f, 300.0f);
    headless.view()->queueMouseUp(fw::EventMouse::MouseButton::BUTTON_8, 500.0f, 300.0f);
    headless.frame();
    EXPECT_EQ(vykcom_GetInputMask(), 0u);

    headless.view()->queueMouseWheel(0.0f, 2.0f);
    headless.frame();
    // The wheel is the only entry, which also shows that the right button and button 8 ran no
    // touch procs.
    ASSERT_EQ(g_recorder.names(), std::vector<std::string>{"MouseScroll"});
    EXPECT_EQ(g_recorder.calls[0].code, 21u);
    EXPECT_EQ(g_recorder.calls[0].point, fw::Vec2(0.0f, -2.0f)); // the framework inverts y
}

// The left button doubles as a touch: it runs the touch procs and sets mask bit 0 while held.
TEST_F(InputLayerTest, ALeftClickIsATouchAndHoldsMaskBitZero)
{
    headless.view()->queueMouseDown(fw::EventMouse::MouseButton::BUTTON_LEFT, 200.0f, 100.0f);
    headless.frame();
    EXPECT_EQ(vykcom_GetInputMask(), 1u);
    headless.view()->queueMouseUp(fw::EventMouse::MouseButton::BUTTON_LEFT, 200.0f, 100.0f);
    headless.frame();
    EXPECT_EQ(vykcom_GetInputMask(), 0u);

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(g_recorder.names(), (std::vector<std::string>{"TouchBeg", "TouchEnd"}));
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].screenPoint, gl(200.0f, 100.0f));
    EXPECT_EQ(scene->GetLastTouchEnd(), gl(200.0f, 100.0f));
    EXPECT_TRUE(layer->touchPoints.empty());
}

// The first call brings 0.05 s, under a tenth, so the counter stays at 5. The second makes 0.11 s
// and crosses, but the counter loses only that call's 0.06 s, giving 4.94. The accumulator then
// goes to zero instead of keeping the 0.01 s left over.
TEST_F(InputLayerTest, TheTickRunsItsWorkWithTheIntervalOfTheCallThatCrossesATenth)
{
    vykcom_SetCounter("inputTickProbe", 0, 5.0f, nullptr, fw::Value());
    layer->Tick(0.05f);
    EXPECT_FLOAT_EQ(vykcom_GetCounter("inputTickProbe").time, 5.0f);
    layer->Tick(0.06f);
    EXPECT_FLOAT_EQ(vykcom_GetCounter("inputTickProbe").time, 5.0f - 0.06f);
    EXPECT_EQ(layer->tickAccumulator, 0.0f);

    // Scheduled by the layer: one second of frames counts about one second down.
    headless.frames(60);
    // The tolerance of just over a tenth of a second leaves room for one tick still pending when
    // the frames end.
    EXPECT_NEAR(vykcom_GetCounter("inputTickProbe").time, 5.0f - 0.06f - 1.0f, 0.11f);
    vykcom_SetCounter("inputTickProbe", 0, -1.0f, nullptr, fw::Value());
}

// The scene asks for manual stepping through its "PhysicsRate" and "PhysicsSteps" parameters.
TEST_F(InputLayerTest, ManualSteppingStepsTheWorldBySubStepsOfOne180th)
{
    fw::PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // With automatic stepping off and no gravity, the ball moves only when the layer steps the
    // world, and at constant speed. At 180 points per second a step of 1/180 s moves it one point,
    // so the distance reads directly as the number of steps.
    world->setAutoStep(false);
    world->setGravity(fw::Vec2::ZERO);
    fw::Node* ball = fw::Node::create();
    fw::PhysicsBody* body = fw::PhysicsBody::createCircle(5.0f);
    ball->setPhysicsBody(body);
    scene->addChild(ball);
    body->setVelocity(fw::Vec2(180.0f, 0.0f)); // one point per 1/180 s

    // Flag clear: the layer steps nothing.
    headless.frame();
    EXPECT_FLOAT_EQ(ball->getPositionX(), 0.0f);

    vykcom_SceneParamPhysicsRate("Scene_PhysicsRate", fw::Value(1), fw::Value(0), nullptr, 0, 0, nullptr, 0);
    ASSERT_EQ(scene->GetManualStepping(), 1);
    // With 3 steps the ball must move 3 points in every frame; scaling by the frame time would
    // give 90 points for the 0.5 s frame.
    for (int steps : {1, 3, 5}) {
        vykcom_SceneParamPhysicsSteps("Scene_PhysicsSteps", fw::Value(steps), fw::Value(3), nullptr, 0, 0, nullptr,
                                      0);
        // steps x 1/180 s per frame, whatever the frame time.
        for (float dt : {1.0f / 60.0f, 0.5f, 0.001f}) {
            // The ball keeps its position from frame to frame, so each check measures only the
            // distance of its own frame.
            const float before = ball->getPositionX();
            headless.frame(dt);
            EXPECT_NEAR(ball->getPositionX() - before, static_cast<float>(steps), 1e-3f)
                << steps << " steps, frame of " << dt << " s";
        }
    }
}

// The logged number is the view's index plus one: 0 gives 1 and 2 gives 3. Skipping index 1 shows
// that it does not count connections, which would have made the second pad 2.
TEST_F(InputLayerTest, PadConnectionsAreLoggedWithTheEngineNumber)
{
    // Created before the connections are queued so that their log lines fall within the capture.
    fw::LogCapture log;
    headless.view()->queueControllerConnect(0);
    headless.view()->queueControllerConnect(2);
    headless.frame();
    EXPECT_EQ(log.count("Game controller connected id:1"), 1u);
    EXPECT_EQ(log.count("Game controller connected id:3"), 1u);
}

// Both setters report once per call, and the 2D one reports a z of 0.
TEST_F(InputLayerTest, MovingTheLayerReportsItsPosition)
{
    std::vector<fw::Vec3> reported;
    scene->PositionChangedCallback() = [&reported](const fw::Vec3& p) { reported.push_back(p); };
    layer->setPosition(fw::Vec2(4.0f, 5.0f));
    layer->setPosition3D(fw::Vec3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].x, 4.0f);
    EXPECT_EQ(reported[0].y, 5.0f);
    EXPECT_EQ(reported[0].z, 0.0f);
    EXPECT_EQ(reported[1].z, 3.0f);
    // The callback refers to the local vector, so it is removed before the vector goes out of
    // scope while the scene lives on.
    scene->PositionChangedCallback() = nullptr;
}

} // namespace

// Director: scene stack switches and their enter/exit/cleanup order, dropped pending scenes,
// frame timing, nested (re-entrant) frames, refusal while rendering, the autorelease pool
// and the end of the run.
#include "framework/runtime/director.h"

#include "framework/actions/action_composition.h"
#include "framework/actions/action_delay_time.h"
#include "framework/actions/action_instants.h"
#include "framework/base/autorelease_pool.h"
#include "framework/render/render_command.h"
#include "framework/render/renderer.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/scene.h"

#include "framework/base/log_capture.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using fw::Director;
using fw::Scene;

namespace {

// Scenes log through this pointer because they have no link to the fixture. It is null outside a
// test body, and record() then drops the line.
std::vector<std::string>* g_log = nullptr;

void record(const std::string& line)
{
    if (g_log) g_log->push_back(line);
}

// A scene that logs its life-cycle calls, counts its draws and can run a hook while it is being
// visited. Each override logs before calling the base class, so its line comes before anything the
// base call triggers.
class LoggedScene : public Scene
{
public:
    // The scene is returned autoreleased, so the caller owns nothing and has to hand it to the
    // director before the pool drains. destroyed, if given, must outlive the scene because the
    // destructor writes through it.
    static LoggedScene* create(const std::string& name, bool* destroyed = nullptr)
    {
        auto* scene = new LoggedScene();
        scene->init();
        scene->setName(name);
        scene->_destroyed = destroyed;
        scene->autorelease();
        return scene;
    }
    ~LoggedScene() override
    {
        if (_destroyed) *_destroyed = true;
    }
    void onEnter() override
    {
        record("enter " + getName());
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("finish " + getName());
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("start-exit " + getName());
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit " + getName());
        Scene::onExit();
    }
    void cleanup() override
    {
        record("cleanup " + getName());
        Scene::cleanup();
    }
    void draw(fw::Renderer* renderer, const fw::Mat4&, uint32_t) override
    {
        ++draws;
        _command.init(0.0f);
        // The renderer receives a pointer and uses it after draw() has returned, so the command is
        // a member rather than a local.
        renderer->addCommand(&_command);
        // The hook runs in the middle of the visit, after the scene's own command has been queued.
        if (onDraw) onDraw();
    }

    int draws = 0;
    std::function<void()> onDraw;

private:
    bool* _destroyed = nullptr;
    fw::CustomCommand _command;
};

class DirectorTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override { g_log = &log; }
    // The derived fixture's log is destroyed before the headless director in the base class.
    // Clearing the pointer here keeps scenes that go away with the director from writing into a
    // dead vector.
    void TearDown() override { g_log = nullptr; }
    Director* director() { return headless.director(); }
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> taken;
        // Swapping empties log but leaves the object where it is, so g_log stays valid and the
        // next check sees just the lines logged since this one.
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(DirectorTest, SceneStackSwitchesAtTheNextFrameInTheDocumentedOrder)
{
    // Scenes are autoreleased: each is made in the frame that hands it to the director.
    LoggedScene* a = LoggedScene::create("A");
    int endCalls = 0;
    director()->setEndCallback([&]() { ++endCalls; });

    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr) << "switches wait for the next frame";
    headless.frame();
    EXPECT_EQ(takeLog(), (Lines{"enter A", "finish A"}));
    EXPECT_EQ(director()->getRunningScene(), a);

    // B is pushed on top of A. A exits but gets no cleanup, since it remains on the stack and will
    // be entered again.
    director()->pushScene(LoggedScene::create("B"));
    headless.frame();
    EXPECT_EQ(takeLog(), (Lines{"start-exit A", "exit A", "enter B", "finish B"}))
        << "a pushed-over scene is kept";

    director()->popScene();
    headless.frame();
    // The popped scene is finished and is cleaned up; A then enters a second time without having
    // been rebuilt.
    EXPECT_EQ(takeLog(), (Lines{"start-exit B", "exit B", "cleanup B", "enter A", "finish A"}));

    director()->replaceScene(LoggedScene::create("C"));
    headless.frame();
    EXPECT_EQ(takeLog(), (Lines{"start-exit A", "exit A", "cleanup A", "enter C", "finish C"}));
    // Replacing swaps the top entry instead of adding one: A has left the stack and C alone
    // remains.
    EXPECT_EQ(director()->getSceneCount(), 1u);

    // C is the last scene, so popping it ends the run instead of switching to another scene.
    director()->popScene();
    headless.frame(); // the purge happens at this turn
    EXPECT_EQ(takeLog(), (Lines{"start-exit C", "exit C", "cleanup C"}));
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(headless.view()->windowShouldClose());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    director()->purgeDirector();
    EXPECT_EQ(endCalls, 1) << "the end callback runs once";
}

TEST_F(DirectorTest, ReplacingAPendingSceneDropsItWithCleanup)
{
    bool bDestroyed = false;
    director()->runWithScene(LoggedScene::create("A"));
    headless.frame();
    takeLog();

    director()->replaceScene(LoggedScene::create("B", &bDestroyed));
    director()->replaceScene(LoggedScene::create("C"));
    // B never entered, so it gets cleanup alone, with no exit calls, and gets it at once rather
    // than at the next frame. A, still running, is not touched yet.
    EXPECT_EQ(takeLog(), (Lines{"cleanup B"}));
    headless.frame();
    EXPECT_EQ(takeLog(), (Lines{"start-exit A", "exit A", "cleanup A", "enter C", "finish C"}));
    // The check comes after a frame because an autoreleased scene lives on until the pool drains
    // at the end of that frame.
    EXPECT_TRUE(bDestroyed);
}

TEST_F(DirectorTest, ReplaceBeforeTheFirstFrameLeavesOnlyTheNewScene)
{
    director()->runWithScene(LoggedScene::create("A"));
    director()->replaceScene(LoggedScene::create("B"));
    headless.frame();
    // The same rule applies when nothing is running yet: A is dropped with cleanup, and the first
    // frame enters B directly.
    EXPECT_EQ(takeLog(), (Lines{"cleanup A", "enter B", "finish B"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, ReturningToTheRunningSceneBeforeTheSwitchKeepsItIntact)
{
    LoggedScene* a = LoggedScene::create("A");
    director()->runWithScene(a);
    headless.frame();
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    takeLog();

    director()->pushScene(LoggedScene::create("B"));
    director()->popScene();
    // The net effect of the three calls is that A is on top again. It must be recognised as the
    // running scene, since an exit with cleanup would remove its timers.
    director()->replaceScene(a);
    headless.frame();
    // Two frames are needed: the first starts the timer's clock and the second gives it a call,
    // which is what ticks > 0 checks.
    headless.frame();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isScheduled("tick"));
    EXPECT_GT(ticks, 0);
}

TEST_F(DirectorTest, FrameTimeComesFromTheClockAndStartsAtZero)
{
    std::vector<float> steps;
    LoggedScene* scene = LoggedScene::create("A");
    scene->schedule([&](float dt) { steps.push_back(dt); }, "dt");
    director()->runWithScene(scene);
    headless.frame(0.5f);  // dt 0: the first frame; the scene enters after its timers ran
    headless.frame(0.25f); // the timer's clock starts
    headless.frame(0.125f);
    headless.frame(0.25f);
    // The steps are sums of powers of two, exact in binary, so the float vectors can be compared
    // for equality. Neither 0.5 nor the first 0.25 appears, as the timer was not yet counting
    // then.
    EXPECT_EQ(steps, (std::vector<float>{0.125f, 0.25f}));
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.25f);

    // Paused: no timers, but frames are still drawn.
    director()->pause();
    const int drawsBefore = scene->draws;
    headless.frame(0.25f);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(scene->draws, drawsBefore + 1);
    director()->resume();
    headless.frame(10.0f); // the paused time is not a step
    headless.frame(0.25f);
    // The 10 seconds after resume are reported as a step of 0, so game logic does not jump ahead.
    // Normal steps follow from the next frame on.
    EXPECT_EQ(steps, (std::vector<float>{0.125f, 0.25f, 0.0f, 0.25f}));

    // Stopped animation: no drawing at all until it starts again.
    director()->stopAnimation();
    // Buffer swaps are counted here instead of scene draws, which shows that a stopped director
    // presents nothing at all.
    const unsigned int swaps = headless.view()->getSwapCount();
    headless.frame(0.25f);
    EXPECT_EQ(headless.view()->getSwapCount(), swaps);
    director()->startAnimation();
    headless.frame(0.25f);
    EXPECT_EQ(headless.view()->getSwapCount(), swaps + 1);
}

TEST_F(DirectorTest, RunningSceneIsVisitedAndItsCommandsReachTheRenderer)
{
    LoggedScene* scene = LoggedScene::create("A");
    director()->runWithScene(scene);
    headless.frame();
    // The scene is visited once per camera, and it has just the default one, hence one draw and
    // one recorded command.
    EXPECT_EQ(scene->draws, 1);
    const auto& records = director()->getRenderer()->getRecordedCommands();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, fw::RenderCommand::Type::CUSTOM_COMMAND);
    EXPECT_EQ(scene->getCameras().size(), 1u);
    EXPECT_EQ(scene->getDefaultCamera(), scene->getCameras()[0]);
}

TEST_F(DirectorTest, StatisticsAreDrawnInTheLowerLeftCornerWhileOn)
{
    director()->runWithScene(Scene::create());
    headless.frame();
    const fw::Renderer* renderer = director()->getRenderer();
    // This baseline matters: as the scene itself records nothing, every command found later
    // belongs to the statistics.
    EXPECT_TRUE(renderer->getRecordedCommands().empty()) << "an empty scene draws nothing";

    director()->setDisplayStats(true);
    headless.frames(2);
    ASSERT_FALSE(renderer->getRecordedCommands().empty());
    EXPECT_NE(renderer->getRecordedCommands().back().texture, nullptr) << "the text is one textured quad";
    ASSERT_GT(renderer->getLastBatchVertexCount(), 0u);
    const fw::V3F_C4B_T2F* vertices = renderer->getLastBatchVertexData();
    // The loop finds the bounding box of the last batch. Starting from values far outside the
    // screen lets the first vertex replace them.
    float left = 1e9f;
    float bottom = 1e9f;
    float top = -1e9f;
    for (std::size_t i = 0; i < renderer->getLastBatchVertexCount(); ++i) {
        left = std::min(left, vertices[i].vertices.x);
        bottom = std::min(bottom, vertices[i].vertices.y);
        top = std::max(top, vertices[i].vertices.y);
    }
    EXPECT_NEAR(left, 4.0f, 1.0f);
    EXPECT_NEAR(bottom, 4.0f, 1.0f);
    EXPECT_GT(top - bottom, 20.0f) << "three lines of text";

    director()->setDisplayStats(false);
    headless.frame();
    EXPECT_TRUE(renderer->getRecordedCommands().empty());
}

TEST_F(DirectorTest, CallbackMayDrawWholeNestedFrames)
{
    LoggedScene* scene = LoggedScene::create("A");
    director()->runWithScene(scene);
    headless.frame();

    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "ticks");
    std::size_t aliveInside = 0;
    std::size_t aliveBefore = 0;
    int nestedDraws = 0;
    scene->scheduleOnce(
        [&](float) {
            EXPECT_TRUE(director()->isInFrame());
            // Counted before the node is created, so the later counts can be compared with it: one
            // more inside the callback, and equal again after the outer frame.
            aliveBefore = fw::Ref::getLiveObjectCount();
            fw::Node::create(); // autoreleased: must outlive the nested frames
            const int drawsBefore = scene->draws;
            const int ticksBefore = ticks;
            for (int i = 0; i < 3; ++i) {
                // The clock is moved by hand before each nested frame, so that the timers see time
                // pass.
                headless.advanceClock(0.25);
                director()->mainLoop();
            }
            nestedDraws = scene->draws - drawsBefore;
            aliveInside = fw::Ref::getLiveObjectCount();
            EXPECT_GE(ticks - ticksBefore, 2) << "timers run in nested frames";
        },
        0.0f, "wait");
    // Two frames, because a timer with no delay still uses the first one to start its clock and
    // fires in the second.
    headless.frame();
    headless.frame();
    EXPECT_EQ(nestedDraws, 3);
    EXPECT_EQ(aliveInside, aliveBefore + 1) << "no pool drain inside a frame";
    // This runs after the outer frame has ended. Had a nested frame drained the pool, the node
    // would have gone while the callback could still be using it.
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), aliveBefore) << "drained when the outer frame ends";
    EXPECT_FALSE(director()->isInFrame());
}

TEST_F(DirectorTest, ActionMayWaitForAnotherActionByDrawingNestedFrames)
{
    // As the engine's wait for an action does: frames are drawn from inside an action's
    // callback until the awaited action is gone, so the ActionManager must step in them.
    LoggedScene* scene = LoggedScene::create("A");
    director()->runWithScene(scene);
    headless.frame();

    fw::Node* node = fw::Node::create();
    scene->addChild(node);
    fw::Action* awaited = fw::DelayTime::create(0.5f);
    awaited->setTag(1);
    node->runAction(awaited);
    int nestedFrames = 0;
    bool finished = false;
    node->runAction(fw::CallFunc::create([&]() {
        // The tag lookup returns null once the action has finished and been removed. The limit of
        // 100 turns a manager that does not step here into a failed check instead of an endless
        // loop.
        while (node->getActionByTag(1) && nestedFrames < 100) {
            headless.advanceClock(0.125);
            director()->drawScene();
            ++nestedFrames;
        }
        finished = node->getActionByTag(1) == nullptr;
    }));
    headless.frame();
    headless.frame();
    // Checked separately because the loop may also stop at its limit, with the action still
    // present.
    EXPECT_TRUE(finished);
    // 0.5 s at 0.125 s a frame takes 4 frames. The limit of 6 leaves room for a first step that
    // only starts the action's clock.
    EXPECT_LE(nestedFrames, 6);
}

TEST_F(DirectorTest, DrawSceneFromInsideAVisitIsRefusedWithALogLine)
{
    fw::LogCapture logs;
    LoggedScene* scene = LoggedScene::create("A");
    director()->runWithScene(scene);
    headless.frame();
    int inner = 0;
    // The hook is set after the first frame, so it acts in the second one only. If the inner call
    // were accepted, it would visit the scene again and call the hook again without end.
    scene->onDraw = [&]() {
        ++inner;
        director()->drawScene();
    };
    const unsigned int frames = director()->getTotalFrames();
    headless.frame();
    EXPECT_EQ(inner, 1);
    // Only the outer frame is counted. A refused call must leave the frame counter alone as well
    // as the drawing.
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
    EXPECT_EQ(logs.count("refused"), 1u);
}

TEST_F(DirectorTest, SizesComeFromTheView)
{
    // The test makes its own 1000x500 view, so the sizes come from wide and not from the fixture's
    // director.
    fwtest::HeadlessDirector wide(1000, 500, fw::ResolutionPolicy::NO_BORDER);
    wide.view()->setDesignResolutionSize(800, 600, fw::ResolutionPolicy::NO_BORDER);
    Director* d = wide.director();
    EXPECT_EQ(d->getWinSize(), fw::Size(800, 600));
    // Scale max(1.25, 0.8333) = 1.25: visible 800 x 400 starting at y 100.
    EXPECT_TRUE(d->getVisibleSize().equals(fw::Size(800, 400)));
    EXPECT_TRUE(d->getVisibleOrigin().equals(fw::Vec2(0, 100)));
}

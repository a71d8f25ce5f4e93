// Scene parameter handlers on a running scene: bounds and the physics bounds body, touch mode
// and touch procs, the camera follower and its "fw" schedule, physics gravity, speed, rate
// and steps, camera start, rotation, view scale, resolution policy and zoom, search paths and
// the scene's name; each row applied with its handler and checked for its result and effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/scene/param_tables.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/scheduler.h"

namespace {

using vyktest::expectValue;
using vyktest::LoadedSceneTest;

int sceneRow(const char* name)
{
    const vyk_ParamDesc* table = vykcom_SceneParams();
    for (int row = 0; table[row].name != nullptr; ++row)
        if (std::strcmp(table[row].name, name) == 0) return row;
    ADD_FAILURE() << "no scene row " << name;
    return -1;
}

bool followerScheduled(vyk_Scene& scene)
{
    return scene.getScheduler()->isScheduled("fw", &scene);
}

bool hasSearchPathEnding(const std::string& ending)
{
    for (const std::string& path : fw::FileUtils::getInstance()->getSearchPaths())
        if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

class SceneParamsTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("placeparams");
    }

    // Applies one row with its handler as a load pass does; answers the handler's result.
    fw::Value apply(const char* row, int i, const fw::Value& value)
    {
        fw::Value current = value;
        vykcom_CallParamHandler(nullptr, current, nullptr, &scene->GetAdjustMap(), sceneRow(row), i, 0, -1);
        return current;
    }

    vyk_Scene* scene = nullptr;
};

TEST_F(SceneParamsTest, RowsApplyToTheRunningScene)
{
    ASSERT_NE(scene, nullptr);
    vyk_Scene& s = *scene;
    fw::PhysicsWorld& world = *s.getPhysicsWorld();
    vyk_ProcHandler probeHandler = vykcom_FindProc("paramprobe")->handler;
    const std::string longName(70, 'n');
    const struct
    {
        const char* row;
        int i;
        std::string value;
        std::string result;
        std::function<bool()> holds;
    } cases[] = {
        {"BoundLeft", 0, "-100", "-100", [&] { return s.GetBoundLeft() == -100.0f; }},
        {"BoundDown", 0, "10", "10", [&] { return s.GetBoundBottom() == 10.0f; }},
        {"BoundRight", 0, "3000", "3000", [&] { return s.GetBoundRight() == 3000.0f; }},
        {"BoundTop", 0, "910", "910", [&] { return s.GetBoundTop() == 910.0f; }},
        {"PhysicsBounds", 0, "land", "land",
         [&] {
             fw::PhysicsBody* body = s.GetRootLayer()->getPhysicsBody();
             return body && !body->isDynamic() && body->getShapes().size() == 4;
         }},
        // A bound re-applies the physics bounds from the stored text.
        {"BoundRight", 0, "2000", "2000", [&] { return s.GetRootLayer()->getPhysicsBody() != nullptr; }},
        {"PhysicsBounds", 0, "", "", [&] { return s.GetRootLayer()->getPhysicsBody() == nullptr; }},
        {"PhysicsBounds", 0, "space", "space", [&] { return s.GetRootLayer()->getPhysicsBody() != nullptr; }},
        {"BoundGround", 0, "50", "50", [&] { return s.GetDefaultFollowerParams().groundBound == 50.0f; }},
        {"TouchMode", 0, "5TPS", "5tps", [&] { return s.GetTouchMode() == 4; }},
        {"TouchMode", 0, "none", "none", [&] { return s.GetTouchMode() == 0; }},
        {"TouchMode", 0, "fast", "once", [&] { return s.GetTouchMode() == 1; }},
        {"TouchProc_%d", 2, "nosuchproc:{a=1}", "", [&] { return s.GetTouchProc(2).handler == nullptr; }},
        {"TouchProc_%d", 2, "paramprobe:{label=t2}", "paramprobe:{label=t2}",
         [&] { return s.GetTouchProc(2).handler == probeHandler; }},
        {"TouchProc_%d", 2, "", "", [&] { return s.GetTouchProc(2).handler == probeHandler; }},
        {"SceneParams", 0, "StepDevider=0.5;AheadHor=clr;GuidanceTime=2;x",
         "StepDevider=0.5;AheadHor=clr;GuidanceTime=2;x",
         [&] {
             const vyk_FollowerParams& set = s.GetDefaultFollowerParams();
             return set.stepDivider == 0.5f && set.guidanceTime == 2.0f && (set.flags & vykFollow_AheadHor) == 0 &&
                    (set.flags & vykFollow_AheadVer) != 0 && s.GetParameterMap().count("x") == 1;
         }},
        {"FollowInterval", 0, "-1", "0.1", [&] { return s.GetFollowInterval() == 0.1f; }},
        {"FollowProc", 0, "paramprobe:{label=camera}", "paramprobe:{label=camera}",
         [&] { return followerScheduled(s) && s.GetFollowProc().handler == probeHandler; }},
        {"FollowInterval", 0, "0.25", "0.25", [&] { return s.GetFollowInterval() == 0.25f && followerScheduled(s); }},
        {"FollowProc", 0, "nosuchproc", "", [&] { return !followerScheduled(s); }},
        {"PhysicsGravity", 0, "0,-500", "0.00,-500.00", [&] { return world.getGravity() == fw::Vec2(0, -500); }},
        {"PhysicsGravity", 0, "", "", [&] { return world.getGravity() == fw::Vec2(0, -500); }},
        {"PhysicsSpeed", 0, "0.5", "0.5", [&] { return world.getSpeed() == 0.5f; }},
        // Speeds past what the world can step are held; one that is no number keeps the last.
        {"PhysicsSpeed", 0, "1e30", "100", [&] { return world.getSpeed() == 100.0f; }},
        {"PhysicsSpeed", 0, "nan", "100", [&] { return world.getSpeed() == 100.0f; }},
        {"PhysicsSpeed", 0, "-3", "0", [&] { return world.getSpeed() == 0.0f; }},
        {"PhysicsSpeed", 0, "0.5", "0.5", [&] { return world.getSpeed() == 0.5f; }},
        {"PhysicsSteps", 0, "5", "5", [&] { return world.getSubsteps() == 5; }},
        {"PhysicsRate", 0, "2", "1", [&] { return s.GetManualStepping() == 1 && !world.isAutoStep(); }},
        {"PhysicsRate", 0, "0.5", "0", [&] { return s.GetManualStepping() == 0 && world.isAutoStep(); }},
        {"Rotate", 0, "15", "15", [&] { return s.GetWorldLayer()->getRotation() == 15.0f; }},
        {"CameraStartPos_X", 0, "300", "300", [&] { return s.GetWorldLayerPosition().x == -300.0f; }},
        {"CameraStartPos_Y", 0, "40", "40", [&] { return s.GetWorldLayerPosition() == fw::Vec2(-300, -40); }},
        {"DistanceHandleScale", 0, "2", "2", [&] { return s.GetViewScale() == 2.0f; }},
        {"SoundVolumeCutoff", 0, "-1", "-1", [&] { return s.GetSoundVolumeCutoff() == 0.0f; }},
        {"ResolutionPolicy", 0, "fixed_width", "FIXED_WIDTH", [&] { return vykcom_Screen().policy == 4; }},
        {"Zoom", 0, "2", "2.0000000", [&] { return vykcom_Screen().zoom == fw::Vec2(2, 2); }},
        {"Zoom", 0, "1.5,2", "1.5000000,2.0000000", [&] { return vykcom_Screen().zoom == fw::Vec2(1.5f, 2); }},
        // An unknown policy word falls back to SHOW_ALL, and zoom still works afterwards.
        {"ResolutionPolicy", 0, "bogus", "SHOW_ALL", [&] { return vykcom_Screen().policy == 2; }},
        {"Zoom", 0, "1,1", "1.0000000", [&] { return vykcom_Screen().zoom == fw::Vec2(1, 1); }},
        {"FilePaths_%d", 1, "extra\\levels", "extra/levels", [&] { return hasSearchPathEnding("extra/levels/"); }},
        {"SceneName", 0, longName, longName.substr(0, 60), [&] { return s.GetSceneName() == longName.substr(0, 60); }},
        // Bounds of width 0 leave the root without body, whatever the physics bounds say.
        {"PhysicsBounds", 0, "land", "land", [&] { return s.GetRootLayer()->getPhysicsBody() != nullptr; }},
        {"BoundRight", 0, "-100", "-100", [&] { return s.GetRootLayer()->getPhysicsBody() == nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.i) + " = " + c.value);
        // The adjust map holds the value, as a load finds it there.
        char pattern[vykcom_ParamPatternSize];
        char key[vykcom_ParamKeySize];
        vykcom_FormatParamKey(vykcom_MakeParamKey(nullptr, sceneRow(c.row), pattern, nullptr, nullptr), c.i, 0, key,
                              sizeof key);
        s.GetAdjustMap()[key] = fw::Value(c.value);
        expectValue(apply(c.row, c.i, fw::Value(c.value)), c.result);
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(SceneParamsTest, FollowerCallsItsProcAtTheFollowInterval)
{
    ASSERT_NE(scene, nullptr);
    fw::Node* target = placeNamed("door")->baseNode;
    scene->GetDefaultFollowerParams().target = target;
    apply("FollowInterval", 0, fw::Value("0.25"));
    apply("FollowProc", 0, fw::Value("paramprobe:{label=camera}"));
    headless->frames(12, 1.0f / 32.0f);
    ASSERT_EQ(callsLabelled("camera").size(), 1u); // the target left (0, 0)
    EXPECT_EQ(callsLabelled("camera")[0].code, 99u);

    probeCalls().clear();
    target->setPositionX(target->getPositionX() + 2.5f);
    headless->frames(12, 1.0f / 32.0f);
    EXPECT_EQ(callsLabelled("camera").size(), 1u);

    // An empty text stops the schedule but keeps the proc.
    apply("FollowProc", 0, fw::Value(""));
    EXPECT_FALSE(followerScheduled(*scene));
    EXPECT_NE(scene->GetFollowProc().handler, nullptr);
}

// Replacing the bounds body stops the world for a moment; afterwards the world runs or stands
// as before, with the same override, however many bound rows follow one another.
TEST_F(SceneParamsTest, PhysicsBoundsLeaveTheWorldAsTheyFoundIt)
{
    ASSERT_NE(scene, nullptr);
    fw::PhysicsWorld& world = *scene->getPhysicsWorld();
    const float factor = scene->GetPhysicsSpeedFactor();
    ASSERT_GT(factor, 0.0f);
    const struct
    {
        const char* what;
        std::function<void()> setUp;
        float speed;
        float override;
    } cases[] = {
        {"running", [&] { scene->SetPhysicsSpeed(true, 0.0f); }, factor, 0.0f},
        {"stopped", [&] { scene->SetPhysicsSpeed(false, 0.0f); }, 0.0f, 0.0f},
        {"paused", [&] { scene->PauseScene(); }, 0.0f, vyk_Scene::PauseSpeedOverride},
        {"running at an override", [&] { scene->SetPhysicsSpeed(false, 2.0f); }, 2.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->SetPhysicsSpeed(true, 0.0f);
        c.setUp();
        scene->GetAdjustMap()["Scene_PhysicsBounds"] = fw::Value("land");
        for (const char* row : {"PhysicsBounds", "BoundTop", "BoundRight", "PhysicsBounds"}) {
            apply(row, 0, std::strcmp(row, "PhysicsBounds") == 0 ? fw::Value("land") : fw::Value(900));
            EXPECT_FLOAT_EQ(world.getSpeed(), c.speed) << row;
            EXPECT_FLOAT_EQ(scene->GetSpeedOverride(), c.override) << row;
        }
        EXPECT_NE(scene->GetRootLayer()->getPhysicsBody(), nullptr);
    }
    // The paused scene still resumes to its factor.
    scene->PauseScene();
    apply("PhysicsBounds", 0, fw::Value("space"));
    scene->ResumeScene();
    EXPECT_FLOAT_EQ(world.getSpeed(), factor);
}

TEST_F(SceneParamsTest, BadValuesAreLoggedOrReadAsDefaults)
{
    ASSERT_NE(scene, nullptr);
    fw::LogCapture log;
    // A map where a number belongs: logged, the default 0 is used.
    EXPECT_EQ(apply("BoundTop", 0, fw::Value(fw::ValueMap{{"a", fw::Value(1)}})).asInt(), 0);
    EXPECT_EQ(log.count("Scene_BoundTop holds a list or a map"), 1u);
    EXPECT_EQ(scene->GetBoundTop(), 0.0f);
    // Text that is no number reads as 0 sub-steps, which the world refuses: the steps in force
    // stay and are the result.
    EXPECT_EQ(apply("PhysicsSteps", 0, fw::Value("many")).asInt(), 3);
    EXPECT_EQ(scene->getPhysicsWorld()->getSubsteps(), 3);
    // A runaway count is held at 30 and logged with that bound.
    EXPECT_EQ(apply("PhysicsSteps", 0, fw::Value(2000000000)).asInt(), 30);
    EXPECT_EQ(scene->getPhysicsWorld()->getSubsteps(), 30);
    EXPECT_EQ(log.count("PhysicsSteps 2000000000 is more than 30"), 1u);
    EXPECT_EQ(apply("PhysicsSteps", 0, fw::Value(30)).asInt(), 30);
    EXPECT_EQ(log.count("is more than"), 1u);
    // Indexes outside a row's range do nothing.
    apply("TouchProc_%d", 5, fw::Value("paramprobe:{}"));
    apply("TouchProc_%d", -1, fw::Value("paramprobe:{}"));
    apply("FilePaths_%d", 9, fw::Value("nowhere9"));
    EXPECT_FALSE(hasSearchPathEnding("nowhere9/"));
    for (int slot = 0; slot < vyk_Scene::TouchProcCount; ++slot)
        EXPECT_EQ(scene->GetTouchProc(slot).handler, nullptr) << slot;
    // An unknown row gives no key and calls nothing.
    char pattern[vykcom_ParamPatternSize];
    EXPECT_EQ(vykcom_MakeParamKey(nullptr, 40, pattern, nullptr, nullptr), nullptr);
    fw::Value untouched("x");
    vykcom_CallParamHandler(nullptr, untouched, nullptr, &scene->GetAdjustMap(), 40, 0, 0, -1);
    EXPECT_EQ(untouched.asString(), "x");
}

} // namespace

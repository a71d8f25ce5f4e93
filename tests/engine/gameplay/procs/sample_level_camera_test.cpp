// The sample level as the program loads it from data/: its camera follows the hero with the
// follow operator and opens with a pan, the crate pulses under "action", and the hook's timed
// "callproc" speaks once; with the hero pushed to the right across the level the view never
// leaves the scene bounds and ends up showing the hero, but for the three seconds in which the
// overlook has the camera. A ball falling on the spikes fails their test for the hero.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/camera_procs.h"
#include "engine/gameplay/procs/common_params.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::LoadedSceneTest;

using SampleLevelCameraTest = LoadedSceneTest;

TEST_F(SampleLevelCameraTest, TheCameraFollowsTheHeroInsideTheBounds)
{
    fw::LogCapture log;
    vyk_Scene* scene = load("level1");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetFollowProc().handler, vykcom_ProcOperatorCameraFollow);
    EXPECT_NE(placeNamed("crate")->baseNode->getActionByTag(vykcom_ActionProcTag), nullptr);
    headless->frame();
    fw::Node* layer = scene->GetWorldLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->getActionByTag(vykcom_ActionProcTag), nullptr) << "the opening pan";

    vyk_Character* hero = placeNamed("hero")->character;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(vykcom_GetCharacterByNumber(-1), hero);
    const float right = scene->GetBoundRight();
    // Five seconds in, the overlook has the camera for three seconds.
    fw::Node* overlook = placeNamed("overlook")->baseNode;
    int overlookFrames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        if (hero->getPositionX() < 3300.0f) hero->setPositionX(hero->getPositionX() + 8.0f);
        headless->frame();
        if (scene->GetTemporaryFollowerParams().target == overlook) ++overlookFrames;
        const fw::Rect view = scene->GetViewRect();
        ASSERT_GE(view.origin.x, -0.5f) << "frame " << frame;
        ASSERT_LE(view.origin.x + view.size.width, right + 0.5f) << "frame " << frame;
        ASSERT_GE(view.origin.y, -0.5f) << "frame " << frame;
        ASSERT_LE(view.origin.y + view.size.height, scene->GetBoundTop() + 0.5f) << "frame " << frame;
    }
    const fw::Rect view = scene->GetViewRect();
    EXPECT_GT(hero->getPositionX(), view.origin.x);
    EXPECT_LT(hero->getPositionX(), view.origin.x + view.size.width);
    EXPECT_GT(view.origin.x, 1500.0f) << "the view went along";
    EXPECT_EQ(log.count("three seconds into the level"), 1u);
    EXPECT_NEAR(overlookFrames, 180, 2);
}

TEST_F(SampleLevelCameraTest, TheSpikesTestCallsItsFailProcForABallFallingOnThem)
{
    fw::LogCapture log;
    ASSERT_NE(load("level1"), nullptr);
    // The ball (radius 32) starts just above the spikes, which are 16 high.
    placeNamed("ball")->baseNode->setPosition(placeNamed("spikes")->baseNode->getPosition() +
                                              fw::Vec2(0, 45));
    headless->frames(60);
    EXPECT_EQ(log.count("something fell on the spikes"), 1u);
    EXPECT_EQ(log.count("the hero stepped on the spikes"), 0u);
}

// The level's opening pan given a step that is no number: the step is refused with a line in
// the log and its default taken, so the camera stays finite and the pan still ends where the
// level wants it; before, one "nan" left the world layer's transform broken for good.
TEST_F(SampleLevelCameraTest, AnOpeningPanWithoutANumberKeepsTheCameraFinite)
{
    fw::LogCapture log;
    vyk_Scene* scene = load("level1");
    ASSERT_NE(scene, nullptr);
    fw::Node* layer = scene->GetWorldLayer();
    for (const char* pan : {"actcamera:{move=nan,0,1.5|0,0,1.5}", "actcamera:{move=-1200,inf,nan|0,0,1.5}"}) {
        SCOPED_TRACE(pan);
        log.clear();
        ASSERT_EQ(vykcom_CallProcByText(0x10009, pan, scene, nullptr, 0, 0, 0, 0, 0, 0), 1);
        EXPECT_GE(log.count("refused"), 1u);
        for (int frame = 0; frame < 400; ++frame) {
            headless->frame();
            const fw::Vec2 at = layer->getPosition();
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << "frame " << frame;
        }
        EXPECT_EQ(log.count("not finite"), 0u);
    }
}

} // namespace

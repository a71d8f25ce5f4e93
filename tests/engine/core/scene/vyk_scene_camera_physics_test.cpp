// The scene's camera follower (bounds clamping, parameter sets, the follow proc's calls),
// the knobs of its physics world (speed factor, override, pause and resume) and its music
// (main track kept while it plays, stopped by an empty name, refused files).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/actions/action_motion.h"
#include "framework/audio/audio_engine.h"
#include "framework/physics/physics_world.h"

namespace {

using fw::experimental::AudioEngine;
using vyktest::LoadedSceneTest;

class SceneCameraPhysicsTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("placeparams");
        ASSERT_NE(scene, nullptr);
    }

    vyk_Scene* scene = nullptr;
};

TEST(ClampSpanTest, HoldsTheViewInsideTheBounds)
{
    const struct
    {
        float centre, half, low, high, expected;
    } cases[] = {
        {450, 600, 0, 1000, 500}, // wider than the bounds: the middle
        {300, 600, 0, 1000, 600}, // only the left side overhangs: shifted right
        {300, 100, 0, 1000, 300}, // inside
        {950, 100, 0, 1000, 900}, // overhangs the right side
        {50, 100, 0, 1000, 100},  // overhangs the left side
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(vykutils_ClampSpan(c.centre, c.half, c.low, c.high), c.expected)
            << c.centre << " " << c.half;
}

TEST_F(SceneCameraPhysicsTest, FollowProcRunsWhenTheTargetMovesOrTheOffsetChanges)
{
    fw::Node* target = placeNamed("door")->baseNode;
    vyk_PlaceProc& follow = scene->GetFollowProc();
    follow.handler = vykcom_FindProc("paramprobe")->handler;
    follow.params["label"] = fw::Value("camera");
    scene->GetDefaultFollowerParams().target = target;
    scene->SetLastTargetPosition(vykcom_NodeToScenePositionAR(target, false, fw::Vec2(),
                                                              vykcom_CurrentSceneLayers(scene)));
    // The load's zoom set a camera offset; its pending call is not part of this test.
    scene->SetFollowerTimer(0.0f);

    const struct
    {
        float moveX;
        bool offset;
        std::size_t calls;
    } steps[] = {
        {1.5f, false, 0}, // within 2 points: nothing
        {1.0f, false, 1}, // 2.5 points from the last call
        {0.0f, false, 0}, // standing still
        {0.0f, true, 1},  // a new camera offset calls once more
        {0.0f, false, 0},
    };
    for (const auto& step : steps) {
        probeCalls().clear();
        target->setPositionX(target->getPositionX() + step.moveX);
        if (step.offset) scene->SetCameraOffset(fw::Vec2(10, 0));
        scene->UpdateFollower(0.1f);
        EXPECT_EQ(callsLabelled("camera").size(), step.calls) << step.moveX << " " << step.offset;
    }
}

TEST_F(SceneCameraPhysicsTest, TemporaryFollowerSetExpiresAndStopsTheFollowAction)
{
    fw::Node* target = placeNamed("lamp")->baseNode;
    vyk_FollowerParams& temporary = scene->GetTemporaryFollowerParams();
    temporary.target = target;
    temporary.time = 2.0f;
    ASSERT_TRUE(scene->RunFollowAction(fw::MoveBy::create(10.0f, fw::Vec2(100, 0))));
    ASSERT_NE(scene->GetFollowAction(), nullptr);

    EXPECT_EQ(&scene->GetFollowerParams(1.0f), &temporary);
    EXPECT_EQ(&scene->GetFollowerParams(0.5f), &temporary);
    EXPECT_EQ(&scene->GetFollowerParams(0.5f), &scene->GetDefaultFollowerParams());
    EXPECT_EQ(temporary.target, nullptr);
    EXPECT_FLOAT_EQ(temporary.time, -1.0f);
    EXPECT_EQ(scene->GetFollowAction(), nullptr);
}

TEST_F(SceneCameraPhysicsTest, PauseAndResumeRestoreTheSpeedFactor)
{
    fw::PhysicsWorld& world = *scene->getPhysicsWorld();
    scene->SetPhysicsSpeedFactor(0.5f);
    EXPECT_FLOAT_EQ(world.getSpeed(), 0.5f);

    EXPECT_TRUE(scene->PauseScene());
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_FLOAT_EQ(world.getSpeed(), 0.0f);
    scene->ResumeScene();
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_FLOAT_EQ(world.getSpeed(), 0.5f);

    // An override runs the world at its speed until speed 0 restores the factor.
    EXPECT_TRUE(scene->SetPhysicsSpeed(false, 2.0f));
    EXPECT_FLOAT_EQ(world.getSpeed(), 2.0f);
    scene->SetPhysicsSpeed(true, 0.0f);
    EXPECT_FLOAT_EQ(world.getSpeed(), 0.5f);

    // With the keep-stopped flag a resume leaves the world stopped and clears the flag.
    scene->PauseScene();
    vykcom_Settings().physicsPausedByCommand = true;
    scene->ResumeScene();
    EXPECT_FLOAT_EQ(world.getSpeed(), 0.0f);
    EXPECT_FALSE(vykcom_Settings().physicsPausedByCommand);

    // A speed too small to count reads as stopped.
    world.setSpeed(0.000001f);
    EXPECT_FLOAT_EQ(scene->GetPhysicsSpeed(), 0.0f);
    // Factors below the smallest speed are kept as 0.
    scene->SetPhysicsSpeedFactor(0.000001f);
    EXPECT_FLOAT_EQ(scene->GetPhysicsSpeedFactor(), 0.0f);
}

TEST_F(SceneCameraPhysicsTest, MainMusicKeepsPlayingUntilAnEmptyNameStopsIt)
{
    // Scene music starts at most once a second: begin with a fresh audio engine.
    AudioEngine::end();

    const std::string tone = std::string(VYK_FIXTURES_DIR) + "/audio/tone.ogg";
    const int id = scene->PlayMusic(&tone, false, 0.0f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(scene->GetMainMusicFile(), tone);
    // The same file again is not restarted.
    EXPECT_EQ(scene->PlayMusic(&tone, false, 0.0f), id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);

    scene->PauseMusic();
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
    scene->ResumeMusic();
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);

    const std::string none;
    EXPECT_EQ(scene->PlayMusic(&none, false, 0.0f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(scene->GetMusicId(), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(scene->GetMainMusicFile().empty());

    // A file that cannot be played gives no id.
    const std::string missing = "no/such/music.ogg";
    EXPECT_EQ(scene->PlayMusic(&missing, false, 0.0f), AudioEngine::INVALID_AUDIO_ID);
}

} // namespace

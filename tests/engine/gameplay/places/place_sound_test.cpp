// Sound of places on the sample start scene with the silent audio backend: the scene's
// volume and cut-off, volumes by distance from the camera target (near, far, out of range),
// and the rows of sound and distance handling.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/engine_sound.h"
#include "engine/core/scene/param_tables.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/audio/audio_engine.h"

namespace {

using fw::experimental::AudioEngine;
using vyktest::LoadedSceneTest;

// Fixture for sounds on the "start" scene, whose sign has a looping sound from the moment it is
// loaded.
class PlaceSoundTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
        ASSERT_NE(scene, nullptr);
        sign = placeNamed("sign");
        ASSERT_NE(sign, nullptr);
    }

    void TearDown() override
    {
        // The audio engine is shared by the whole program, so a sound left playing would carry
        // over into the next test.
        AudioEngine::stopAll();
        LoadedSceneTest::TearDown();
    }

    std::string setRow(const char* row, const char* value)
    {
        vykcom_SetActivePlaceParamByName(sign->baseNode, row, value);
        // 102 is the sign's node tag in the sample scene, written out here. If the tag changes
        // there, this reads a missing entry and every check of a kept value fails.
        return scene->GetAdjustMap()["102_" + std::string(row)].asString();
    }

    // Moves the sign so that its scene position lies distance to the right of the camera target.
    void placeSignAt(float distance)
    {
        const fw::Vec2 target = scene->GetCameraTarget() + fw::Vec2(distance, 0);
        const fw::Vec2 now = vykcom_NodeToScenePositionAR(sign->baseNode, false, fw::Vec2());
        // Moves by the difference between wanted and present scene position, since setPosition
        // works in the parent's space. This is right as long as the parents neither scale nor
        // rotate.
        sign->baseNode->setPosition(sign->baseNode->getPosition() + (target - now));
    }

    vyk_Scene* scene = nullptr;
    vyk_ActivePlace* sign = nullptr;
};

TEST_F(PlaceSoundTest, PlaySoundUsesTheSceneVolumeAndCutoff)
{
    int id = AudioEngine::INVALID_AUDIO_ID;
    scene->SetSoundVolume(0.4f);
    scene->SetSoundVolumeCutoff(0.2f);
    EXPECT_TRUE(vykcom_PlaySound(&id, "click.mp3", false, 0.5f)) << "0.2 is not above the cut-off";
    EXPECT_EQ(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(vykcom_PlaySound(&id, "click.mp3", false, 1.0f));
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.4f);
    // Kept aside because the next call resets id, and the old sound's state is still to be
    // checked.
    const int first = id;
    EXPECT_FALSE(vykcom_PlaySound(&id, "", false, 1.0f)) << "an empty name stops and fails";
    EXPECT_EQ(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(first), AudioEngine::AudioState::ERROR) << "the old sound was stopped";
    EXPECT_FALSE(vykcom_PlaySound(nullptr, "click.mp3", false, 1.0f));
    EXPECT_FALSE(vykcom_PlaySound(&id, "nosuch.wav", false, 1.0f));
}

TEST_F(PlaceSoundTest, SetSoundVolumeUsesTheSceneVolumeAndCutoff)
{
    scene->SetSoundVolume(0.5f);
    scene->SetSoundVolumeCutoff(0.2f);
    int id = AudioEngine::INVALID_AUDIO_ID;
    EXPECT_FALSE(vykcom_SetSoundVolume(id, 1.0f)) << "no sound";
    ASSERT_TRUE(vykcom_PlaySound(&id, "click.mp3", true, 1.0f));
    EXPECT_TRUE(vykcom_SetSoundVolume(id, 0.8f));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.4f);
    const int playing = id;
    // 0.5 * 0.4 = 0.2 stops the sound and resets the caller's id through the argument, so the id
    // had to be saved first. The call still answers true.
    EXPECT_TRUE(vykcom_SetSoundVolume(id, 0.4f)) << "0.2 is not above the cut-off";
    EXPECT_EQ(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(playing), AudioEngine::AudioState::ERROR) << "stopped";
}

// The place's factor comes from distance alone, and the scene's volume and cut-off are applied
// after it. At 200 the factor is 100 / 200 = 0.5, and the sound plays at 0.5 * 0.5 = 0.25.
TEST_F(PlaceSoundTest, APlacesSoundKeepsTheSceneVolumeAndCutoffAsItsDistanceChanges)
{
    setRow("SoundDistanceScale", "100,400");
    scene->SetSoundVolume(0.5f);
    scene->SetSoundVolumeCutoff(0.2f);
    placeSignAt(200.0f);
    setRow("DistanceHandle", "Distance");
    EXPECT_FLOAT_EQ(sign->volumeFactor, 0.5f);
    ASSERT_NE(sign->soundId, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(sign->soundId), 0.25f) << "the scene's half of the factor";

    placeSignAt(320.0f);
    // 100 / 320 = 0.3125 is returned although the sound is stopped: the answer is the place's
    // factor, not the volume heard.
    EXPECT_FLOAT_EQ(sign->UpdateSoundVolume(1.0f), 0.3125f);
    EXPECT_EQ(sign->soundId, AudioEngine::INVALID_AUDIO_ID) << "0.156 is below the cut-off: stopped";
    placeSignAt(50.0f);
    sign->UpdateSoundVolume(1.0f);
    ASSERT_NE(sign->soundId, AudioEngine::INVALID_AUDIO_ID) << "audible again: restarted";
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(sign->soundId), 0.5f);
}

TEST_F(PlaceSoundTest, SampleSignPlaysItsLoopingSound)
{
    ASSERT_NE(sign->soundId, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(AudioEngine::isLoop(sign->soundId));
    EXPECT_EQ(AudioEngine::getState(sign->soundId), AudioEngine::AudioState::PLAYING);
    EXPECT_FLOAT_EQ(sign->volumeFactor, 1.0f) << "DistanceHandle Always";
}

struct DistanceCase
{
    const char* name;
    float distance;
    float factor;
};

class SoundDistanceTest : public PlaceSoundTest, public ::testing::WithParamInterface<DistanceCase>
{
};

// The order matters: the scale is set and the sign moved first, because setting DistanceHandle is
// the step after which the factor is read. The playing volume equals the factor here because the
// test leaves the scene's volume as loaded.
TEST_P(SoundDistanceTest, VolumeFollowsTheDistanceFromTheCameraTarget)
{
    const DistanceCase& c = GetParam();
    EXPECT_EQ(setRow("SoundDistanceScale", "100,400"), "100.0000,400.0000");
    placeSignAt(c.distance);
    EXPECT_EQ(setRow("DistanceHandle", "distance"), "Distance");
    EXPECT_NEAR(sign->volumeFactor, c.factor, 1e-4);
    if (c.factor > 0.0f) {
        ASSERT_NE(sign->soundId, AudioEngine::INVALID_AUDIO_ID);
        EXPECT_NEAR(AudioEngine::getVolume(sign->soundId), c.factor, 1e-4);
    }
}

// Up to the reference distance of 100 the factor is 1. Beyond it, it is 100 / distance, so 320
// gives 0.3125 and 400 gives 0.25. The maximum itself still counts as in range; at 401 the factor
// drops straight to 0.
const DistanceCase distanceCases[] = {
    {"AtTheTarget", 0.0f, 1.0f},  {"Near", 50.0f, 1.0f},        {"Reference", 100.0f, 1.0f},
    {"Far", 200.0f, 0.5f},        {"Farther", 320.0f, 0.3125f}, {"AtTheMaximum", 400.0f, 0.25f},
    {"OutOfRange", 401.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Distances, SoundDistanceTest, ::testing::ValuesIn(distanceCases),
                         [](const ::testing::TestParamInfo<DistanceCase>& info) { return info.param.name; });

TEST_F(PlaceSoundTest, ASoundSilencedOutOfRangeComesBackWhenThePlaceIsNearAgain)
{
    setRow("SoundDistanceScale", "100,400");
    placeSignAt(1000.0f);
    setRow("DistanceHandle", "Distance");
    EXPECT_EQ(sign->volumeFactor, 0.0f);
    // Stops the sound and then sets the name by hand, so that the place is silent but has a sound
    // to restart when the factor rises again.
    sign->StopSound();
    sign->soundName = "hum.mp3";
    placeSignAt(10.0f);
    EXPECT_FLOAT_EQ(sign->UpdateSoundVolume(1.0f), 1.0f);
    ASSERT_NE(sign->soundId, AudioEngine::INVALID_AUDIO_ID) << "restarted";
    EXPECT_TRUE(AudioEngine::isLoop(sign->soundId));
}

// Rows accept loose spelling and keep one fixed form. Mask names come back in a set order with a
// comma after each, so "sprite,char" turns into "Char,Sprite,", and naming all eight gives "All".
TEST_F(PlaceSoundTest, SoundRowsNormaliseTheirValues)
{
    EXPECT_EQ(setRow("DistanceHandle", "always"), "Always");
    EXPECT_EQ(static_cast<vyk_Node*>(sign->baseNode)->GetViewCheckMode(), 0);
    EXPECT_EQ(setRow("DistanceHandle", "far"), "Only");
    EXPECT_EQ(setRow("DistanceHandleMask", "Node,AP,Char,Armature,Sprite,Physic,Ray,Radar"), "All");
    EXPECT_EQ(setRow("DistanceHandleMask", "sprite,char"), "Char,Sprite,");
    // A single number is used for both the near and the far factor.
    EXPECT_EQ(setRow("SoundDistanceScale", "2"), "2.0000");
    EXPECT_FLOAT_EQ(sign->scale.nearFactor, 2.0f);
    EXPECT_FLOAT_EQ(sign->scale.farFactor, 2.0f);
    EXPECT_EQ(setRow("SoundDistanceScale", ""), "0.5000,1.0000");
    // One name fills both footfall entries; two names split by a semicolon fill one each.
    // CollisionSound writes to the same pair.
    EXPECT_EQ(setRow("FootfallSound", "steps\\left.wav"), "steps/left.wav");
    EXPECT_EQ(sign->footfallNames[0], "steps/left.wav");
    EXPECT_EQ(sign->footfallNames[1], "steps/left.wav");
    setRow("CollisionSound", "");
    EXPECT_EQ(sign->footfallNames[0], "steps/left.wav") << "an empty collision sound keeps the names";
    setRow("CollisionSound", "a.wav;b.wav");
    EXPECT_EQ(sign->footfallNames[1], "b.wav");

    setRow("Sound", "");
    EXPECT_EQ(sign->soundId, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(sign->soundName, "");
}

TEST_F(PlaceSoundTest, ASceneChangeStopsThePlacesSounds)
{
    // Copied out because the sign goes away with its scene and must not be read after the load.
    const int id = sign->soundId;
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_NE(vykcom_LoadScene("touches", "rlu", false, nullptr, nullptr), nullptr);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR) << "the sound ended with its place";
}

} // namespace

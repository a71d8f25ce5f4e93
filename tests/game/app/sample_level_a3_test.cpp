// Level A3 of the sample game as the program loads it, without a window, with the speech file
// loaded as the launch loads it: lightning flashes from coil to coil on the radar's two-second
// timer and is drawn while it lasts; the keeper says his line, nodding while its sound plays,
// with his bubble shown; the banner waves for ever and the door swings open as the hero walks
// up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/lightning_bolt.h"
#include "engine/gameplay/effects/lightning_mesh.h"
#include "engine/gameplay/effects/speech_file.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log_capture.h"
#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "game/game_scene_fixture.h"

namespace {

using fw::experimental::AudioEngine;
using gametest::GameSceneTest;

using fwtest::kFrameSeconds;

class LevelA3Test : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(vykcom_LoadSpeechFile(vykcom_SpeechFileName));
        // The program comes to A3 from the start scene, whose load has fitted the view to the
        // screen by then: what stands still in A3 is seen as in view from its first frame.
        ASSERT_NE(load("start"), nullptr);
        headless->frame(kFrameSeconds);
        AudioEngine::takeSilentlyPlayed();
        log = std::make_unique<fw::LogCapture>();
        ASSERT_NE(load("A3"), nullptr);
    }

    void TearDown() override
    {
        log.reset();
        GameSceneTest::TearDown();
        vykcom_ClearSpeeches();
    }

    static ClightningBoltSprite* boltUnder(fw::Node* node)
    {
        for (fw::Node* child : node->getChildren())
            if (auto* bolt = dynamic_cast<ClightningBoltSprite*>(child)) return bolt;
        return nullptr;
    }

    static vyk_Armature* armatureOf(const char* placeName)
    {
        vyk_ActivePlace* place = placeNamed(placeName);
        return place ? place->GetArmature() : nullptr;
    }

    static vyk_Armature* keeperBody()
    {
        vyk_ActivePlace* keeper = placeNamed("keeper");
        if (!keeper || !keeper->character) return nullptr;
        vyk_PoseArmature* pose = keeper->character->GetPoseArmature(0, vyk_Character::LayerBody);
        return pose ? dynamic_cast<vyk_Armature*>(pose->GetNode()) : nullptr;
    }

    static std::size_t customCommandsDrawn()
    {
        std::size_t count = 0;
        for (const fw::RenderRecord& record :
             fw::Director::getInstance()->getRenderer()->getRecordedCommands())
            count += record.type == fw::RenderCommand::Type::CUSTOM_COMMAND ? 1 : 0;
        return count;
    }

    std::unique_ptr<fw::LogCapture> log;
};

TEST_F(LevelA3Test, LightningFlashesFromCoilToCoilEveryTwoSecondsAndIsDrawnWhileItLasts)
{
    vyk_ActivePlace* west = placeNamed("coilwest");
    vyk_ActivePlace* east = placeNamed("coileast");
    ASSERT_TRUE(west && east && west->baseNode && east->baseNode);
    const std::size_t drawnWithout = (headless->frame(kFrameSeconds), customCommandsDrawn());

    std::vector<double> flashes;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        headless->frame(kFrameSeconds);
        ClightningBoltSprite* bolt = boltUnder(west->baseNode);
        if (bolt == nullptr) continue;
        if (flashes.empty() || headless->now() - flashes.back() > 0.5) {
            flashes.push_back(headless->now());
            // From the west coil to where the east coil stands.
            const fw::Vec2 eastSeenFromWest = west->baseNode->convertToNodeSpace(
                east->baseNode->getParent()->convertToWorldSpace(east->baseNode->getPosition()));
            EXPECT_NEAR(bolt->GetLocalEnd().x - bolt->GetLocalStart().x, eastSeenFromWest.x, 25.0f);
            EXPECT_NEAR(bolt->GetLocalEnd().y - bolt->GetLocalStart().y, eastSeenFromWest.y, 25.0f);
        }
        if (bolt->getOpacity() > 0 && !bolt->GetMesh()->triangles.empty()) {
            EXPECT_EQ(customCommandsDrawn(), drawnWithout + 1) << "the bolt draws itself";
        }
    }
    ASSERT_EQ(flashes.size(), 2u) << "one flash every two seconds";
    EXPECT_NEAR(flashes[0], 2.0, 0.1);
    EXPECT_NEAR(flashes[1] - flashes[0], 2.0, 0.1);
    EXPECT_EQ(boltUnder(west->baseNode), nullptr) << "each flash takes itself away";
    EXPECT_EQ(log->count("text=lightning strikes"), 2u);
}

TEST_F(LevelA3Test, TheKeeperSaysHisLineWhileHeNodsAndThenStandsIdleAgain)
{
    vyk_Armature* body = keeperBody();
    ASSERT_NE(body, nullptr);
    vyk_ActivePlace* bubble = placeNamed("bubble");
    ASSERT_TRUE(bubble && bubble->baseNode);
    EXPECT_EQ(body->GetCurrentAnimationName(), "idle");
    EXPECT_FALSE(bubble->baseNode->isVisible());

    headless->frames(100, kFrameSeconds);
    ASSERT_TRUE(log->contains("text=the keeper speaks"));
    EXPECT_FALSE(log->contains("Not find speech")) << "the speech file's entry is found";
    EXPECT_FALSE(log->contains("Error play sound"));
    std::vector<std::string> played;
    for (const AudioEngine::PlayedSound& sound : AudioEngine::takeSilentlyPlayed())
        played.push_back(sound.filePath);
    EXPECT_EQ(std::count(played.begin(), played.end(), "sounds/keeper_beware.mp3") +
                  std::count(played.begin(), played.end(), "sounds/keeper_mind.mp3"),
              1)
        << "one line of the two";
    const int line = placeNamed("keeper")->speech.GetAudioId();
    EXPECT_NE(line, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(body->GetCurrentAnimationName(), "talk");
    headless->frames(5, kFrameSeconds);
    EXPECT_TRUE(bubble->baseNode->isVisible());

    // The line lasts about a second; its end puts the keeper's idle animation back.
    for (int frame = 0; frame < 120 && AudioEngine::getState(line) != AudioEngine::AudioState::ERROR; ++frame)
        headless->frame(kFrameSeconds);
    headless->frame(kFrameSeconds);
    EXPECT_EQ(placeNamed("keeper")->speech.GetAudioId(), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(body->GetCurrentAnimationName(), "idle");
    headless->frames(4 * 60, kFrameSeconds);
    EXPECT_TRUE(log->contains("text=the keeper falls silent"));
    EXPECT_FALSE(bubble->baseNode->isVisible());
}

TEST_F(LevelA3Test, TheBannerWavesAndTheDoorSwingsOpenAsTheHeroWalksUpToIt)
{
    vyk_Armature* banner = armatureOf("banner");
    vyk_Armature* door = armatureOf("exit");
    ASSERT_TRUE(banner && door);
    EXPECT_EQ(banner->GetCurrentAnimationName(), "wave");
    EXPECT_EQ(door->GetCurrentAnimationName(), "closed");

    std::vector<float> swings;
    for (int frame = 0; frame < 60; frame += 10) {
        vyk_ArmatureBonePose tip;
        ASSERT_TRUE(banner->GetBonePose("cloth3", tip));
        swings.push_back(tip.rotation);
        headless->frames(10, kFrameSeconds);
    }
    EXPECT_GT(*std::max_element(swings.begin(), swings.end()) -
                  *std::min_element(swings.begin(), swings.end()),
              10.0f)
        << "the banner's end swings";

    // The hero walks from the west end; the door is still shut while it is far off.
    const fw::Vec2 point(640.0f, 600.0f);
    vykcom_DispatchTouch(vykcom_GetCurrentScene(), point, point, 1, false);
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    float heroXWhenOpened = -1.0f;
    for (int frame = 0; frame < 12 * 60 && heroXWhenOpened < 0.0f; ++frame) {
        headless->frame(kFrameSeconds);
        if (door->GetCurrentAnimationName() == "open") heroXWhenOpened = hero->getPosition().x;
    }
    ASSERT_GT(heroXWhenOpened, 0.0f) << "the door opened";
    EXPECT_GT(heroXWhenOpened, 1150.0f) << "only once the hero came near";
    headless->frames(60, kFrameSeconds);
    vyk_ArmatureBonePose leaf;
    ASSERT_TRUE(door->GetBonePose("leaf", leaf));
    EXPECT_NEAR(leaf.scale.x, 0.12f, 0.02f) << "the leaf stays open";
    EXPECT_EQ(banner->GetCurrentAnimationName(), "wave");
}

} // namespace

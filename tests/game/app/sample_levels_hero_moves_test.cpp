// The hero of each sample level moved with the keys as a player moves it, at 60 frames a second
// with the scene's own key tick: it runs at one speed in A1, A2 and A3; a move in the air carries
// it in proportion to how long the key is held; no jump outruns its speed limit; its demeanor
// plays its stand, run, jump and landing; and A3's stair climbs by jumps to a top from which a
// drop lands hard, with the landing's dust and thump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/weapons/demeanor.h"
#include "framework/audio/audio_engine.h"
#include "framework/particles/particle_system.h"
#include "framework/physics/physics_body.h"
#include "game/game_scene_fixture.h"
#include "game/hero/hero_contacts.h"
#include "game/hero/hero_controls.h"
#include "game/hero/tv_character.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

using gametest::GameSceneTest;

using fwtest::kFrameSeconds;

// Each level and a stretch of open ground to the right of where its hero is put.
const std::pair<const char*, float> kLevels[] = {{"A1", 100.0f}, {"A2", 200.0f}, {"A3", 200.0f}};

class SampleLevelsHeroMovesTest : public GameSceneTest
{
protected:
    // Loads the level and lets what falls in it land; false without a hero.
    bool enter(const char* level)
    {
        if (load(level) == nullptr) return false;
        headless->frames(90, kFrameSeconds);
        hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
        body = hero ? hero->getPhysicsBody() : nullptr;
        return body != nullptr;
    }

    // Puts the hero down at x on the ground and lets it settle.
    void standAt(float x)
    {
        hero->setPosition(fw::Vec2(x, 140.0f));
        body->setVelocity(fw::Vec2::ZERO);
        headless->frames(60, kFrameSeconds);
    }

    void key(uint32_t code, bool down) { vykcom_ConkeyInput(keyboard, code, down, 1.0f); }

    // Holds the keys for frames frames, then lets them go.
    void hold(std::initializer_list<uint32_t> keys, int frames)
    {
        for (uint32_t code : keys) key(code, true);
        headless->frames(frames, kFrameSeconds);
        for (uint32_t code : keys) key(code, false);
    }

    // A tap of the jump key: the hero leaves the ground.
    void jump()
    {
        vykcom_ConkeyResetValue(MoveUpAction);
        hold({KeyUp}, 2);
    }

    // Runs frames until the hero has stood still on something for a sixth of a second (longer
    // than the top of a jump lasts), for at most 5 s.
    void settle()
    {
        int still = 0;
        for (int frame = 0; frame < 300 && still < 10; ++frame) {
            headless->frame(kFrameSeconds);
            still = body->getVelocity().length() < 1.0f ? still + 1 : 0;
        }
    }

    // The hero's run speed with Right held, once it has run half a second.
    float runSpeed()
    {
        key(KeyRight, true);
        headless->frames(30, kFrameSeconds);
        const float from = hero->getPosition().x;
        headless->frames(30, kFrameSeconds);
        const float speed = (hero->getPosition().x - from) * 2.0f;
        key(KeyRight, false);
        return speed;
    }

    const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
    vyk_TVCharacter* hero = nullptr;
    fw::PhysicsBody* body = nullptr;
};

TEST_F(SampleLevelsHeroMovesTest, TheHeroRunsAtOneSpeedInEveryLevelAndNoJumpOutrunsItsLimit)
{
    std::vector<float> speeds;
    for (const auto& [level, openGround] : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(enter(level));
        standAt(openGround);
        speeds.push_back(runSpeed());
        settle();

        // A jump with Right held: no frame carries the hero faster than its body's limit, and
        // sideways no faster than its run.
        standAt(openGround);
        float fastest = 0.0f;
        float fastestSideways = 0.0f;
        vykcom_ConkeyResetValue(MoveUpAction);
        key(KeyUp, true);
        key(KeyRight, true);
        for (int frame = 0; frame < 60; ++frame) {
            headless->frame(kFrameSeconds);
            fastest = std::max(fastest, body->getVelocity().length());
            fastestSideways = std::max(fastestSideways, std::fabs(body->getVelocity().x));
        }
        key(KeyRight, false);
        key(KeyUp, false);
        EXPECT_LE(fastest, body->getVelocityLimit() * 1.01f);
        EXPECT_LE(fastestSideways, speeds.back() * 1.1f) << "a jump with a run goes no faster than the run";
    }
    const auto [slowest, quickest] = std::minmax_element(speeds.begin(), speeds.end());
    EXPECT_GT(*slowest, 300.0f) << "the hero runs";
    EXPECT_LT(*quickest, *slowest * 1.1f) << "A1 " << speeds[0] << ", A2 " << speeds[1] << ", A3 " << speeds[2];
}

TEST_F(SampleLevelsHeroMovesTest, AMoveInTheAirCarriesTheHeroInProportionToHowLongTheKeyIsHeld)
{
    // A2's hero has A3's rows, and A2's ground has platforms overhead wherever a jump would go.
    for (const auto& [level, openGround] : {kLevels[0], kLevels[2]}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(enter(level));
        standAt(openGround);
        const float run = runSpeed();
        settle();
        // From a tap to half a second, Right held once the hero is in the air: how far it goes
        // by its landing, per second held.
        for (int frames : {1, 6, 12, 30}) {
            SCOPED_TRACE(frames);
            standAt(openGround);
            jump();
            headless->frames(8, kFrameSeconds);
            const float from = hero->getPosition().x;
            hold({KeyRight}, frames);
            settle();
            const float perSecond = (hero->getPosition().x - from) / (frames * kFrameSeconds);
            EXPECT_NEAR(perSecond, run, run * 0.2f) << "the move in the air goes at the run's speed";
        }
    }
}

TEST_F(SampleLevelsHeroMovesTest, TheHerosDemeanorPlaysItsStandRunJumpAndLandingInEveryLevel)
{
    for (const auto& [level, openGround] : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(enter(level));
        const auto playing = [this] {
            const vyk_DemeanorRecord* current = hero->Demeanor().GetCurrent();
            return current ? current->animation : std::string("(none)");
        };
        // Runs frames until the demeanor plays name, for at most 3 s; what it plays then.
        const auto playsWithin = [&](const std::string& name) {
            for (int frame = 0; frame < 180 && playing() != name; ++frame)
                headless->frame(kFrameSeconds);
            return playing();
        };
        standAt(openGround);
        EXPECT_EQ(playsWithin("idle"), "idle") << "standing";
        key(KeyRight, true);
        EXPECT_EQ(playsWithin("run"), "run") << "running";
        key(KeyRight, false);
        settle();
        jump();
        EXPECT_EQ(playsWithin("tarvel_jump"), "tarvel_jump") << "rising";
        settle();
        // Dropped from high over the ground, it falls long enough to be seen falling.
        hero->setPosition(fw::Vec2(openGround, 700.0f));
        EXPECT_EQ(playsWithin("tarvel_land"), "tarvel_land") << "falling";
        settle();
        EXPECT_EQ(playsWithin("idle"), "idle") << "standing again";
    }
}

TEST_F(SampleLevelsHeroMovesTest, A3sStairClimbsByJumpsToATopFromWhichADropLandsHard)
{
    ASSERT_TRUE(enter("A3"));
    fw::ParticleSystem* dust = hero->GetEffect(vyk_TVEffect::RunClouds);
    ASSERT_NE(dust, nullptr);
    const char* const steps[] = {"step1", "step2", "step3", "step4", "step5"};
    // The top of a step's body, and the middle of the step.
    const auto stepMiddle = [](const char* name) { return placeNamed(name)->baseNode->getPosition(); };
    const auto feet = [this] { return hero->getPosition().y - 40.0f; };

    // Each step is climbed as a player climbs it: from the end of the one below (the ground
    // west of the first step), a jump straight up, and once the feet are above the next step a
    // move over it.
    const auto walkUntil = [this](uint32_t code, auto reached) {
        key(code, true);
        for (int frame = 0; frame < 120 && !reached(); ++frame)
            headless->frame(kFrameSeconds);
        key(code, false);
        settle();
    };
    const float westOfTheFirst = stepMiddle(steps[0]).x - 120.0f;
    standAt(westOfTheFirst - 100.0f);
    walkUntil(KeyRight, [&] { return hero->getPosition().x >= westOfTheFirst; });
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(steps[step]);
        if (step > 0) {
            const float westEnd = stepMiddle(steps[step - 1]).x - 80.0f;
            walkUntil(KeyLeft, [&] { return hero->getPosition().x <= westEnd + 25.0f; });
        }
        jump();
        headless->frames(18, kFrameSeconds);
        const uint32_t toward = step == 0 ? KeyRight : KeyLeft;
        const float over = stepMiddle(steps[step]).x;
        walkUntil(toward, [&] { return std::fabs(hero->getPosition().x - over) < 40.0f; });
        // On a step 12 points thick, the feet stand 6 points over its middle.
        EXPECT_NEAR(feet(), stepMiddle(steps[step]).y + 6.0f, 3.0f) << "the hero stands on the step";
    }
    ASSERT_GT(feet(), 900.0f) << "the top is high over the grass";

    // A run west off the top: the hero falls to the grass faster than the landing threshold
    // and lands hard, with the dust and one of the landing's thumps.
    ASSERT_TRUE(dust->isEmissionsPaused()) << "no dust before the drop";
    fw::experimental::AudioEngine::takeSilentlyPlayed();
    float fastestFall = 0.0f;
    bool dustFlew = false;
    key(KeyLeft, true);
    for (int frame = 0; frame < 180 && !(feet() < 110.0f && body->getVelocity().y > -1.0f); ++frame) {
        headless->frame(kFrameSeconds);
        if (feet() < 950.0f) key(KeyLeft, false);
        fastestFall = std::max(fastestFall, -body->getVelocity().y);
        dustFlew = dustFlew || !dust->isEmissionsPaused();
    }
    key(KeyLeft, false);
    EXPECT_NEAR(feet(), 100.0f, 3.0f) << "the hero is down on the grass";
    EXPECT_GT(fastestFall, HeroLandingThreshold());
    std::vector<std::string> thumps;
    for (const auto& sound : fw::experimental::AudioEngine::takeSilentlyPlayed())
        if (sound.filePath.find("gg_boom_") != std::string::npos) thumps.push_back(sound.filePath);
    EXPECT_EQ(thumps.size(), 1u) << "one landing thump";
    EXPECT_TRUE(dustFlew) << "the landing dust flies";
}

} // namespace

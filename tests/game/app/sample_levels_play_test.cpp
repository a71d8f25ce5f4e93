// The sample levels played as a player plays them, without a window: a touch walks the hero
// along its way, its body's contacts take the money and the bombs lying there, the barrier in A1
// stops it until the crates beyond break, and the priced door at the end pays and opens the
// next scene (A1 -> A2 -> A3 -> start). A walk the barrier stops leaves the hero free: a new
// walk, the Right key and another touch all move it again, and a frame after a stalled second
// does not carry the running hero through the barrier. In every level the hero jumps again and
// again, and lands each time, every falling body comes to rest on the grass and what stands on
// the ground is drawn on the grass, neither floating nor sunk. A1's sentry sounds the alarm
// music for the hero only, not for the places around it, and A1's camera keeps to the way up to
// the exit door. The hero's run, jumps and landings by the keys are in
// sample_levels_hero_moves_test.cpp.
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "game/drawn_bottom.h"
#include "game/game_scene_fixture.h"
#include "game/hero/hero_controls.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"

namespace {

using gametest::GameSceneTest;

class SampleLevelsPlayTest : public GameSceneTest
{
protected:
    // Touches the scene once, anywhere: the level's own touch proc sends the hero on.
    static void touchTheScene()
    {
        const fw::Vec2 point(640.0f, 600.0f);
        vykcom_DispatchTouch(vykcom_GetCurrentScene(), point, point, 1, false);
    }

    // Runs frames (1/30 s) until another scene runs, for at most a minute; its name, or "".
    std::string playUntilTheSceneChanges()
    {
        vyk_Scene* running = vykcom_GetCurrentScene();
        for (int frame = 0; frame < 30 * 60 && vykcom_GetCurrentScene() == running; ++frame)
            headless->frame(1.0f / 30.0f);
        vyk_Scene* now = vykcom_GetCurrentScene();
        return now && now != running ? now->GetSceneName() : std::string();
    }

    // True once the hero's walk has ended, at its goal or where something stopped it.
    static bool walkEnded()
    {
        vyk_Character* hero = vykcom_GetCharacterAt(-1);
        return hero && !hero->GetDooList().IsBusy() && !hero->GetDooList().IsActionRunning();
    }

    // Runs frames (1/30 s) until done holds, for at most 30 s; done's answer.
    template <typename Done> bool playUntil(Done done)
    {
        for (int frame = 0; frame < 30 * 30 && !done(); ++frame)
            headless->frame(1.0f / 30.0f);
        return done();
    }

    // The top of the level's soil strip as drawn, in the world; 0 without one.
    static float grassTopOfTheLevel()
    {
        const vyk_ActivePlace* soil = placeNamed("soil");
        const fw::Node* strip = soil ? soil->sprite : nullptr;
        if (!strip || !strip->getParent()) return 0.0f;
        const fw::Rect box = strip->getBoundingBox();
        return strip->getParent()->convertToWorldSpace(fw::Vec2(box.getMinX(), box.getMaxY())).y;
    }

    // The lowest point, in the world, of what a place draws: its sprite or texture, or its own
    // or its character's skeleton; nullopt when it draws none of them.
    static std::optional<float> drawnBottom(const vyk_ActivePlace& place)
    {
        const fw::Node* picture = place.sprite ? place.sprite : place.texture;
        if (picture && picture->getParent()) {
            const fw::Rect box = picture->getBoundingBox();
            return picture->getParent()->convertToWorldSpace(fw::Vec2(box.getMinX(), box.getMinY())).y;
        }
        fw::Node* skeleton = place.armature;
        if (!skeleton && place.character && place.character->GetCurPoseArmature())
            skeleton = place.character->GetCurPoseArmature()->GetNode();
        return gametest::skeletonBottomInWorld(dynamic_cast<vyk_Armature*>(skeleton));
    }

    // A pickup the hero took: disabled, and out of sight.
    static bool taken(const char* name)
    {
        const vyk_ActivePlace* place = placeNamed(name);
        return place && place->IsDisabled() && place->baseNode && !place->baseNode->isVisible();
    }
};

TEST_F(SampleLevelsPlayTest, TheHeroWalksOverThePickupsThroughThePricedDoorsBackToStart)
{
    struct Level
    {
        const char* name;
        std::vector<const char*> pickups;
        bool barrier; // a barrier stops the walk until the crates behind it break
        int bombs;
        const char* next;
        int moneyLeft;
    };
    // Each coin is 15; each door costs 20.
    const Level levels[] = {
        {"A1", {"coin1", "coin2", "bombs", "firstaid"}, true, 3, "A2", 10},
        {"A2", {"coin", "bombs"}, false, 3 + 2, "A3", 5},
        {"A3", {"coinwest", "coineast"}, false, 3 + 2, "start", 15},
    };
    ASSERT_NE(load("A1"), nullptr);
    headless->frame();
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        ASSERT_EQ(vykcom_GetCurrentScene()->GetSceneName(), level.name);
        // The player looks around first: what falls in the level lands meanwhile, some of it
        // through a pickup, which must wait for the hero.
        headless->frames(90, 1.0f / 30.0f);
        touchTheScene();
        // Wait for the pickups before the door: the door's load forgets this scene's places.
        for (int frame = 0; frame < 30 * 30 && vykcom_GetCurrentScene()->GetSceneName() == level.name; ++frame) {
            bool allTaken = true;
            for (const char* pickup : level.pickups)
                allTaken = allTaken && taken(pickup);
            if (allTaken) break;
            headless->frame(1.0f / 30.0f);
        }
        for (const char* pickup : level.pickups)
            EXPECT_TRUE(taken(pickup)) << pickup << " is taken on the way";
        if (level.barrier) {
            ASSERT_TRUE(playUntil(walkEnded)) << "the barrier stops the walk";
            // A bomb1 hit (15) on the crates; the program tests throw it from the barrier.
            placeNamed("crate")->ChangeDurability(-15.0f);
            ASSERT_TRUE(playUntil([] { return !placeNamed("crate")->baseNode->isVisible(); }))
                << "one bomb's hit breaks the crates";
            EXPECT_FALSE(placeNamed("barrier")->baseNode->isVisible()) << "the barrier goes with them";
            touchTheScene();
        }
        EXPECT_EQ(g_GameStateShell->GetArtefactRecord().count, level.bombs);
        EXPECT_EQ(playUntilTheSceneChanges(), level.next) << "the door leads on";
        EXPECT_EQ(g_Money, level.moneyLeft);
        EXPECT_TRUE(g_GameStateShell->IsLevelOpened(level.name, 0));
        headless->frame();
    }
}

TEST_F(SampleLevelsPlayTest, AWalkTheBarrierStopsLeavesTheHeroFreeToWalkAndRun)
{
    ASSERT_NE(load("A1"), nullptr);
    headless->frames(90, 1.0f / 30.0f);
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    const auto heroX = [hero] { return hero->getPosition().x; };

    touchTheScene();
    ASSERT_TRUE(playUntil(walkEnded)) << "the barrier stops the walk";
    const float stoppedAt = heroX();
    ASSERT_LT(stoppedAt, placeNamed("barrier")->baseNode->getPosition().x) << "the hero stands before the barrier";

    // A new walk, as a touch on a path place starts it, takes the hero back to the start.
    hero->GoToPlace(placeNamed("path0"));
    EXPECT_TRUE(playUntil([&] { return walkEnded() && heroX() < stoppedAt - 300.0f; }))
        << "the hero walks back from " << stoppedAt << " and stands at " << heroX();

    // The Right key runs it toward the barrier again while it is held.
    const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
    constexpr uint32_t KeyRight = 0x2000000 | 27;
    const float before = heroX();
    ASSERT_TRUE(vykcom_ConkeyInput(keyboard, KeyRight, true, 1.0f));
    for (int frame = 0; frame < 10; ++frame) {
        headless->frame(1.0f / 30.0f);
        vykcom_ConkeyUpdate(0.1f);
    }
    vykcom_ConkeyInput(keyboard, KeyRight, false, 1.0f);
    EXPECT_GT(heroX(), before + 20.0f) << "the Right key runs the hero";

    // And a touch sends it on along the ways until the barrier stops it again.
    const float ranTo = heroX();
    touchTheScene();
    EXPECT_TRUE(playUntil([&] { return heroX() > ranTo + 100.0f; })) << "a touch walks the hero on from " << ranTo;
}

TEST_F(SampleLevelsPlayTest, AStalledFrameLeavesTheHeroRunningIntoA1sBarrierBeforeIt)
{
    // Right held runs the hero toward the barrier; twice the program stalls for a second, once
    // on the way and once with the hero pressed against the post. A stalled program's clock runs
    // on, so the hero's contacts have gone stale when the frame after the stall comes, and that
    // frame's time replays ten input ticks, each pushing the run on.
    ASSERT_NE(load("A1"), nullptr);
    headless->frames(90, 1.0f / 30.0f);
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    const float barrierX = placeNamed("barrier")->baseNode->getPosition().x;
    hero->setPosition(fw::Vec2(barrierX - 200.0f, 140.0f));
    hero->SetVelocity(fw::Vec2::ZERO);
    headless->frames(30, 1.0f / 30.0f);

    const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
    constexpr uint32_t KeyRight = 0x2000000 | 27;
    ASSERT_TRUE(vykcom_ConkeyInput(keyboard, KeyRight, true, 1.0f));
    const auto stall = [&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        headless->frame(1.0f);
    };
    headless->frames(15, 1.0f / 60.0f);
    ASSERT_LT(hero->getPosition().x, barrierX - 60.0f) << "the hero is still on its way";
    stall();
    EXPECT_LT(hero->getPosition().x, barrierX) << "the stall on the way";
    headless->frames(60, 1.0f / 60.0f);
    const float stoodAt = hero->getPosition().x;
    ASSERT_GT(stoodAt, barrierX - 50.0f) << "the hero runs up to the barrier";
    stall();
    headless->frames(60, 1.0f / 60.0f);
    vykcom_ConkeyInput(keyboard, KeyRight, false, 1.0f);
    EXPECT_LT(hero->getPosition().x, barrierX) << "the stall against the post, from " << stoodAt;
}

TEST_F(SampleLevelsPlayTest, TheSentrySoundsTheAlarmForTheHeroOnly)
{
    vyk_Scene* scene = load("A1");
    ASSERT_NE(scene, nullptr);
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    const auto alarmSounds = [scene] {
        return scene->IsPlayingTemporaryMusic() && scene->GetTemporaryMusicFile() == "sounds/music_alarm.mp3";
    };

    // Five seconds with the hero at its start: the sentry's radar passes over the places
    // around it and stays quiet.
    headless->frames(150, 1.0f / 30.0f);
    EXPECT_FALSE(alarmSounds()) << "the alarm sounded for something other than the hero";

    // The hero beside the sentry sets the alarm off within its radar's second.
    const fw::Vec2 sentry = placeNamed("sentry")->baseNode->getPosition();
    hero->setPosition(fw::Vec2(sentry.x - 100.0f, sentry.y + 40.0f));
    hero->SetVelocity(fw::Vec2::ZERO);
    ASSERT_TRUE(playUntil(alarmSounds)) << "the sentry saw the hero";

    // While the sentry keeps seeing the hero, the alarm goes on: each sighting asks for it
    // again, and the track is not started over.
    const auto alarmTrack = [scene] { return scene->GetMusicId(); };
    ASSERT_TRUE(playUntil([&] { return alarmTrack() != fw::experimental::AudioEngine::INVALID_AUDIO_ID; }));
    const int track = alarmTrack();
    for (int second = 0; second < 4; ++second) {
        SCOPED_TRACE(second);
        hero->setPosition(fw::Vec2(sentry.x - 100.0f, sentry.y + 40.0f));
        headless->frames(30, 1.0f / 30.0f);
        EXPECT_TRUE(alarmSounds());
        EXPECT_EQ(alarmTrack(), track);
    }
}

TEST_F(SampleLevelsPlayTest, A1sCameraKeepsToTheWayUpToTheExitDoor)
{
    vyk_Scene* scene = load("A1");
    ASSERT_NE(scene, nullptr);
    const vyk_ActivePlace* door = placeNamed("exit");
    ASSERT_TRUE(door && door->baseNode);
    const float doorRight = door->baseNode->getPosition().x + door->touchSize.width * 0.5f;
    float farthest = 0.0f;
    const auto watch = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            headless->frame(1.0f / 30.0f);
            farthest = std::max(farthest, scene->GetViewRect().getMaxX());
        }
    };
    // The opening and the overlook's three seconds from the fifth on.
    watch(30 * 10);
    EXPECT_LE(farthest, doorRight + 200.0f) << "the overlook shows the way, not what lies past the door";
    // The hero just short of the door: the view follows it there and shows the door whole,
    // with hardly anything past it.
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    hero->setPosition(fw::Vec2(doorRight - 90.0f, hero->getPosition().y));
    hero->SetVelocity(fw::Vec2::ZERO);
    watch(30 * 3);
    EXPECT_GE(farthest, doorRight) << "the door is in view";
    EXPECT_LE(farthest, doorRight + 200.0f) << "the view goes on past the door";
}

TEST_F(SampleLevelsPlayTest, InEveryLevelTheUpKeyLiftsTheHeroFiveTimesInARowAndItLandsWhereItStood)
{
    // Each landing ends the stay in the air, so every jump lifts the hero as high as the first.
    const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
    constexpr uint32_t KeyUp = 0x2000000 | 28;
    constexpr int Jumps = 5;
    for (const char* level : {"A1", "A2", "A3"}) {
        SCOPED_TRACE(level);
        ASSERT_NE(load(level), nullptr);
        headless->frames(90, 1.0f / 30.0f);
        vyk_Character* hero = vykcom_GetCharacterAt(-1);
        ASSERT_NE(hero, nullptr);
        const float standing = hero->getPosition().y;

        for (int jump = 1; jump <= Jumps; ++jump) {
            SCOPED_TRACE(jump);
            // The key spaces its presses by the render clock, which frames that draw nothing
            // leave standing: the last let-go must not refuse this press.
            vykcom_ConkeyResetValue(MoveUpAction);
            ASSERT_TRUE(vykcom_ConkeyInput(keyboard, KeyUp, true, 1.0f));
            headless->frame(1.0f / 30.0f);
            vykcom_ConkeyInput(keyboard, KeyUp, false, 1.0f);
            float highest = standing;
            const auto landed = [&] {
                return highest > standing + 30.0f && std::fabs(hero->getPosition().y - standing) < 2.0f &&
                       std::fabs(hero->GetPhysicsVelocity().y) < 1.0f;
            };
            for (int frame = 0; frame < 30 * 10 && !landed(); ++frame) {
                headless->frame(1.0f / 30.0f);
                vykcom_ConkeyUpdate(1.0f / 30.0f);
                highest = std::max(highest, hero->getPosition().y);
            }
            EXPECT_GT(highest, standing + 30.0f) << "the hero rose";
            EXPECT_NEAR(hero->getPosition().y, standing, 2.0f) << "and came down again";
        }
    }
}

TEST_F(SampleLevelsPlayTest, EveryBodyOfALevelRestsOrStandsOnTheGrassNotInsideTheDirt)
{
    for (const char* level : {"A1", "A2", "A3"}) {
        SCOPED_TRACE(level);
        ASSERT_NE(load(level), nullptr);
        headless->frames(150, 1.0f / 30.0f);
        const float grassTop = grassTopOfTheLevel();
        ASSERT_GT(grassTop, 50.0f) << "the soil is drawn";
        const auto expectOnTheGrass = [grassTop](const fw::PhysicsBody* body, const char* name) {
            for (const fw::PhysicsShape* shape : body->getShapes())
                for (cpShape* piece : shape->getChipmunkShapes())
                    EXPECT_GE(cpShapeGetBB(piece).b, grassTop - 3.0f) << name << " sinks into the dirt";
        };
        vyk_Character* hero = vykcom_GetCharacterAt(-1);
        ASSERT_TRUE(hero && hero->getPhysicsBody());
        expectOnTheGrass(hero->getPhysicsBody(), "hero");
        for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index) {
            const vyk_ActivePlace* place = vykcom_GetActivePlace(index);
            const fw::Node* node = place ? place->GetBodyNode() : nullptr;
            const fw::PhysicsBody* body = node ? node->getPhysicsBody() : nullptr;
            if (!body || !node->isVisible()) continue;
            // What falls, and what is drawn where it stands: the level's unseen ground and
            // walls lie below the grass.
            const bool falls = body->isDynamic() && body->isGravityEnabled();
            const bool drawn = place->sprite || place->texture || place->armature || place->character;
            if (falls || drawn) expectOnTheGrass(body, place->name);
        }
    }
}

TEST_F(SampleLevelsPlayTest, WhatStandsOnTheGroundIsDrawnStandingOnTheGrass)
{
    // The places of each level that stand on the ground: posts, doors, figures and banners.
    const std::pair<const char*, std::vector<const char*>> levels[] = {
        {"A1", {"torch", "barrier", "exit", "sentry", "target", "spikes"}},
        {"A2", {"exit", "post", "spikes", "respawn"}},
        {"A3", {"post", "keeper", "polewest", "poleeast", "banner", "exit"}},
    };
    for (const auto& [level, standing] : levels) {
        SCOPED_TRACE(level);
        ASSERT_NE(load(level), nullptr);
        headless->frames(30, 1.0f / 30.0f);
        const float grassTop = grassTopOfTheLevel();
        ASSERT_GT(grassTop, 50.0f) << "the soil is drawn";
        for (const char* name : standing) {
            const vyk_ActivePlace* place = placeNamed(name);
            ASSERT_NE(place, nullptr) << name;
            const std::optional<float> bottom = drawnBottom(*place);
            ASSERT_TRUE(bottom.has_value()) << name << " draws nothing";
            EXPECT_NEAR(*bottom, grassTop, 4.0f) << name << " floats over the grass or sinks into it";
        }
    }
}

} // namespace

// The sample levels played by a seeded random script on their real physics world, as a player
// who runs, jumps, drops, throws bombs and taps the screen at random would: no hero ever gets
// past a level's exit door without the door taking it, so the only way on is through the door
// (in A1 only once the bombs have broken the crates behind the barrier). The hero always has
// the door's price, so a door it reaches takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"
#include "game/game_scene_fixture.h"
#include "game/hero/hero_controls.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

using gametest::GameSceneTest;

constexpr uint32_t KeyFire = vykConkey_KeyboardBit | 12; // LEFT_SHIFT
constexpr uint32_t KeyDown = vykConkey_KeyboardBit | 29;
constexpr float PlayFrame = 1.0f / 30.0f;
// Half the width of the hero's body.
constexpr float HeroHalfWidth = 20.0f;

// Half the width of the place's box body, as its node's scale stretches it.
float halfWidthOf(const fw::Node* node)
{
    float half = 0.0f;
    if (const fw::PhysicsBody* body = node->getPhysicsBody())
        for (const fw::PhysicsShape* shape : body->getShapes())
            if (const auto* box = dynamic_cast<const fw::PhysicsShapeBox*>(shape))
                half = std::max(half, box->getSize().width / 2.0f);
    return half * std::fabs(node->getScaleX());
}

class SampleLevelsRandomPlayTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        previousSink = fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }

    void TearDown() override
    {
        releaseKeys();
        fw::setLogSink(previousSink);
        GameSceneTest::TearDown();
    }

    void key(uint32_t code, bool down) { vykcom_ConkeyInput(keyboard, code, down, 1.0f); }

    void releaseKeys()
    {
        for (uint32_t code : {KeyFire, KeyLeft, KeyRight, KeyUp, KeyDown})
            key(code, false);
    }

    // One frame of play; false once the hero stood past the level's door without the door
    // taking it (the breach is then described in `breach`). A door that takes the hero stops
    // its controls while it walks the hero in, and then leaves the level.
    bool frame()
    {
        headless->frame(PlayFrame);
        vykcom_ConkeyUpdate(PlayFrame);
        played += PlayFrame;
        vyk_Scene* scene = vykcom_GetCurrentScene();
        vyk_Character* hero = vykcom_GetCharacterAt(-1);
        vyk_ActivePlace* door = placeNamed("exit");
        if (!scene || !hero || !door || !door->baseNode) return true;
        const float heroLeft = hero->getPosition().x - HeroHalfWidth;
        const float doorRight = door->baseNode->getPosition().x + halfWidthOf(door->baseNode);
        if (heroLeft <= doorRight || !hero->IsPlaceEnabled()) return true;
        breach = scene->GetSceneName() + ", " + std::to_string(played) + " s in: the hero stands at (" + std::to_string(hero->getPosition().x) + ", " +
                 std::to_string(hero->getPosition().y) + "), past the door at " +
                 std::to_string(door->baseNode->getPosition().x);
        return false;
    }

    // Plays frames for the seconds given; false on a breach.
    bool play(float seconds)
    {
        for (float elapsed = 0.0f; elapsed < seconds; elapsed += PlayFrame)
            if (!frame()) return false;
        return true;
    }

    // Whether the level's door took the hero: the game left the level for the next one.
    bool leftThroughTheDoor(const std::string& level) const
    {
        const std::string leaving = "Tarvel: hook beforecene " + level + " -> ";
        for (const std::string& line : lines)
            if (line.rfind(leaving, 0) == 0 && line.find(level + ".rlub") == std::string::npos) return true;
        return false;
    }

    // One random action of the script, held for a random time.
    bool randomAction(std::mt19937& random)
    {
        std::uniform_real_distribution<float> seconds(0.1f, 2.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
        case 1:
        case 2: { // run right, now and then jumping on the way
            key(KeyRight, true);
            const bool jump = unit(random) < 0.5f;
            if (!play(seconds(random) * 0.5f)) return false;
            if (jump) {
                vykcom_ConkeyResetValue(MoveUpAction);
                key(KeyUp, true);
            }
            const bool ok = play(seconds(random));
            key(KeyUp, false);
            key(KeyRight, false);
            return ok;
        }
        case 3: { // run left
            key(KeyLeft, true);
            const bool ok = play(seconds(random) * 0.5f);
            key(KeyLeft, false);
            return ok;
        }
        case 4:
        case 5: { // jump, held for a while
            vykcom_ConkeyResetValue(MoveUpAction);
            key(KeyUp, true);
            const bool ok = play(seconds(random) * 0.5f);
            key(KeyUp, false);
            return ok && play(seconds(random));
        }
        case 6: { // down, to drop through a thin platform
            key(KeyDown, true);
            const bool ok = play(seconds(random) * 0.3f);
            key(KeyDown, false);
            return ok;
        }
        case 7: { // throw a bomb
            key(KeyFire, true);
            const bool ok = play(PlayFrame);
            key(KeyFire, false);
            return ok && play(seconds(random));
        }
        case 8: { // tap the screen anywhere
            const fw::Vec2 point(unit(random) * 1280.0f, unit(random) * 800.0f);
            vykcom_DispatchTouch(vykcom_GetCurrentScene(), point, point, 1, false);
            return play(seconds(random));
        }
        default:
            return play(seconds(random) * 0.5f);
        }
    }

    const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
    std::vector<std::string> lines;
    std::string breach;
    float played = 0.0f; // seconds of frames played

private:
    fw::LogSink previousSink;
};

TEST_F(SampleLevelsRandomPlayTest, NoHeroGetsPastAnExitDoorWithoutTheDoorTakingIt)
{
    constexpr float SecondsPerLevel = 90.0f;
    int doorsTaken = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        for (const char* level : {"A1", "A2", "A3"}) {
            SCOPED_TRACE(std::string(level) + ", seed " + std::to_string(seed));
            lines.clear();
            ASSERT_NE(load(level), nullptr);
            g_Money = 1000;
            g_GameStateShell->GetArtefactRecord().count = 20;
            played = 0.0f;
            const auto stillInTheLevel = [&] {
                vyk_Scene* scene = vykcom_GetCurrentScene();
                return scene && scene->GetSceneName() == level;
            };
            while (played < SecondsPerLevel && stillInTheLevel())
                ASSERT_TRUE(randomAction(random)) << breach;
            releaseKeys();
            if (leftThroughTheDoor(level)) ++doorsTaken;
        }
    }
    EXPECT_GT(doorsTaken, 0) << "the script reached a door now and then";
}

} // namespace

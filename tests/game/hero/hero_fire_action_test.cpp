// The fire key on the hero of level A1 (which carries "black_gun") through the game's key table:
// a throw of the left chest's current bomb is paid with its own kind's price and only when it
// is made; too few artefacts misfire; a key held through the shot pause pays exactly the throws
// made; an open chest is closed instead, and a key held on lets it close before it throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/audio/audio_engine.h"
#include "framework/physics/physics_body.h"
#include "game/game_scene_fixture.h"
#include "game/hero/tv_character.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

constexpr uint32_t FireKey = vykConkey_KeyboardBit | 12; // LEFT_SHIFT

double g_shotClock = 100.0;
double shotClock() { return g_shotClock; }

class FireActionTest : public gametest::LevelA1Test
{
protected:
    void SetUp() override
    {
        LevelA1Test::SetUp();
        if (HasFatalFailure()) return;
        previousClock = vyk_Weapon::SetClock(shotClock);
        g_shotClock = 100.0;
        takeLevel(vykcom_GetCurrentScene());
    }

    // The hero, its gun and the left chest of the level loaded.
    void takeLevel(vyk_Scene* level)
    {
        ASSERT_NE(level, nullptr);
        hero = vykcom_GetCharacterAt(-1);
        ASSERT_NE(hero, nullptr);
        chest = GetDisplayLeftChest();
        ASSERT_NE(chest, nullptr);
        const vyk_WeaponRecord* record = hero->FindWeapon(0, "black_gun");
        ASSERT_TRUE(record && record->weapon) << "the hero carries black_gun";
        gun = dynamic_cast<vyk_Weapon*>(record->weapon);
        ASSERT_NE(gun, nullptr);
        fw::experimental::AudioEngine::takeSilentlyPlayed();
    }

    void TearDown() override
    {
        vyk_Weapon::SetClock(previousClock);
        LevelA1Test::TearDown();
    }

    // The left chest's item of that bomb becomes current; the gun's own kind is the cheapest.
    void choose(const char* kind)
    {
        chest->SetCurrentItem("black_gun", kind);
        ASSERT_STREQ(chest->Items()[static_cast<std::size_t>(chest->GetCurrentIndex())].kind.c_str(), kind);
        gun->SetCurrentKind(0);
    }

    int& bombs() { return shell->GetArtefactRecord().count; }
    std::size_t thrown() const { return gun->GetBullets().size(); }

    // Whether "misfire.mp3" was played since the last look.
    static bool misfired()
    {
        bool found = false;
        for (const auto& sound : fw::experimental::AudioEngine::takeSilentlyPlayed())
            found = found || sound.filePath.find("misfire.mp3") != std::string::npos;
        return found;
    }

    tvLeftChest* chest = nullptr;
    vyk_Weapon* gun = nullptr;
    std::function<double()> previousClock;
};

TEST_F(FireActionTest, AThrowIsPaidByItsOwnKindAndRefusedWithTooFewBombs)
{
    struct Case
    {
        const char* kind;
        int bombsBefore;
        bool fires;
        std::size_t bullets;
        int bombsAfter;
    };
    const Case cases[] = {
        {"bomb1", 3, true, 1, 2},  // one bomb, price 1
        {"bomb1", 1, true, 1, 0},  // the last bomb
        {"bomb7", 5, true, 5, 0},  // five small bombs at 1 each
        {"bomb7", 4, false, 0, 4}, // one short of five
        {"bomb8", 3, false, 0, 3}, // priced 5 by its own kind, not by the gun's kind before (1)
        {"bomb8", 5, true, 1, 0},
        {"bomb1", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.bombsBefore));
        choose(c.kind);
        bombs() = c.bombsBefore;
        hero->GetPlace()->StopSound(); // a sound still playing is only rewound
        const std::size_t before = thrown();
        g_shotClock += 10.0; // past every kind's shot pause
        EXPECT_EQ(vykcom_ConkeyInput(KeyboardDevice, FireKey, true, 1.0f), c.fires);
        EXPECT_EQ(thrown() - before, c.bullets);
        EXPECT_EQ(bombs(), c.bombsAfter);
        EXPECT_EQ(misfired(), !c.fires);
        EXPECT_TRUE(gun->IsActive()) << "the item's weapon is the active one";
        EXPECT_STREQ(gun->GetBulletKind(vyk_CharacterWeapon::CurrentKind)->bulletName.c_str(), c.kind);
        EXPECT_TRUE(vykcom_ConkeyInput(KeyboardDevice, FireKey, false, 1.0f));
        headless->frame(); // a key let go is not pressed again within the same instant
    }

    // Without a current item the key misfires.
    chest->SetCurrentIndex(-1);
    hero->GetPlace()->StopSound();
    bombs() = 9;
    g_shotClock += 10.0;
    EXPECT_FALSE(vykcom_ConkeyInput(KeyboardDevice, FireKey, true, 1.0f));
    EXPECT_TRUE(misfired());
    EXPECT_EQ(bombs(), 9);
}

TEST_F(FireActionTest, AKeyHeldThroughTheShotPausePaysExactlyTheThrowsMade)
{
    choose("bomb1"); // a shot pause of 0.5 s
    bombs() = 10;
    ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, FireKey, true, 1.0f));
    // Twelve socket ticks of 0.125 s: throws at 0, 0.5, 1.0 and 1.5 s; the other ticks are held
    // back by the pause.
    for (int tick = 0; tick < 12; ++tick) {
        g_shotClock += 0.125;
        vykcom_ConkeyUpdate(0.125f);
    }
    EXPECT_EQ(thrown(), 4u);
    EXPECT_EQ(bombs(), 10 - 4);
    EXPECT_FALSE(misfired()) << "a throw held back by the pause is no misfire";
    EXPECT_TRUE(vykcom_ConkeyInput(KeyboardDevice, FireKey, false, 1.0f));
}

TEST_F(FireActionTest, FireClosesAnOpenChestInsteadOfThrowingAlsoWhileHeld)
{
    choose("bomb1");
    bombs() = 3;
    chest->Items()[0].count = 1;
    chest->Open();
    headless->frames(20);
    ASSERT_TRUE(chest->IsOpen());
    EXPECT_FALSE(vykcom_ConkeyInput(KeyboardDevice, FireKey, true, 1.0f));
    EXPECT_EQ(thrown(), 0u);
    EXPECT_EQ(bombs(), 3);

    // The key stays held: its repeats find the chest closing and leave the slide to run out,
    // with no second close sound; once the chest is home they throw.
    fw::experimental::AudioEngine::takeSilentlyPlayed();
    headless->frames(30);
    EXPECT_FALSE(chest->IsOpen());
    std::size_t chestSounds = 0;
    for (const auto& sound : fw::experimental::AudioEngine::takeSilentlyPlayed())
        chestSounds += sound.filePath.find("btn.mp3") != std::string::npos ? 1 : 0;
    EXPECT_EQ(chestSounds, 0u);
    EXPECT_GE(thrown(), 1u);
    EXPECT_EQ(bombs(), 3 - static_cast<int>(thrown()));
}

TEST_F(FireActionTest, OneBombThrownFromTheBarrierBreaksTheCratesAndTheBarrier)
{
    // The hero takes the bombs box, then stands against the barrier (x 980) or a little short
    // of it: one bomb of 15 lobbed over the barrier breaks the crates' 10, and the crates and
    // the barrier hide, so the way is free.
    for (float x : {980.0f, 960.0f}) {
        SCOPED_TRACE(x);
        if (x != 980.0f) {
            ASSERT_NO_FATAL_FAILURE(takeLevel(load("A1"))); // a fresh level for each place
        }
        vyk_ActivePlace* crate = placeNamed("crate");
        vyk_ActivePlace* barrier = placeNamed("barrier");
        vyk_ActivePlace* door = placeNamed("exit");
        ASSERT_TRUE(crate && barrier && door);
        choose("bomb1");
        bombs() = 0;
        hero->setPosition(fw::Vec2(520.0f, 140.0f));
        headless->frames(10);
        ASSERT_EQ(bombs(), 3) << "the box gives three bombs";
        hero->setPosition(fw::Vec2(x, 140.0f));
        headless->frames(60);
        const fw::Vec2 doorStands = door->baseNode->getPosition();
        g_shotClock += 10.0;
        ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, FireKey, true, 1.0f));
        vykcom_ConkeyInput(KeyboardDevice, FireKey, false, 1.0f);
        headless->frames(60);
        EXPECT_EQ(bombs(), 2);
        EXPECT_LE(crate->durability, 0.0f);
        EXPECT_FALSE(crate->baseNode->isVisible()) << "broken crates are hidden";
        EXPECT_FALSE(barrier->baseNode->isVisible()) << "the barrier goes with them";
        // The blast leaves the door, fixed in place, where it stands.
        EXPECT_NEAR(door->baseNode->getPosition().x, doorStands.x, 0.5f);
        EXPECT_NEAR(door->baseNode->getPosition().y, doorStands.y, 0.5f);
    }
}

TEST_F(FireActionTest, AHeldKeyLetsThePendingShotAnimationOfTheActiveWeaponFire)
{
    // A weapon that fires at the end of its shot animation: the key's repeats find it active
    // already and leave its pending shot alone, so a bolt comes while the key is held.
    ASSERT_NE(hero->AddWeapon(0, "weapons/launcher", false, nullptr), nullptr);
    auto* launcher = dynamic_cast<vyk_Weapon*>(hero->FindWeapon(0, "launcher")->weapon);
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(chest->AddItem("launcher", "bolt", "chest/bomb1.png", [](tvChest&, int) { return true; }, 1));
    chest->SetCurrentItem("launcher", "bolt");
    bombs() = 100;
    ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, FireKey, true, 1.0f));
    ASSERT_NE(launcher->getActionByTag(vyk_Weapon::ShotWaitTag), nullptr) << "the shot animation runs";
    bool fired = false;
    for (int tick = 0; tick < 20 && !fired; ++tick) {
        vykcom_ConkeyUpdate(0.1f);
        headless->frames(6);
        fired = !launcher->GetBullets().empty();
    }
    EXPECT_TRUE(fired);
    vykcom_ConkeyInput(KeyboardDevice, FireKey, false, 1.0f);
}

} // namespace

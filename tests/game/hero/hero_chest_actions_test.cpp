// The chest keys on level A1 through the game's key table: the select keys open a closed chest
// and then step it forward (the left one also gives the hero's gun the chosen bomb); the use
// key applies the right chest's current item with the sound of its answer, and closes the
// chest when it is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/audio/audio_engine.h"
#include "game/game_scene_fixture.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "game/state/game_values.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

constexpr uint32_t UseKey = vykConkey_KeyboardBit | 13;         // RIGHT_SHIFT
constexpr uint32_t LeftSelectKey = vykConkey_KeyboardBit | 14;  // LEFT_CTRL
constexpr uint32_t RightSelectKey = vykConkey_KeyboardBit | 15; // RIGHT_CTRL

class ChestActionsTest : public gametest::LevelA1Test
{
protected:
    void SetUp() override
    {
        LevelA1Test::SetUp();
        if (HasFatalFailure()) return;
        left = GetDisplayLeftChest();
        right = GetDisplayRightChest();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        fw::experimental::AudioEngine::takeSilentlyPlayed();
    }

    // A press and its release, then the chests' slides run out; the press's answer.
    bool press(uint32_t code)
    {
        const bool consumed = vykcom_ConkeyInput(KeyboardDevice, code, true, 1.0f);
        vykcom_ConkeyInput(KeyboardDevice, code, false, 1.0f);
        headless->frames(20);
        return consumed;
    }

    static std::string currentKind(tvChest* chest)
    {
        const int current = chest->GetCurrentIndex();
        return current < 0 ? std::string("(none)") : chest->Items()[static_cast<std::size_t>(current)].kind;
    }

    static std::string currentName(tvChest* chest)
    {
        const int current = chest->GetCurrentIndex();
        return current < 0 ? std::string("(none)") : chest->Items()[static_cast<std::size_t>(current)].name;
    }

    // The sound files played since the last look, by their file names.
    static std::vector<std::string> sounds()
    {
        std::vector<std::string> names;
        for (const auto& sound : fw::experimental::AudioEngine::takeSilentlyPlayed())
            names.push_back(sound.filePath.substr(sound.filePath.find_last_of('/') + 1));
        return names;
    }

    static bool played(const std::vector<std::string>& names, const char* file)
    {
        return std::find(names.begin(), names.end(), file) != names.end();
    }

    tvLeftChest* left = nullptr;
    tvRightChest* right = nullptr;
};

TEST_F(ChestActionsTest, SelectKeysOpenThenStepForwardAndTheGunTakesTheChosenBomb)
{
    // Counted: bomb1, bomb5, bomb8; bomb3 and bomb7 are empty and skipped.
    const int counts[] = {1, 0, 2, 0, 1};
    for (int i = 0; i < 5; ++i) left->Items()[static_cast<std::size_t>(i)].count = counts[i];
    left->SelectWeaponItem(hero, "black_gun", "bomb1");
    auto* gun = dynamic_cast<vyk_Weapon*>(hero->FindWeapon(0, "black_gun")->weapon);
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->IsActive());

    ASSERT_FALSE(left->IsOpen());
    EXPECT_TRUE(press(LeftSelectKey));
    EXPECT_TRUE(left->IsOpen()) << "the first press opens the chest";
    EXPECT_EQ(currentKind(left), "bomb1");
    for (const char* expected : {"bomb5", "bomb8", "bomb1", "bomb5"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(press(LeftSelectKey));
        EXPECT_EQ(currentKind(left), expected);
        EXPECT_STREQ(gun->GetBulletKind(vyk_CharacterWeapon::CurrentKind)->bulletName.c_str(), expected);
        EXPECT_TRUE(left->IsOpen());
    }

    right->Items()[0].count = 1; // firstaid30
    right->Items()[2].count = 3; // shield
    right->SetCurrentIndex(-1);
    EXPECT_TRUE(press(RightSelectKey));
    EXPECT_TRUE(right->IsOpen());
    EXPECT_EQ(currentName(right), "(none)");
    for (const char* expected : {"firstaid30", "shield", "firstaid30"}) {
        EXPECT_TRUE(press(RightSelectKey));
        EXPECT_EQ(currentName(right), expected);
    }
}

TEST_F(ChestActionsTest, EveryTapOfOneSlowFrameStepsTheOpenChest)
{
    // A slow frame delivers two taps of the select key together, under one render-clock time:
    // each steps the open chest.
    const int counts[] = {1, 0, 2, 0, 1}; // bomb1, bomb5, bomb8 counted
    for (int i = 0; i < 5; ++i) left->Items()[static_cast<std::size_t>(i)].count = counts[i];
    left->SelectWeaponItem(hero, "black_gun", "bomb1");
    ASSERT_TRUE(press(LeftSelectKey));
    ASSERT_TRUE(left->IsOpen());
    for (int tap = 0; tap < 2; ++tap) {
        vykcom_ConkeyInput(KeyboardDevice, LeftSelectKey, true, 1.0f);
        vykcom_ConkeyInput(KeyboardDevice, LeftSelectKey, false, 1.0f);
    }
    EXPECT_EQ(currentKind(left), "bomb8");
}

TEST_F(ChestActionsTest, UseAppliesTheCurrentItemWithTheSoundOfItsAnswer)
{
    right->Items()[0].count = 1; // firstaid30
    right->Items()[1].count = 2; // firstaid50
    right->Items()[2].count = 1; // shield
    g_Energy = 10.0f;

    struct Step
    {
        const char* item; // made current before the press; null: none
        float health;     // set before the press
        const char* sound;
        float healthAfter;
        int countAfter;
        const char* currentAfter;
    };
    const Step steps[] = {
        {"firstaid30", 50.0f, "chest.mp3", 80.0f, 0, "(none)"},       // the last kit: no current item
        {nullptr, 50.0f, nullptr, 50.0f, 0, "(none)"},                // nothing to use
        {"firstaid50", 100.0f, "no.mp3", 100.0f, 2, "firstaid50"},    // full health refuses it
        {"firstaid50", 70.0f, "chest.mp3", 100.0f, 1, "firstaid50"},  // heals up to the capacity
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item ? s.item : "none");
        if (s.item)
            right->SetCurrentItem(s.item, "");
        else
            right->SetCurrentIndex(-1);
        const int used = right->GetCurrentIndex();
        hero->Life().health = s.health;
        EXPECT_TRUE(press(UseKey));
        const std::vector<std::string> names = sounds();
        if (s.sound) {
            EXPECT_TRUE(played(names, s.sound));
            EXPECT_EQ(right->Items()[static_cast<std::size_t>(used)].count, s.countAfter);
        } else {
            EXPECT_FALSE(played(names, "chest.mp3") || played(names, "no.mp3"));
        }
        // The hero's recovery may add its point while the press's frames run.
        EXPECT_NEAR(hero->Life().health, s.healthAfter, 1.01f);
        EXPECT_EQ(currentName(right), s.currentAfter);
    }

    // The shield: one step of defence for 8 energy; with too little energy it is refused.
    right->SetCurrentItem("shield", "");
    EXPECT_TRUE(press(UseKey));
    std::vector<std::string> names = sounds();
    EXPECT_TRUE(played(names, "chest.mp3"));
    EXPECT_TRUE(played(names, "shield.mp3"));
    EXPECT_FLOAT_EQ(g_Energy, 2.0f);
    EXPECT_EQ(right->Items()[2].count, 0);
    right->Items()[2].count = 1;
    right->SetCurrentItem("shield", "");
    EXPECT_TRUE(press(UseKey));
    EXPECT_TRUE(played(sounds(), "no.mp3"));
    EXPECT_EQ(right->Items()[2].count, 1);
    EXPECT_FLOAT_EQ(g_Energy, 2.0f);
}

TEST_F(ChestActionsTest, UseClosesAnOpenRightChestInsteadOfUsingItsItem)
{
    right->Items()[0].count = 1;
    right->SetCurrentItem("firstaid30", "");
    hero->Life().health = 40.0f;
    ASSERT_TRUE(press(RightSelectKey));
    ASSERT_TRUE(right->IsOpen());
    EXPECT_FALSE(press(UseKey));
    EXPECT_FALSE(right->IsOpen());
    EXPECT_FLOAT_EQ(hero->Life().health, 40.0f);
    EXPECT_EQ(right->Items()[0].count, 1);
}

} // namespace

// A chest's items: stepping to the next item, choosing one by name, pictures that cannot be
// loaded, first aid and the shield used through the right chest, and the energy they cost
// (shown on the display that the level load built: the energy bar, the no-energy pulse).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log_capture.h"
#include "game/hero/hero_shield.h"
#include "game/hero/tv_character.h"
#include "game/state/game_values.h"
#include "game/ui/chest.h"
#include "game/ui/chest_consumables.h"
#include "game/ui/chest_creation.h"
#include "game/ui/chest_fixture.h"
#include "game/ui/hud_layer.h"
#include "game/ui/hud_refresh.h"

namespace {

using gametest::ChestSceneTest;

// Each test puts items in a chest, acts through the chest or the hero, then reads back the item
// counts, the current index and the hero's state. The energy tests also share the global g_Energy
// and the display's nodes, which outlast a single table case, so every case sets the energy itself
// and clears the previous warning. SetUp empties the record of played sounds and warnedOfEnergy
// empties it again at each look, so a warning is credited to the step just before the look.
class ChestItemsTest : public ChestSceneTest
{
protected:
    void SetUp() override
    {
        ChestSceneTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would run on a scene that was not built.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Hud().g_EnergyBarFrame) << "the level load built the display";
        // Drops the sounds started while the level loaded, so that the first warnedOfEnergy hears
        // only what the test caused.
        fw::experimental::AudioEngine::takeSilentlyPlayed();
    }

    // Whether the display warned of too little energy since the last look: the energy frame
    // swells and "noenergy.mp3" plays. The swell is ended, so the next warning can start.
    static bool warnedOfEnergy()
    {
        fw::Node* frame = Hud().g_EnergyBarFrame.get();
        // Read before the action is stopped, because afterwards the tag would no longer be found.
        const bool pulsing = frame->getActionByTag(kNotEnoughEnergyTag) != nullptr;
        frame->stopActionByTag(kNotEnoughEnergyTag);
        // Stopping an action leaves the node at whatever scale it had reached, so the scale is put
        // back by hand.
        frame->setScale(1.0f);
        bool sounded = false;
        for (const auto& sound : fw::experimental::AudioEngine::takeSilentlyPlayed())
            sounded = sounded || sound.filePath.find("noenergy.mp3") != std::string::npos;
        EXPECT_EQ(pulsing, sounded) << "the pulse and its sound go together";
        return pulsing;
    }
};

TEST_F(ChestItemsTest, NextItemStepsToTheNextCountedItemAndWraps)
{
    const struct
    {
        const char* name;
        std::vector<int> counts;
        // An index of -1 stands for no current item, both here and in next.
        int current;
        int next;
    } cases[] = {
        {"none counted keeps no item", {0, 0, 0}, -1, -1},
        {"none counted keeps the current one", {0, 0, 0}, 1, 1},
        {"without a current item the first counted", {0, 3, 0}, -1, 1},
        {"one counted item stays current", {0, 3, 0}, 1, 1},
        {"the next counted after the current", {2, 0, 4}, 0, 2},
        {"past the end back to the first counted", {2, 0, 4}, 2, 0},
        {"a current item counted down to 0 moves on", {2, 0, 4}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tvRightChest* chest = rightChestWith(c.counts);
        chest->SetCurrentIndex(c.current);
        // NextItem both returns the new index and stores it, so the two must agree. With counts
        // {2, 0, 4} and current 2, the search runs past the end and stops at 0; from current 1 it
        // goes on to 2.
        EXPECT_EQ(chest->NextItem(), c.next);
        EXPECT_EQ(chest->GetCurrentIndex(), c.next);
        chest->removeFromParent();
    }
    // A chest without any items has nothing to step through and must still answer -1.
    tvRightChest* empty = tvRightChest::create();
    EXPECT_EQ(empty->NextItem(), -1);
}

TEST_F(ChestItemsTest, ItemsAreFoundByTheirExactNameAndKind)
{
    tvLeftChest* chest = leftChestWith({1, 1, 1, 1, 1});
    // Both name and kind must match; the result is the item's index, here 2 for bomb5 and 3 for
    // bomb7 below.
    EXPECT_EQ(chest->FindItem("black_gun", "bomb5"), 2);
    EXPECT_EQ(chest->FindItem("Black_Gun", "bomb5"), -1) << "case matters";
    EXPECT_EQ(chest->FindItem("black_gun", ""), -1);
    chest->SetCurrentItem("black_gun", "bomb7");
    EXPECT_EQ(chest->GetCurrentIndex(), 3);
    fw::LogCapture log;
    chest->SetCurrentItem("black_gun", "BOMB1");
    EXPECT_EQ(chest->GetCurrentIndex(), 3) << "an unknown item leaves the current one";
    EXPECT_TRUE(log.contains("Can't set cureent chest item black_gun kind BOMB1"));
}

TEST_F(ChestItemsTest, AWeaponItemArmsTheHerosWeaponWithItsBulletKind)
{
    ASSERT_NE(hero->AddWeapon(0, "weapons/blaster", false, nullptr), nullptr);
    tvLeftChest* chest = tvLeftChest::create();
    layer->addChild(chest);
    // The item order differs on purpose from the weapon's kind order: bouncer is item 1 but kind
    // 2, so passing an index straight through would fail. The chest accepts laser although the
    // blaster has no such kind, which sets up the refusal below.
    for (const char* kind : {"pellet", "bouncer", "laser"})
        ASSERT_TRUE(chest->AddItem("blaster", kind, "chest/bomb1.png", nullptr, 1));
    // Gives -1 when the hero has no active weapon, so the comparison fails instead of a null
    // pointer being followed.
    const auto currentKind = [this] {
        const vyk_WeaponRecord* record = hero->GetActiveWeaponParams(0, nullptr);
        return record && record->weapon ? record->weapon->GetCurrentKind() : -1;
    };

    // Choosing the index and arming the weapon are separate steps here; SelectWeaponItem below
    // does both in one call.
    chest->SetCurrentIndex(1);
    chest->ApplyCurrentItem(hero);
    EXPECT_EQ(currentKind(), 2) << "bouncer is the blaster's third bullet kind";
    chest->SelectWeaponItem(hero, "blaster", "pellet");
    EXPECT_EQ(currentKind(), 0);
    EXPECT_EQ(chest->GetCurrentIndex(), 0);

    fw::LogCapture log;
    chest->SelectWeaponItem(hero, "blaster", "laser");
    EXPECT_TRUE(log.contains("Can't set cureent weapon bullet blaster by chest"));
    EXPECT_EQ(chest->GetCurrentIndex(), 0) << "a kind the weapon lacks leaves the current item";
    chest->SelectWeaponItem(hero, "launcher", "pellet");
    EXPECT_EQ(chest->GetCurrentIndex(), 0) << "a weapon the hero does not carry does nothing";
    // The capture spans both refusals: the one message comes from laser, and the launcher adds
    // none.
    EXPECT_EQ(log.count("Can't set"), 1u);
}

TEST_F(ChestItemsTest, AnItemWhosePictureCannotBeLoadedIsLeftOut)
{
    tvLeftChest* chest = tvLeftChest::create();
    layer->addChild(chest);
    fw::LogCapture log;
    EXPECT_TRUE(chest->AddItem("black_gun", "bomb1", "chest/bomb1.png", nullptr, 2));
    EXPECT_FALSE(chest->AddItem("black_gun", "bomb9", "chest/bomb9.png", nullptr, 2));
    // The item that failed leaves no gap, so this one gets index 1, and its count of -4 is stored
    // as 0.
    EXPECT_TRUE(chest->AddItem("black_gun", "bomb3", "chest/bomb3.png", nullptr, -4));
    EXPECT_TRUE(log.contains("Can't load chest black_gun bomb9 sprite chest/bomb9.png"));
    ASSERT_EQ(chest->GetItemTotal(), 2);
    ASSERT_EQ(chest->Items().size(), 2u);
    EXPECT_EQ(chest->Items()[1].kind, "bomb3");
    EXPECT_EQ(chest->Items()[1].count, 0) << "never below 0";
    EXPECT_FALSE(chest->UseItem(0)) << "no use callback";
    // Item 0 is the only one with a count above 0, so it is the one found.
    EXPECT_EQ(chest->NextItem(), 0);
    chest->Refresh();
    EXPECT_TRUE(chest->GetItem(0)->sprite->isVisible());
}

TEST_F(ChestItemsTest, FirstAidHealsTheHeroAndIsSpentOnlyWhenItHealed)
{
    tvRightChest* chest = rightChestWith({1, 2, 0});
    chest->SetCurrentIndex(0);
    vyk_CharacterLife& life = hero->Life();
    const auto use = [chest](int item, float amount) { return UseFirstAid(*chest, item, amount); };

    // Only 0.5 is missing, too little to count as healing, so the call is refused and the item
    // kept.
    life.health = life.capacity - 0.5f;
    EXPECT_FALSE(use(0, 30.0f)) << "within 1.0 of the capacity";
    EXPECT_EQ(chest->GetItemCount(0), 1);

    life.health = 40.0f;
    EXPECT_TRUE(use(0, 30.0f));
    EXPECT_FLOAT_EQ(life.health, 70.0f);
    EXPECT_EQ(chest->GetItemCount(0), 0);
    EXPECT_EQ(chest->GetCurrentIndex(), -1) << "the last one used up leaves no current item";

    // Using up item 0 reset the current index to -1, so item 1 has to be chosen anew.
    chest->SetCurrentIndex(1);
    // Health stands at 70 from the step before; 50 more would make 120, which is cut to the
    // capacity.
    EXPECT_TRUE(use(1, 50.0f));
    EXPECT_FLOAT_EQ(life.health, life.capacity) << "never above the capacity";
    EXPECT_EQ(chest->GetItemCount(1), 1);
    EXPECT_EQ(chest->GetCurrentIndex(), 1);
}

TEST_F(ChestItemsTest, SetHeroShieldPaysTheEnergyOrRefuses)
{
    vyk_TVCharacter* tvHero = vyk_TVCharacter::Of(hero);
    ASSERT_NE(tvHero, nullptr);
    const struct
    {
        const char* name;
        float energy;
        float level;
        float price;
        // With the check a level of 2.1 is refused and costs nothing; without it the same level is
        // accepted and 8 is paid.
        bool check;
        bool accepted;
        float energyAfter;
        bool warned;
    } cases[] = {
        {"bought", 20.0f, 0.2f, 8.0f, true, true, 12.0f, false},
        {"the last step to 2.0", 20.0f, 2.0f, 8.0f, true, true, 12.0f, false},
        {"beyond 2.0 refused silently", 20.0f, 2.1f, 8.0f, true, false, 20.0f, false},
        {"beyond 2.0 without the check", 20.0f, 2.1f, 8.0f, false, true, 12.0f, false},
        {"not enough energy", 7.0f, 0.2f, 8.0f, true, false, 7.0f, true},
        {"all the energy", 8.0f, 0.2f, 8.0f, true, true, 0.0f, false},
        {"free and unchecked never refuses", 0.0f, 9.0f, 0.0f, false, true, 0.0f, false},
        {"above 100 after paying falls to 100", 120.0f, 0.2f, 8.0f, true, true, 100.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written directly rather than through SetEnergy, so the start value does not depend on
        // what the previous case left.
        g_Energy = c.energy;
        EXPECT_EQ(SetHeroShield(tvHero, c.level, c.price, c.check), c.accepted);
        EXPECT_FLOAT_EQ(g_Energy, c.energyAfter);
        // Called for every case, also where no warning is expected, because the look itself clears
        // the pulse and the sounds for the next case.
        EXPECT_EQ(warnedOfEnergy(), c.warned);
        if (c.warned) {
            EXPECT_EQ(tvHero->GetLastAnimation(), "needenergy");
        }
    }
}

TEST_F(ChestItemsTest, SetEnergyNeverGoesBelowZeroAndRisesAbove100OnlyFromBelow)
{
    // The result is false only when the energy was already above 100 and the new value is too: 110
    // to 120 gives 100, while 90 to 110 is kept.
    const struct
    {
        float before;
        float value;
        bool result;
        float after;
    } cases[] = {
        {50.0f, -5.0f, true, 0.0f},      {50.0f, 70.0f, true, 70.0f},    {90.0f, 110.0f, true, 110.0f},
        {110.0f, 120.0f, false, 100.0f}, {100.0f, 100.0f, true, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.value);
        g_Energy = c.before;
        EXPECT_EQ(SetEnergy(c.value), c.result);
        EXPECT_FLOAT_EQ(g_Energy, c.after);
    }
}

TEST_F(ChestItemsTest, TheShieldItemSpendsEnergyAndOneShieldAndRefreshesTheEnergyBar)
{
    tvRightChest* chest = GetDisplayRightChest();
    ASSERT_NE(chest, nullptr) << "the level load built the display's chests";
    chest->Items()[2].count = 2;
    chest->SetCurrentIndex(2);
    const HudNodes& hud = Hud();
    vyk_TVCharacter* tvHero = vyk_TVCharacter::Of(hero);
    // The defence is compared with this starting value, so the test does not depend on what the
    // hero begins with.
    const float defence = tvHero->GetDefence();

    g_Energy = 20.0f;
    // Brings the bar to 20 first and then ends any blink, so the bar value and the blink found
    // after UseItem must come from the use itself.
    RefreshEnergyBar();
    hud.g_EnergyBarFrame->stopActionByTag(kEnergyBlinkTag);
    EXPECT_TRUE(chest->UseItem(2));
    // The shield costs 8, so 20 falls to 12, and the bar and its label must follow without another
    // refresh from the test.
    EXPECT_FLOAT_EQ(g_Energy, 12.0f);
    EXPECT_NEAR(tvHero->GetDefence(), defence + 0.2f, 1e-5f);
    EXPECT_EQ(chest->GetItemCount(2), 1);
    EXPECT_FLOAT_EQ(hud.g_EnergyBar->getPercent(), 12.0f) << "the energy bar shows the price paid";
    EXPECT_EQ(hud.g_EnergyLabel->getString(), "12");
    EXPECT_NE(hud.g_EnergyBarFrame->getActionByTag(kEnergyBlinkTag), nullptr);
    EXPECT_FALSE(warnedOfEnergy());

    // Below the price of 8, and set without a refresh: the bar still shows 12, so a refusal that
    // redrew it would be seen as 5.
    g_Energy = 5.0f;
    EXPECT_FALSE(chest->UseItem(2));
    EXPECT_EQ(chest->GetItemCount(2), 1) << "not spent";
    EXPECT_FLOAT_EQ(g_Energy, 5.0f);
    EXPECT_NEAR(tvHero->GetDefence(), defence + 0.2f, 1e-5f);
    EXPECT_TRUE(warnedOfEnergy());
    EXPECT_FLOAT_EQ(hud.g_EnergyBar->getPercent(), 12.0f) << "a refusal leaves the bar";
}

} // namespace

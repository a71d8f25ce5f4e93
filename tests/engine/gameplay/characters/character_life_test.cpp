// A character's life on the characters scene: the events of SetLife in order, splitting,
// healing and recovery, and the blink that protects a character after a lost life.
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/character_blinking.h"
#include "engine/gameplay/characters/character_support.h"

namespace {

using vyktest::CharacterSceneTest;
using Events = std::vector<std::string>;

// Runs the hero of the shared scene through tables of cases and compares what it did with what
// each row expects. A row's action changes the life, the probe procs record their calls, and the
// test reads back those events along with the count and health. Rows share one hero, so the loops
// put it into the row's start state by a forced SetLife before acting. Recovery and blinking
// depend on time and are stepped through headless frames. The blink test uses a character of its
// own, whose counters show how often an ending ran.
struct SetLifeCase
{
    const char* name;
    int startCount;
    float startHealth;
    std::function<void(vyk_Character&, vyk_ActivePlace&)> act;
    Events expected;
    int endCount;
    float endHealth;
};

TEST_F(CharacterSceneTest, SetLifeRunsItsProcsInOrder)
{
    // Builds a row's action from the new count, the new health and the change that led there, so
    // 10 with a change of -15 is passed as -5. The inner lambda captures by value because it runs
    // long after these parameters are gone.
    const auto hit = [](int count, float health, float delta, bool force = false) {
        return [=](vyk_Character& c, vyk_ActivePlace&) { c.SetLife(count, health, delta, force); };
    };
    // Health below zero with a spare life costs that life and refills the health: count 1 at -5
    // ends as count 0 at 100. With count 0 the same hit is death and ends at 0.
    const std::vector<SetLifeCase> cases = {
        {"lost life", 1, 10.0f, hit(1, -5.0f, -15.0f), {"health-@plain", "health-@heroa"}, 0, 100.0f},
        {"death: the durability wears, children's death procs first",
         0,
         10.0f,
         hit(0, -5.0f, -15.0f),
         {"worn@heroa", "health-@plain", "health-@heroa", "childdied0@plain", "died0@heroa", "died1@heroa"},
         0,
         0.0f},
        {"a hit on the dead only wears the place", 0, 0.0f, hit(0, -10.0f, -10.0f), {"worn@heroa"}, 0, 0.0f},
        {"invulnerable",
         1,
         10.0f,
         [](vyk_Character& c, vyk_ActivePlace&) {
             // Switched off again inside the action, since the rows after this one hit the same
             // hero.
             c.SetInvulnerable(1);
             c.SetLife(1, -5.0f, -15.0f, false);
             c.SetInvulnerable(0);
         },
         {},
         1,
         10.0f},
        {"disabled place refuses",
         1,
         10.0f,
         [](vyk_Character& c, vyk_ActivePlace& p) {
             p.flags |= vyk_ActivePlace::FlagDisabled;
             c.SetLife(1, 5.0f, -5.0f, false);
             p.flags &= ~vyk_ActivePlace::FlagDisabled;
         },
         {"disabled@heroa"},
         1,
         10.0f},
        {"disabled place with force",
         1,
         10.0f,
         [](vyk_Character& c, vyk_ActivePlace& p) {
             // The disabled proc runs here too, but force lets the change through: health goes
             // from 10 to 5, where the row before it stayed at 10.
             p.flags |= vyk_ActivePlace::FlagDisabled;
             c.SetLife(1, 5.0f, -5.0f, true);
             p.flags &= ~vyk_ActivePlace::FlagDisabled;
         },
         {"disabled@heroa", "health-@plain", "health-@heroa"},
         1,
         5.0f},
        {"same values fire nothing", 1, 10.0f, hit(1, 10.0f, -1.0f), {}, 1, 10.0f},
        {"reset ends dead with the events of a fall",
         2,
         50.0f,
         [](vyk_Character& c, vyk_ActivePlace&) { c.ResetLife(); },
         {"count-@plain", "count-@heroa", "childdied0@plain", "died0@heroa", "died1@heroa"},
         0,
         0.0f},
    };
    for (const SetLifeCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Force and a zero change bring back a hero the previous row left dead. The events this
        // fires are dropped by the clear below, which therefore has to come after it.
        hero->SetLife(test.startCount, test.startHealth, 0.0f, true);
        // Hits in some rows wear the place, so the durability is refilled to far more than one row
        // can use up.
        heroPlace->SetDurability(1000.0f);
        probeCalls().clear();
        test.act(*hero, *heroPlace);
        EXPECT_EQ(events(), test.expected);
        EXPECT_EQ(hero->Life().count, test.endCount);
        EXPECT_FLOAT_EQ(hero->Life().health, test.endHealth);
        EXPECT_FLOAT_EQ(hero->Life().total, hero->GetLife());
    }
}

TEST_F(CharacterSceneTest, ThresholdsFireTheNearestOnceAsTheTotalFalls)
{
    // Out of order on purpose: the threshold that fires must be picked by value and not by row.
    // The value in row 124 and the proc in row 125 belong together by their index.
    const char* values[] = {"50", "30", "80"};
    for (int i = 0; i < 3; ++i) {
        setRow(heroPlace, 124, i, values[i]);
        setRow(heroPlace, 125, i, (std::string("paramprobe:{label=t") + values[i] + "}").c_str());
    }
    hero->SetLife(0, 100.0f, 0.0f, true);
    probeCalls().clear();
    // The fall from 100 to 25 passes 80, 50 and 30 at once, and just the one nearest to the new
    // total, 30, fires.
    hero->SetLife(0, 25.0f, -75.0f, false);
    EXPECT_EQ(events(), (Events{"health-@plain", "health-@heroa", "t30@heroa"}));
    probeCalls().clear();
    // From 25 to 20 no threshold is crossed, so the ones already passed stay quiet.
    hero->SetLife(0, 20.0f, -5.0f, false);
    EXPECT_EQ(events(), (Events{"health-@plain", "health-@heroa"}));
}

// One row of the healing table: the start life, an action whose answer is compared with result,
// and the life expected afterwards. Actions built on calls without a useful answer return true.
struct HealthCase
{
    const char* name;
    int count;
    float health;
    std::function<bool(vyk_Character&)> act;
    bool result;
    int endCount;
    float endHealth;
};

TEST_F(CharacterSceneTest, SplitHealAndRecover)
{
    // The splits and the healing limit below are worked out against this capacity of 100.
    hero->Life().capacity = 100.0f;
    int32_t count = 0;
    float health = 0.0f;
    // An exact multiple leaves the last life full instead of empty: 200 is one spare life and 100
    // health, not two and 0. 250 is two spare lives and 50. A total too large for the count stops
    // at the greatest 32-bit value.
    const struct
    {
        float total;
        int count;
        float health;
    } splits[] = {{200.0f, 1, 100.0f}, {250.0f, 2, 50.0f}, {0.0f, 0, 0.0f}, {1e30f, 2147483647, 0.0f}};
    for (const auto& split : splits) {
        hero->SplitLife(split.total, count, health);
        EXPECT_EQ(count, split.count) << split.total;
        // For the huge total the count alone is checked; the remainder has no meaningful value to
        // compare.
        if (split.total < 1e9f) {
            EXPECT_FLOAT_EQ(health, split.health) << split.total;
        }
    }

    const auto add = [](float delta) { return [delta](vyk_Character& c) { return c.AddHealth(delta); }; };
    const std::vector<HealthCase> cases = {
        {"nothing to heal at 99.5", 0, 99.5f, add(5.0f), false, 0, 99.5f},
        {"heals 5", 0, 90.0f, add(5.0f), true, 0, 95.0f},
        {"heals up to the capacity", 0, 90.0f, add(50.0f), true, 0, 100.0f},
        {"a zero delta", 0, 50.0f, add(0.0f), false, 0, 50.0f},
        {"total 200 gives one full spare life", 0, 10.0f,
         [](vyk_Character& c) {
             c.SetLifeTotal(200.0f, 0.0f, true);
             return true;
         },
         true, 1, 100.0f},
        // A health or change that is no number is refused whoever computes it.
        {"a NaN health", 1, 40.0f,
         [](vyk_Character& c) {
             // The whole change is refused, the count included: the life stays at 1 and 40
             // although the call asked for count 0.
             c.SetLife(0, std::nanf(""), -40.0f, false);
             return true;
         },
         true, 1, 40.0f},
        {"an infinite change", 1, 40.0f,
         [](vyk_Character& c) {
             c.SetLifeTotal(c.GetLife() - INFINITY, -INFINITY, false);
             return true;
         },
         true, 1, 40.0f},
    };
    for (const HealthCase& test : cases) {
        SCOPED_TRACE(test.name);
        hero->SetLife(test.count, test.health, 0.0f, true);
        EXPECT_EQ(test.act(*hero), test.result);
        EXPECT_EQ(hero->Life().count, test.endCount);
        EXPECT_FLOAT_EQ(hero->Life().health, test.endHealth);
    }

    // Recovery of 5 every 0.5 s, stepped through the scene's frames; a disabled place stops it.
    hero->SetLife(0, 50.0f, 0.0f, true);
    // 5 points every 0.5 s. The 45 frames make 0.75 s, which holds one step and not the second, so
    // 50 becomes 55.
    vykcom_SetActivePlaceParamByName(heroPlace->baseNode, "HealthRecovery", "5,0.5");
    headless->frames(45, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(hero->Life().health, 55.0f);
    heroPlace->flags |= vyk_ActivePlace::FlagDisabled;
    // Another full second, long enough for further steps had the place not been disabled.
    headless->frames(60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(hero->Life().health, 55.0f);
}

// A character that counts its invulnerability switches.
class CountingCharacter : public vyk_Character
{
public:
    // The character comes back autoreleased, so it must be added to a parent before the pool
    // drains. The counter stays the caller's and has to outlive the character.
    static CountingCharacter* make(vyk_ActivePlace* place, int* cleared)
    {
        auto* character = new CountingCharacter(place, cleared);
        character->autorelease();
        return character;
    }
    int32_t SetInvulnerable(int32_t on) override
    {
        // Counts calls that switch off, even when nothing was on. The number lives outside the
        // object so that it can still be read after the character is removed.
        if (on == 0) ++*_cleared;
        return vyk_Character::SetInvulnerable(on);
    }
    void OnLifeCountChanged(int32_t oldCount, int32_t newCount) override
    {
        countChanges.emplace_back(oldCount, newCount);
    }

    std::vector<std::pair<int, int>> countChanges;

private:
    CountingCharacter(vyk_ActivePlace* place, int* cleared)
        : vyk_Character(vykcom_GetCurrentScene(), vykcom_GetCurrentScene(), place), _cleared(cleared)
    {
    }
    int* _cleared;
};

TEST_F(CharacterSceneTest, BlinkBlocksDamageAndEndsOnce)
{
    int cleared = 0;
    vyk_ActivePlace* plain = placeNamed("plain");
    CountingCharacter* blinker = CountingCharacter::make(plain, &cleared);
    plain->character = blinker;
    heroPlace->baseNode->getParent()->addChild(blinker);
    blinker->SetLife(1, 50.0f, 0.0f, true);
    // A lost life reports its count change once.
    blinker->countChanges.clear();
    blinker->SetLife(1, -5.0f, -55.0f, false);
    EXPECT_EQ(blinker->countChanges, (std::vector<std::pair<int, int>>{{1, 0}}));
    blinker->SetLife(1, 50.0f, 0.0f, true);

    blinker->Blink(1.0f, 4);
    headless->frame(0.1f);
    // Refused while blinking: the health stays at 50.
    blinker->SetLife(1, 20.0f, -30.0f, false);
    EXPECT_FLOAT_EQ(blinker->Life().health, 50.0f);
    // Two more seconds run well past the end of the one-second blink, so a second ending would
    // show in the counter.
    headless->frames(20, 0.1f);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(blinker->isVisible());
    EXPECT_EQ(blinker->GetBlinking(), nullptr);

    // Cleared invulnerability ends the blink at its next check.
    blinker->Blink(5.0f, 32);
    headless->frame(0.1f);
    blinker->SetInvulnerable(0);
    headless->frame(0.1f);
    EXPECT_EQ(blinker->getNumberOfRunningActions(), 0u);
    // One from the first blink, one from the test's own call above and one from this blink as it
    // ends.
    EXPECT_EQ(cleared, 3);

    // Removed mid-blink: the blink ends once, with the character.
    blinker->Blink(5.0f, 32);
    headless->frame(0.1f);
    vykcom_RemoveCharacter(blinker);
    // The character may be freed from here on, so what follows reads the outside counter and the
    // place, not blinker.
    headless->frames(2, 0.1f);
    EXPECT_EQ(cleared, 4);
    EXPECT_EQ(plain->character, nullptr);
}

} // namespace

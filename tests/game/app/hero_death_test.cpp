// The hero's death on level A2's real physics world: the spikes kill it, the game-over layer
// shows at once, and the rest waits for the next poll, which either brings the hero back at the
// "prolife" flag (once) or loads the level again; the hero's own bombs leave that flag where
// it stands. The poll is run by hand here, so that the state between the two halves can be
// looked at.
#include "game/app/hero_death.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/app/game_window.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_blinking.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/particles/particle_system.h"
#include "framework/runtime/director.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/sprite.h"
#include "game/level_a2_fixture.h"
#include "game/state/game_values.h"
#include "game/ui/game_over_layer.h"
#include "game/ui/hud_layer.h"
#include "game/ui/hud_refresh.h"

namespace {

using gametest::LevelA2Test;

class HeroDeathTest : public LevelA2Test
{
protected:
    void SetUp() override
    {
        LevelA2Test::SetUp();
        if (HasFatalFailure()) return;
        // The frames below leave the queued halves of a death to the test.
        headless->view()->setPollHook({});
        // The animations a death waits for move on with the frames the wait draws.
        vykcom_SetSleepTillClock([this] {
            if (duringWait) duringWait();
            headless->advanceClock(WaitStep);
            return waitClock += WaitStep;
        });
    }

    void TearDown() override
    {
        HeroDeathGuard = false;
        LevelA2Test::TearDown();
    }

    // Drops the hero onto the spikes and lets it land there.
    void intoTheSpikes() { dropHeroAt(placeNamed("spikes")->baseNode->getPosition().x, 170.0f, 20); }

    // The hero walks into the respawn flag.
    void takeTheFlag() { dropHeroAt(placeNamed("respawn")->baseNode->getPosition().x, 145.0f, 10); }

    static bool gameOverShown() { return GetGameOverLayer()->isVisible(); }
    static bool pictureShown() { return GetGameOverPicture()->isVisible(); }

    bool isDead() const { return hero->Life().count == 0 && hero->Life().health <= 0.0f; }

    // A lost life makes the hero blink, and a blinking hero takes no damage: ended at once
    // here, so that one test can hurt the hero again.
    void endBlink()
    {
        if (vyk_CharBlinking* blink = hero->GetBlinking()) blink->ForgetCharacter();
    }

    // What the view shows of the dying hero: empty when the hero's body stands inside the view
    // and the view inside the level's bounds, else what is wrong.
    std::string deathViewFault() const
    {
        const fw::Rect view = scene->GetViewRect();
        const fw::Vec2 at = vykcom_NodeToScenePositionAR(hero, false, fw::Vec2());
        const fw::Vec2 half(20.0f, 20.0f);
        std::string fault;
        if (!view.containsPoint(at - half) || !view.containsPoint(at + half)) fault += "the hero is out of view; ";
        if (view.getMinX() < scene->GetBoundLeft() - 0.5f || view.getMaxX() > scene->GetBoundRight() + 0.5f ||
            view.getMinY() < scene->GetBoundBottom() - 0.5f || view.getMaxY() > scene->GetBoundTop() + 0.5f)
            fault += "the view shows past the level's edge; ";
        return fault;
    }

    // How far the hero stands from the middle of the view, in scene points.
    float heroOffCentre() const
    {
        const fw::Rect view = scene->GetViewRect();
        return vykcom_NodeToScenePositionAR(hero, false, fw::Vec2()).distance(fw::Vec2(view.getMidX(), view.getMidY()));
    }

    static constexpr uint32_t FireKey = vykConkey_KeyboardBit | 12; // LEFT_SHIFT
    static constexpr double WaitStep = 0.05;
    double waitClock = 0.0;
    // Called at each step of the waits a death's animation makes.
    std::function<void()> duringWait;
};

TEST_F(HeroDeathTest, OnlyTheLastLifeEndsInDeath)
{
    struct Case
    {
        int32_t count;
        float health;
        float hit;
        bool dies;
    };
    // With a life to spare the engine carries the health into the next life first.
    const Case cases[] = {
        {1, 10.0f, 10.0f, false}, {0, 10.0f, 5.0f, false}, {0, 10.0f, 10.0f, true}, {2, 50.0f, 300.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " lives, health " << c.health << ", hit " << c.hit);
        endBlink();
        hero->SetState(true, vyk_Character::StatePlace);
        GetGameOverLayer()->setVisible(false);
        hero->SetLife(c.count, c.health, 0.0f, true);
        vykcom_SetPollCallback({});
        hero->SetLifeTotal(hero->GetLife() - c.hit, -c.hit, false);
        EXPECT_EQ(isDead(), c.dies);
        EXPECT_EQ(gameOverShown(), c.dies);
        EXPECT_EQ(hero->IsPlaceEnabled(), !c.dies);
        EXPECT_EQ(vykcom_PollCallbackCount(), c.dies ? 1u : 0u);
    }
}

TEST_F(HeroDeathTest, TheGuardKeepsTheHandlingFromRunningInsideItself)
{
    HeroDeathGuard = true;
    hero->SetLifeTotal(0.0f, -400.0f, false);
    ASSERT_TRUE(isDead());
    EXPECT_FALSE(gameOverShown());
    EXPECT_EQ(vykcom_PollCallbackCount(), 0u);
    EXPECT_TRUE(HeroDeathGuard) << "a call that found the guard set leaves it set";

    HeroDeathGuard = false;
    endBlink();
    hero->SetLife(0, 5.0f, 0.0f, true);
    hero->SetLifeTotal(0.0f, -5.0f, false);
    EXPECT_TRUE(gameOverShown());
    EXPECT_EQ(vykcom_PollCallbackCount(), 1u);
    EXPECT_FALSE(HeroDeathGuard);
}

TEST_F(HeroDeathTest, WithoutARespawnPointTheSpikesEndInTheGameOverPictureAndTheLevelAgain)
{
    intoTheSpikes();
    ASSERT_TRUE(isDead());
    EXPECT_TRUE(gameOverShown());
    ASSERT_TRUE(pictureShown());
    EXPECT_FALSE(hero->IsPlaceEnabled());
    // The picture stands centred across the visible area, halfway up its upper half, above the
    // view's centre where the dying hero is shown.
    const fw::Director* director = fw::Director::getInstance();
    const fw::Vec2 centre =
        director->getVisibleOrigin() +
        fw::Vec2(director->getVisibleSize().width * 0.5f, director->getVisibleSize().height * 0.75f);
    fw::Sprite* picture = GetGameOverPicture();
    const fw::Vec2 shownAt = picture->getParent()->convertToWorldSpace(picture->getPosition());
    EXPECT_NEAR(shownAt.x, centre.x, 0.5f);
    EXPECT_NEAR(shownAt.y, centre.y, 0.5f);
    ASSERT_EQ(vykcom_PollCallbackCount(), 1u);

    // While the hero's last animation plays, the view stays where the death put it (on the hero,
    // inside the level, never off to the level's other end) and the emptied life bars stay in
    // view, their frame blinking no more.
    fw::Sprite* lifeFrame = Hud().g_LifeBarFrame.get();
    ASSERT_NE(lifeFrame, nullptr);
    EXPECT_EQ(lifeFrame->getActionByTag(kLifeBlinkTag), nullptr);
    fw::Vec2 viewAtDeath;
    int framesOfTheOldLevel = 0;
    vykcom_SetSleepTillClock([&] {
        if (vykcom_GetCurrentScene() == scene) {
            if (framesOfTheOldLevel++ == 0) viewAtDeath = scene->GetWorldLayerPosition();
            EXPECT_EQ(scene->GetWorldLayerPosition(), viewAtDeath);
            EXPECT_EQ(deathViewFault(), "");
            EXPECT_TRUE(lifeFrame->isVisible());
        }
        headless->advanceClock(WaitStep);
        return waitClock += WaitStep;
    });
    vykcom_RunPollCallback();
    EXPECT_GT(framesOfTheOldLevel, 0);
    vyk_Scene* again = vykcom_GetCurrentScene();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, scene);
    EXPECT_EQ(again->GetSceneName(), "A2");
    vyk_Character* fresh = vykcom_GetCharacterAt(-1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->GetLife(), 400.0f);
    EXPECT_FALSE(GetGameOverLayer()->isVisible()) << "the new level's layer";
    for (const std::string& box : boxes)
        EXPECT_EQ(box.find("Cannot load"), std::string::npos) << box;
}

TEST_F(HeroDeathTest, TheViewShowsTheDyingHeroInsideTheLevel)
{
    struct Case
    {
        const char* where;
        bool respawn;
        bool byTheEdge; // the spikes lie 60 points from the level's left end, by its bottom
    };
    const Case cases[] = {
        {"high in the middle of the level", false, false},
        {"the spikes, then the level again", false, true},
        {"the spikes, then back at the flag", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        vykcom_SetPollCallback({});
        if (c.respawn) takeTheFlag();
        if (c.byTheEdge) {
            intoTheSpikes();
        } else {
            // Struck down at the top of a jump with its last life nearly gone.
            dropHeroAt((scene->GetBoundLeft() + scene->GetBoundRight()) * 0.5f, 550.0f, 0);
            hero->SetLife(0, 5.0f, 0.0f, true);
            endBlink();
            hero->SetLifeTotal(0.0f, -5.0f, false);
        }
        ASSERT_TRUE(isDead());
        ASSERT_EQ(vykcom_PollCallbackCount(), 1u);
        int steps = 0;
        std::string fault;
        float offCentre = 0.0f;
        duringWait = [&] {
            if (vykcom_GetCurrentScene() != scene) return;
            ++steps;
            if (fault.empty()) fault = deathViewFault();
            offCentre = std::max(offCentre, heroOffCentre());
        };
        vykcom_RunPollCallback();
        duringWait = nullptr;
        EXPECT_GT(steps, 5) << "the animation was waited for";
        EXPECT_EQ(fault, "");
        // Where the level has room around the hero the view is centred on it; by an end it is
        // held inside the level, and the hero stands off towards that end.
        if (c.byTheEdge)
            EXPECT_GT(offCentre, 100.0f);
        else
            EXPECT_LT(offCentre, 2.0f);

        if (vykcom_GetCurrentScene() == scene) endBlink();
        scene = vykcom_GetCurrentScene();
        hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
        ASSERT_NE(hero, nullptr);
        headless->frames(2);
    }
}

TEST_F(HeroDeathTest, TheProlifeFlagBringsTheHeroBackOnceAndTheDisplayTellsABigBlow)
{
    struct Case
    {
        const char* name;
        bool spikes; // else a last small hit of a hero that the display showed nearly dead
        const char* animation;
    };
    const Case cases[] = {{"spikes take every life at once", true, "tarvel_bigdamage"},
                          {"a last small hit", false, "tarvel_again"}};
    const vyk_ActivePlace* flag = placeNamed("respawn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A taken flag switches its body off: for the second case it is put back.
        vykcom_EnableActivePlace(flag->index, false, 35);
        endBlink();
        takeTheFlag();
        ASSERT_EQ(g_RespawnPlaceIndex, flag->index);
        fw::ParticleSystem* portal = hero->GetEffect(vyk_TVEffect::TeleportPortal);
        ASSERT_NE(portal, nullptr);
        EXPECT_TRUE(portal->isActive()) << "the portal runs while the point waits";

        if (c.spikes) {
            intoTheSpikes();
        } else {
            hero->SetLife(0, 0.5f, 0.0f, true);
            endBlink();
            hero->SetLifeTotal(0.0f, -0.5f, false);
        }
        ASSERT_TRUE(isDead());
        EXPECT_TRUE(gameOverShown());
        EXPECT_FALSE(pictureShown()) << "a respawn point waits";
        ASSERT_EQ(vykcom_PollCallbackCount(), 1u);

        vykcom_RunPollCallback();
        EXPECT_EQ(vykcom_GetCurrentScene(), scene);
        EXPECT_EQ(hero->GetLastAnimation(), c.animation);
        EXPECT_FLOAT_EQ(hero->GetLife(), 400.0f);
        EXPECT_TRUE(hero->IsPlaceEnabled());
        EXPECT_NEAR(hero->getPosition().x, flag->baseNode->getPosition().x, 0.01f);
        EXPECT_NEAR(hero->getPosition().y, flag->baseNode->getPosition().y, 0.01f);
        EXPECT_FALSE(gameOverShown());
        EXPECT_FALSE(portal->isActive());
        EXPECT_EQ(g_RespawnPlaceIndex, -1) << "the point is used up";
    }

    // The point served one death: the next one ends the level.
    endBlink();
    intoTheSpikes();
    ASSERT_TRUE(isDead());
    EXPECT_TRUE(pictureShown());
    hero->SetInvulnerable(0);
    EXPECT_FALSE(hero->GetEffect(vyk_TVEffect::TeleportPortal)->isActive())
        << "the end of invulnerability restarts no used-up point";
    vykcom_RunPollCallback();
    EXPECT_NE(vykcom_GetCurrentScene(), scene);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "A2");
}

TEST_F(HeroDeathTest, TheHerosOwnBombsLeaveTheRespawnFlagWhereItStandsForTheNextDeath)
{
    // The hero throws its bombs at the flag from a few steps short of it; each bomb that meets
    // the flag explodes there. The flag stays where it stands, and once taken it brings the
    // dead hero back there.
    const vyk_ActivePlace* flag = placeNamed("respawn");
    ASSERT_TRUE(flag && flag->baseNode);
    const fw::Vec2 standing = flag->baseNode->getPosition();
    g_GameStateShell->GetArtefactRecord().count = 20;
    double shotClock = 100.0;
    const auto previousClock = vyk_Weapon::SetClock([&shotClock] { return shotClock; });
    for (float shortOfTheFlag : {120.0f, 100.0f, 80.0f, 60.0f}) {
        SCOPED_TRACE(shortOfTheFlag);
        dropHeroAt(standing.x - shortOfTheFlag, 145.0f, 20);
        hero->SetPoseForDirection(fw::Vec2(1.0f, 0.0f), true);
        shotClock += 10.0;
        ASSERT_TRUE(key(FireKey, true));
        key(FireKey, false);
        headless->frames(90);
        EXPECT_NEAR(flag->baseNode->getPosition().x, standing.x, 0.5f);
        EXPECT_NEAR(flag->baseNode->getPosition().y, standing.y, 0.5f);
    }
    vyk_Weapon::SetClock(previousClock);
    EXPECT_LT(g_GameStateShell->GetArtefactRecord().count, 20) << "the bombs were thrown";

    endBlink();
    takeTheFlag();
    ASSERT_EQ(g_RespawnPlaceIndex, flag->index);
    endBlink();
    intoTheSpikes();
    ASSERT_TRUE(isDead());
    vykcom_RunPollCallback();
    EXPECT_NEAR(hero->getPosition().x, standing.x, 0.5f);
    EXPECT_NEAR(hero->getPosition().y, standing.y, 0.5f);
}

TEST_F(HeroDeathTest, ADeathQueuedTwiceBringsTheHeroBackOnceAndLoadsNothing)
{
    takeTheFlag();
    intoTheSpikes();
    ASSERT_TRUE(isDead());
    OnHeroLifeChanged(0, scene, nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(vykcom_PollCallbackCount(), 2u);
    vykcom_RunPollCallback();
    EXPECT_EQ(vykcom_GetCurrentScene(), scene) << "the second one finds the hero back";
    EXPECT_FLOAT_EQ(hero->GetLife(), 400.0f);
    EXPECT_TRUE(hero->IsPlaceEnabled());
}

TEST_F(HeroDeathTest, ADeathQueuedForALevelLeftMeanwhileDoesNothing)
{
    intoTheSpikes();
    ASSERT_TRUE(isDead());
    ASSERT_NE(load("start"), nullptr);
    vyk_Scene* start = vykcom_GetCurrentScene();
    vykcom_RunPollCallback();
    EXPECT_EQ(vykcom_GetCurrentScene(), start);
    EXPECT_EQ(start->GetSceneName(), "start");
}

} // namespace

// The hero as the game makes it: level A1 loaded through the game's launch, so its player's
// place gets the game's hero and the level its effects. Its defence against hits, the blink of
// a lost life, the brake, the run clouds' visits, the shield shown on its effects, and the
// defence carried into the next level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/input/input_enabling.h"
#include "engine/gameplay/characters/character_blinking.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "framework/particles/particle_system.h"
#include "framework/physics/physics_body.h"
#include "game/game_scene_fixture.h"
#include "game/hero/hero_effects.h"
#include "game/hero/hero_shield.h"
#include "game/hero/tv_character.h"
#include "game/state/hero_state.h"

namespace {

using gametest::GameSceneTest;

// Runs the game's hero inside a loaded level A1 and checks its numbers and effects from outside.
// SetUp fetches the hero once, and the tests then drive it through SetHeroShield, SetLife,
// AdjustDamage and the frame stepper. Defence is the state most of them share: the super shield
// plus what the two defence layers show as their strength, so a shield change, a hit or a level
// change can be read back through GetDefence or the particle systems. A blink makes the hero
// invulnerable and hides its effects, so a test that starts one must end it before the next hit
// counts.
class HeroTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        ASSERT_NE(load("A1"), nullptr);
        // Of answers null for a null character and for one that is not the game's hero, so this
        // also tells a plain character in the player's place from the right one.
        hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
        ASSERT_NE(hero, nullptr) << "the player's place holds the game's hero";
    }

    fw::ParticleSystem* effect(vyk_TVEffect which) const { return hero->GetEffect(which); }

    // Ends a blink in progress at once, as its end does.
    void endBlink()
    {
        // Without a blink this does nothing, so it can be called after any case. stopAction comes
        // last, so the blink is not touched once the hero has let go of it.
        if (vyk_CharBlinking* blink = hero->GetBlinking()) {
            blink->ForgetCharacter();
            hero->stopAction(blink);
        }
    }

    // Borrowed from the loaded level. After another load the hero must be fetched again, as the
    // test that goes on to A2 does.
    vyk_TVCharacter* hero = nullptr;
};

TEST_F(HeroTest, PlayersPlaceGetsTheHeroWithItsSixEffectsAndOthersStayPlain)
{
    EXPECT_EQ(vyk_TVCharacter::Of(placeNamed("sentry")->character), nullptr) << "a guard of the level is no hero";
    EXPECT_EQ(vyk_TVCharacter::Of(nullptr), nullptr);
    EXPECT_FLOAT_EQ(g_Energy, 20.0f) << "a new hero starts with 20 energy";

    for (int i = 0; i < static_cast<int>(vyk_TVEffect::Count); ++i) {
        fw::ParticleSystem* system = effect(static_cast<vyk_TVEffect>(i));
        // Fatal, because the next check calls through the pointer.
        ASSERT_NE(system, nullptr) << "effect " << i;
        EXPECT_NE(system->getParent(), nullptr) << "effect " << i << " is in the scene";
    }
    EXPECT_TRUE(effect(vyk_TVEffect::RunClouds)->isEmissionsPaused());
    fw::ParticleSystem* portal = effect(vyk_TVEffect::TeleportPortal);
    EXPECT_FALSE(portal->isActive()) << "no respawn point yet";
    EXPECT_FLOAT_EQ(portal->getStartSize(),
                    1.5f * hero->GetCurPoseArmature()->GetNode()->getContentSize().height);
    // The equality above would also hold with an armature height of 0, so this check rules out an
    // empty size on both sides.
    EXPECT_GT(portal->getStartSize(), 0.0f);
    EXPECT_FLOAT_EQ(portal->getStartColor().a, 0.5f);
    EXPECT_FLOAT_EQ(effect(vyk_TVEffect::Defence1)->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(effect(vyk_TVEffect::Defence2)->getScale(), 1.1f);
    for (vyk_TVEffect shown :
         {vyk_TVEffect::FireSkin, vyk_TVEffect::Defence1, vyk_TVEffect::Defence2, vyk_TVEffect::Electro}) {
        EXPECT_FLOAT_EQ(hero->GetEffectStrength(shown), 0.0f);
        EXPECT_FALSE(effect(shown)->isActive()) << "level 0 shows nothing";
    }
    EXPECT_FLOAT_EQ(hero->GetDefence(), 0.0f);
}

TEST_F(HeroTest, HeroSkeletonPlaysEveryAnimationTheGameAsksFor)
{
    const char* const names[] = {"idle",      "walk",       "tarvel_jump",  "tarvel_complete",
                                 "needmoney", "needenergy", "tarvel_again", "tarvel_bigdamage",
                                 "tarvel_die"};
    // Each wait draws frames of 0.05 s until the animation is over.
    vykcom_SetSleepTillClock([this] {
        // The wait moves the test's clock itself. With a clock that stood still an animation would
        // never reach its end and PlayAnimAndWait would not return.
        headless->advanceClock(0.05);
        return headless->now();
    });
    for (const char* name : names)
        EXPECT_TRUE(hero->PlayAnimAndWait(name)) << name << " is missing from the hero's skeleton";
    // An unknown name must fail, or the successes above would prove nothing about the skeleton.
    EXPECT_FALSE(hero->PlayAnimAndWait("nosuch"));
}

TEST_F(HeroTest, EffectWhoseListCannotBeReadIsLoggedAndLeftOut)
{
    // The effects made with the level are taken away first, so the nulls checked below show that
    // the failed call put nothing in their place.
    for (int i = 0; i < static_cast<int>(vyk_TVEffect::Count); ++i)
        hero->SetEffect(static_cast<vyk_TVEffect>(i), nullptr);
    // Resources without particle lists.
    fw::FileUtils::getInstance()->setSearchPaths({writable});
    // The capture starts just before the call, so the counts below cover only its messages.
    fw::LogCapture log;
    EXPECT_EQ(CreateHeroEffects("A1"), 2) << "both player characters counted";
    EXPECT_EQ(log.count("particles/run_clouds.plist for GG"), 2u);
    EXPECT_EQ(log.count("particles/teleportalstart.plist for GG"), 2u);
    EXPECT_EQ(log.count("particles/fireskin.plist for GG"), 2u);
    // Three effects read this one list, for two characters each: 3 x 2 = 6 messages.
    EXPECT_EQ(log.count("particles/defense.plist for GG"), 6u) << "both layers and the electro effect";
    for (int i = 0; i < static_cast<int>(vyk_TVEffect::Count); ++i)
        EXPECT_EQ(effect(static_cast<vyk_TVEffect>(i)), nullptr);
    // The shield and the defence work on without them.
    hero->SetSuperShield(0.5f);
    // The call succeeds with no layer to show the level on, so only the super shield's 0.5 counts
    // as defence, and the hit of -10 is halved to -5.
    EXPECT_TRUE(SetHeroShield(hero, 1.5f, 0.0f, false));
    EXPECT_FLOAT_EQ(hero->GetDefence(), 0.5f);
    float hit = -10.0f;
    EXPECT_FLOAT_EQ(hero->AdjustDamage(&hit), -5.0f);
    // Nothing is expected of the values here; the switch on and off only has to get through with
    // every effect null.
    hero->SetInvulnerable(1);
    hero->SetInvulnerable(0);
}

// Below 1 the defence takes its own share of a hit, and from 1 up the whole hit. The layers wear
// by the raw hit over 300 when the defence is 0.5 or 1.5: a hit of -30 at 0.5 costs 15 life and 30
// / 300 = 0.1 of defence, leaving 0.4. An invulnerable hero's hit passes through unchanged and
// wears nothing, since it is SetLife that refuses the damage.
TEST_F(HeroTest, AdjustDamageSoftensHitsAndWearsTheDefenceDown)
{
    struct Case
    {
        const char* what;
        float layers;      // the defence shown on the two defence effects
        float superShield; // the hero's extra defence
        bool invulnerable;
        // The change of life going in: negative for a hit, positive for healing, which is neither
        // reduced nor wears the defence.
        float delta;
        float adjusted;
        // The total expected afterwards, super shield included, before the cap applied in the
        // loop.
        float defenceAfter;
    };
    const Case cases[] = {
        {"no defence", 0.0f, 0.0f, false, -30.0f, -30.0f, 0.0f},
        {"healing", 1.0f, 0.0f, false, 10.0f, 10.0f, 1.0f},
        {"half defence, small hit", 0.5f, 0.0f, false, -10.0f, -5.0f, 0.5f - 10.0f / 300.0f},
        {"half defence, big hit", 0.5f, 0.0f, false, -30.0f, -15.0f, 0.4f},
        {"defence 1.5 absorbs", 1.5f, 0.0f, false, -10.0f, 0.0f, 1.5f - 10.0f / 300.0f},
        {"defence 4 divides first", 2.0f, 2.0f, false, -30.0f, 0.0f, 4.0f - 0.0025f},
        {"super shield alone", 0.0f, 3.0f, false, -60.0f, 0.0f, 3.0f},
        {"invulnerable", 0.5f, 0.0f, true, -30.0f, -30.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The super shield is set first because SetHeroShield takes the total level and gives the
        // layers what the super shield does not cover: a total of 4 with a super shield of 2
        // leaves 2 for the layers.
        hero->SetSuperShield(c.superShield);
        ASSERT_TRUE(SetHeroShield(hero, c.layers + c.superShield, 0.0f, false));
        hero->SetInvulnerable(c.invulnerable ? 1 : 0);
        // A copy, since AdjustDamage writes the softened value back through the pointer.
        float delta = c.delta;
        EXPECT_NEAR(hero->AdjustDamage(&delta), c.adjusted, 1e-4f);
        EXPECT_NEAR(delta, c.adjusted, 1e-4f) << "stored through the pointer";
        // The layers cap at 2: wear that leaves more than they hold is not seen.
        EXPECT_NEAR(hero->GetDefence(), std::min(c.defenceAfter, 2.0f + c.superShield), 3e-3f);
        EXPECT_FLOAT_EQ(hero->GetSuperShield(), c.superShield)
            << "hits wear the layers, not the super shield";
    }
    hero->SetInvulnerable(0);
}

TEST_F(HeroTest, DamageFromTheLevelGoesThroughTheDefence)
{
    ASSERT_TRUE(SetHeroShield(hero, 0.5f, 0.0f, false));
    const float before = hero->GetLife();
    // A damaging place of the level (life damage 10) touches the hero.
    vyk_ActivePlace* spikes = placeNamed("spikes");
    ASSERT_NE(spikes, nullptr);
    hero->GetPlace()->DamageByContact(spikes, nullptr, true);
    EXPECT_NEAR(hero->GetLife(), before - 5.0f, 1e-3f);
    // The wear follows the raw 10 and not the 5 that reached the life: 0.5 - 10 / 300 is about
    // 0.467.
    EXPECT_NEAR(hero->GetDefence(), 0.5f - 10.0f / 300.0f, 1e-4f);
}

TEST_F(HeroTest, HeroBlinksOnlyWhenALifeIsLostAndItsEffectsHideMeanwhile)
{
    struct Case
    {
        const char* what;
        int countBefore;
        float healthBefore;
        int count;
        float health;
        // A blink is due when the count falls or the health reaches 0, even if the count passed in
        // is unchanged.
        bool blinks;
    };
    const Case cases[] = {
        {"a scratch", 3, 100.0f, 3, 60.0f, false},
        {"health gone, a spare life taken", 3, 10.0f, 3, 0.0f, true},
        {"a life lost outright", 3, 100.0f, 2, 100.0f, true},
        {"the last spare life", 1, 100.0f, 0, 100.0f, true},
        {"a life won", 2, 100.0f, 3, 100.0f, false},
        {"healing", 3, 50.0f, 3, 80.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight into the life record, so that setting up a case does not go through
        // SetLife and start a blink itself.
        hero->Life().count = c.countBefore;
        hero->Life().health = c.healthBefore;
        hero->SetLife(c.count, c.health, c.health - c.healthBefore, false);
        EXPECT_EQ(hero->GetBlinking() != nullptr, c.blinks);
        EXPECT_EQ(hero->IsInvulnerable() != 0, c.blinks);
        // A blink left running would make the hero refuse the next case's damage.
        endBlink();
    }

    // While it blinks the shown effects hide; when it ends they show and restart, except the
    // teleport portal, which runs only while a respawn point is held.
    ASSERT_TRUE(SetHeroShield(hero, 1.5f, 0.0f, false));
    hero->Life().count = 2;
    hero->SetLife(1, hero->Life().health, -100.0f, false);
    ASSERT_NE(hero->GetBlinking(), nullptr);
    for (vyk_TVEffect shown : {vyk_TVEffect::TeleportPortal, vyk_TVEffect::FireSkin, vyk_TVEffect::Defence1,
                               vyk_TVEffect::Defence2, vyk_TVEffect::Electro})
        EXPECT_FALSE(effect(shown)->isVisible());
    // Read during the blink, so the refused SetLife below is compared with the life left after the
    // loss.
    const float life = hero->GetLife();
    hero->SetLife(0, 10.0f, -50.0f, false);
    EXPECT_FLOAT_EQ(hero->GetLife(), life) << "no damage while blinking";
    endBlink();
    for (vyk_TVEffect shown :
         {vyk_TVEffect::FireSkin, vyk_TVEffect::Defence1, vyk_TVEffect::Defence2, vyk_TVEffect::Electro}) {
        EXPECT_TRUE(effect(shown)->isVisible());
        EXPECT_TRUE(effect(shown)->isActive()) << "restarted";
    }
    // No respawn point was given in this test, so the end of the blink must leave the portal
    // stopped.
    EXPECT_FALSE(effect(vyk_TVEffect::TeleportPortal)->isActive());
    EXPECT_NEAR(hero->GetDefence(), 1.5f, 1e-5f) << "the shield is kept";
}

TEST_F(HeroTest, BrakeStopsSidewaysMotionOnceItsTimeRunsOut)
{
    fw::PhysicsBody* body = hero->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    body->setDynamic(true);
    // Without gravity only the air and the brake change the velocity, so the upward 30 can show
    // that the brake spares it.
    body->setGravityEnable(false);
    hero->SetVelocity(fw::Vec2(120.0f, 30.0f));
    hero->Controls().brakeTimer = 0.125f; // a move key let go

    // The level's air slows every body a little; the brake stops it at once.
    headless->frames(6); // 0.1 s
    EXPECT_GT(hero->GetPhysicsVelocity().x, 100.0f) << "still sliding";
    // Six frames of 1/60 s use 0.1 s of the 0.125, leaving 0.025.
    EXPECT_NEAR(hero->Controls().brakeTimer, 0.025f, 1e-4f);
    // The first of these frames leaves about 0.008 s and the second takes the timer past zero,
    // which is when the brake acts.
    headless->frames(2);
    EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().x, 0.0f);
    EXPECT_GT(hero->GetPhysicsVelocity().y, 20.0f) << "only sideways motion stops";
    EXPECT_EQ(hero->Controls().brakeTimer, vyk_TVControls::BrakeParked) << "parked until the next move";

    // A push after parking is left alone.
    hero->SetVelocity(fw::Vec2(-80.0f, 0.0f));
    // Ten frames last about 0.167 s, longer than the whole brake time, so a timer that was not
    // parked would have stopped this push.
    headless->frames(10);
    EXPECT_LT(hero->GetPhysicsVelocity().x, -60.0f);
}

TEST_F(HeroTest, RunCloudsEmitForFiveVisitsAfterAContact)
{
    fw::ParticleSystem* clouds = effect(vyk_TVEffect::RunClouds);
    hero->SetRunCloudsVisits(5);
    // The clouds begin paused, so a contact has to be imitated in both parts: the count and the
    // resumed emission.
    clouds->resumeEmissions();
    headless->frames(5);
    EXPECT_FALSE(clouds->isEmissionsPaused()) << "five visits emit";
    EXPECT_EQ(hero->GetRunCloudsVisits(), 0);
    // Each frame uses up one visit. The pause comes on the sixth frame, which finds the count
    // already at 0, and not on the one that brings it there.
    headless->frames(1);
    EXPECT_TRUE(clouds->isEmissionsPaused());
    headless->frames(3);
    EXPECT_EQ(hero->GetRunCloudsVisits(), 0) << "the count rests at 0";
}

TEST_F(HeroTest, ShieldLevelsShowOnTheTwoDefenceEffects)
{
    // The first layer shows the level up to 1 and the second what is left, again up to 1: level
    // 1.5 gives 1 and 0.5, while level 3 gives 1 and 1 and the rest is not shown.
    struct Case
    {
        float level;
        float first;
        float second;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f},
                          {1.5f, 1.0f, 0.5f}, {2.0f, 1.0f, 1.0f}, {3.0f, 1.0f, 1.0f}};
    fw::ParticleSystem* first = effect(vyk_TVEffect::Defence1);
    fw::ParticleSystem* second = effect(vyk_TVEffect::Defence2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(SetHeroShield(hero, c.level, 0.0f, false));
        EXPECT_NEAR(first->getStartColor().a, c.first, 1e-6f);
        EXPECT_NEAR(first->getEndColor().a, c.first, 1e-6f);
        EXPECT_NEAR(second->getStartColor().a, c.second, 1e-6f);
        EXPECT_EQ(first->isActive(), c.first > 0.0f);
        EXPECT_EQ(second->isActive(), c.second > 0.0f);
        // Spin grows with the layer's strength: at 0.5 the first layer ends at -50 - 75 = -125,
        // and the second, at the same strength, at +125.
        EXPECT_NEAR(first->getEndSpin(), -50.0f - 150.0f * c.first, 1e-4f) << "the layers turn opposite ways";
        EXPECT_NEAR(second->getEndSpin(), 50.0f + 150.0f * c.second, 1e-4f);
        // With no variance in alpha, particles do not scatter around the layer's strength, so the
        // alpha read back is the level itself.
        EXPECT_FLOAT_EQ(first->getStartColorVar().a, 0.0f);
        EXPECT_FLOAT_EQ(first->getEndColorVar().a, 0.0f);
        EXPECT_NEAR(GetHeroEffectLevel(hero, HeroEffect::Defense2), c.second, 1e-6f);
    }
    // The end colour takes its variance's colour, in 8-bit steps.
    const fw::Color4F end = first->getEndColor();
    EXPECT_NEAR(end.r, 0.2f, 1.0f / 255.0f);
    EXPECT_NEAR(end.b, 1.0f, 1.0f / 255.0f);
    // Times 255 the red must be a whole number, such as 51 for 0.2.
    EXPECT_FLOAT_EQ(end.r * 255.0f, std::round(end.r * 255.0f));

    // Any one effect: the level's part for a next layer comes back, none without a system.
    EXPECT_FLOAT_EQ(SetShieldEffectLevel(effect(vyk_TVEffect::Electro), 0.25f), -0.75f);
    EXPECT_FLOAT_EQ(hero->GetEffectStrength(vyk_TVEffect::Electro), 0.25f);
    EXPECT_FLOAT_EQ(SetShieldEffectLevel(effect(vyk_TVEffect::Electro), -1.0f), -2.0f);
    EXPECT_FALSE(effect(vyk_TVEffect::Electro)->isActive());
    // A missing system holds nothing, so the level comes back whole.
    EXPECT_FLOAT_EQ(SetShieldEffectLevel(nullptr, 0.25f), 0.25f);
}

TEST_F(HeroTest, ShieldCostsEnergyAndStopsAtTwo)
{
    SetHeroShield(hero, 0.0f, 0.0f, false);
    g_Energy = 20.0f;
    // The last argument turns on the price and the limits: 20 - 8 = 12 here, then 12 - 8 = 4. With
    // false, as in the other tests, levels above 2 are accepted too.
    EXPECT_TRUE(SetHeroShield(hero, 1.8f, 8.0f, true));
    EXPECT_FLOAT_EQ(g_Energy, 12.0f);
    EXPECT_TRUE(SetHeroShield(hero, 2.0f, 8.0f, true));
    EXPECT_FLOAT_EQ(g_Energy, 4.0f);
    g_Energy = 20.0f;
    EXPECT_FALSE(SetHeroShield(hero, 2.1f, 8.0f, true)) << "beyond 2 refused";
    EXPECT_FLOAT_EQ(g_Energy, 20.0f) << "and nothing spent";
    EXPECT_FALSE(SetHeroShield(hero, 1.0f, 30.0f, true)) << "too little energy";
    EXPECT_FLOAT_EQ(g_Energy, 20.0f);
    // The refusal for want of energy is also shown to the player, by the hero's animation.
    EXPECT_EQ(hero->GetLastAnimation(), "needenergy");
    EXPECT_NEAR(hero->GetDefence(), 2.0f, 1e-5f) << "a refusal changes no layer";

    g_Energy = 150.0f;
    EXPECT_TRUE(SetHeroShield(hero, 1.0f, 8.0f, false));
    EXPECT_FLOAT_EQ(g_Energy, 100.0f) << "above 100 only once";
    EXPECT_FALSE(SetHeroShield(nullptr, 1.0f, 0.0f, false));
}

TEST_F(HeroTest, DefenceAndEffectsCarryIntoTheNextLevelUnchanged)
{
    // Set before the shield, so that of the total 1.8 the layers hold 1.5, split as 1 and 0.5.
    hero->SetSuperShield(0.3f);
    ASSERT_TRUE(SetHeroShield(hero, 1.8f, 0.0f, false));
    SetHeroEffectLevel(hero, HeroEffect::FireSkin, 0.7f);
    ASSERT_NEAR(hero->GetDefence(), 1.8f, 1e-5f);

    // Leaving A1 for A2 saves the hero's state; A2 reads it into its own hero.
    ASSERT_NE(load("A2"), nullptr);
    vyk_TVCharacter* next = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
    ASSERT_NE(next, nullptr);
    // If the saved total were given to the layers and the super shield then counted on top, this
    // would read 1.8 + 0.3 = 2.1.
    EXPECT_NEAR(next->GetDefence(), 1.8f, 1e-5f) << "the super shield is not added to the layers again";
    EXPECT_NEAR(next->GetSuperShield(), 0.3f, 1e-6f);
    EXPECT_NEAR(next->GetEffectStrength(vyk_TVEffect::Defence1), 1.0f, 1e-6f);
    EXPECT_NEAR(next->GetEffectStrength(vyk_TVEffect::Defence2), 0.5f, 1e-6f);
    EXPECT_NEAR(GetHeroEffectLevel(next, HeroEffect::FireSkin), 0.7f, 1e-2f);
}

TEST_F(HeroTest, RespawnPointStartsTheTeleportPortal)
{
    // The respawn point is tied to a place of the level by its index; the sentry serves as one
    // that is sure to exist in A1.
    ASSERT_TRUE(g_GameStateShell->GiveArtefact(ArtefactKind_Respawn, fw::Value(), placeNamed("sentry")->index));
    fw::ParticleSystem* portal = effect(vyk_TVEffect::TeleportPortal);
    EXPECT_TRUE(portal->isActive());
    // A blink over, the portal runs on while the point is held.
    hero->Blink(5.0f, 32);
    EXPECT_FALSE(portal->isVisible());
    endBlink();
    EXPECT_TRUE(portal->isVisible());
    // The counterpart of the lost life test, where the same end of a blink leaves the portal
    // stopped because no point is held.
    EXPECT_TRUE(portal->isActive());
}

} // namespace

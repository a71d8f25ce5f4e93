// Bullets in a loaded scene: what a contact does by target, reaction and team; explosion
// damage; the flight and explosion times; the contact pause; bullets whose weapon goes, and
// bullets removed inside a contact callback or an explosion's query.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/actions/bullet_actions.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/autorelease_pool.h"
#include "framework/physics/physics_body.h"
#include "weapon_scene_fixture.h"

namespace {

using vyktest::WeaponSceneTest;

class BulletTest : public WeaponSceneTest
{
protected:
    // Keeps the bullet alive after it leaves the scene, so its state can be read.
    vyk_Bullet* held(vyk_Bullet* bullet)
    {
        if (bullet) {
            bullet->retain();
            holds.push_back(bullet);
        }
        return bullet;
    }

    void TearDown() override
    {
        for (vyk_Bullet* bullet : holds)
            bullet->release();
        WeaponSceneTest::TearDown();
    }

    static void contact(vyk_Bullet* bullet, fw::Node* other, float value = 0.0f)
    {
        fw::Node* own = bullet;
        vyk_Bullet::HandleContact(own, other, true, value);
    }

    std::vector<vyk_Bullet*> holds;
};

TEST_F(BulletTest, ContactsDamageSoundAndReactByTargetAndTeam)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    vyk_ActivePlace* wall = placeNamed("wall");
    vyk_Character* teammate = placeNamed("friend")->character;
    struct Case
    {
        const char* name;
        fw::Node* other;
        int inTeamContact;
        float foeHealth;
        float teammateHealth;
        float crateDurability;
        bool sound;
        bool removed;
    };
    const Case cases[] = {
        {"opponent: damage, finish", foe, 0, 90.0f, 100.0f, 50.0f, true, true},
        {"teammate: sound only", teammate, 0, 100.0f, 100.0f, 50.0f, true, false},
        {"teammate with contact", teammate, 1, 100.0f, 90.0f, 50.0f, true, true},
        {"the shooter: nothing", shooter, 0, 100.0f, 100.0f, 50.0f, false, false},
        {"place: durability, explode", crate->baseNode, 0, 100.0f, 100.0f, 40.0f, true, true},
        {"unsensitive place: nothing", wall->baseNode, 0, 100.0f, 100.0f, 50.0f, false, false},
    };
    const float shooterHealth = shooter->Life().health;
    for (const Case& c : cases) {
        foe->SetLife(1, 100.0f, 0.0f, true);
        teammate->SetLife(1, 100.0f, 0.0f, true);
        crate->ChangeDurability(50.0f - crate->durability);
        gun->GetBulletKind(0)->inTeamBulletContact = c.inTeamContact;
        vyk_Bullet* bullet = held(launch(gun, 0));
        ASSERT_NE(bullet, nullptr);
        contact(bullet, c.other);
        EXPECT_FLOAT_EQ(foe->Life().health, c.foeHealth) << c.name;
        EXPECT_FLOAT_EQ(teammate->Life().health, c.teammateHealth) << c.name;
        EXPECT_FLOAT_EQ(crate->durability, c.crateDurability) << c.name;
        EXPECT_EQ(bullet->GetCollisionSoundId() != -1, c.sound) << c.name;
        EXPECT_EQ(bullet->getParent() == nullptr, c.removed) << c.name;
    }
    EXPECT_FLOAT_EQ(shooter->Life().health, shooterHealth);
}

TEST_F(BulletTest, ReactionsByTargetKind)
{
    enum Outcome { Flies, Removed, Explodes };
    // Place flags are read from the scene's rows at each contact.
    fw::ValueMap& rows = vykcom_GetCurrentScene()->GetAdjustMap();
    ASSERT_NE(foe->AddWeapon(0, "gun", false, nullptr), nullptr);
    vyk_Weapon* foeGun = weaponOf(foe, "gun");
    vyk_ActivePlace* crate = placeNamed("crate");
    struct Case
    {
        const char* name;
        vyk_Weapon* weapon;
        std::function<void(vyk_BulletKind&)> setUp;
        const char* crateFlags;
        int target; // 0 the foe, 1 the crate, 2 a bullet of the foe's gun of kind 0, 3 of kind 1
        float explosion;
        Outcome own;
        bool otherRemoved;
        bool sound;
        float foeHealth;
        float crateDurability;
    };
    auto reaction = [](int32_t vyk_BulletKind::*field, int32_t value) {
        return [field, value](vyk_BulletKind& kind) { kind.*field = value; };
    };
    auto sameKindSoundOnly = [](vyk_BulletKind& kind) {
        kind.soundBulletCollision = "";
        kind.soundBulletSameKindCollision = "sounds/click.mp3";
    };
    const Case cases[] = {
        {"character, none: damage, flies on", gun, reaction(&vyk_BulletKind::contactChar, vykBulletContact_None),
         "", 0, 0.0f, Flies, false, true, 90.0f, 50.0f},
        {"character, remove: no such reaction", gun,
         reaction(&vyk_BulletKind::contactChar, vykBulletContact_Remove), "", 0, 0.0f, Flies, false, true, 90.0f,
         50.0f},
        {"character, explode without animation", gun,
         reaction(&vyk_BulletKind::contactChar, vykBulletContact_Explode), "", 0, 0.0f, Removed, false, true,
         90.0f, 50.0f},
        // The cannon's kind has no collision sounds and no contact damage.
        {"character, explode with animation", cannon, nullptr, "", 0, 0.0f, Explodes, false, false, 100.0f,
         50.0f},
        {"place, finish", gun, reaction(&vyk_BulletKind::contactPlace, vykBulletContact_Finish), "", 1, 0.0f,
         Removed, false, true, 100.0f, 40.0f},
        {"place, none", gun, reaction(&vyk_BulletKind::contactPlace, vykBulletContact_None), "", 1, 0.0f, Flies,
         false, true, 100.0f, 40.0f},
        // The character reaction (finish) holds, not the place reaction (none).
        {"place taken as a character", gun, reaction(&vyk_BulletKind::contactPlace, vykBulletContact_None),
         "ContactAsChar", 1, 0.0f, Removed, false, true, 100.0f, 40.0f},
        {"place that bullets pass", gun, nullptr, "BulletUnsens", 1, 0.0f, Flies, false, false, 100.0f, 50.0f},
        {"bullet, finish", gun, reaction(&vyk_BulletKind::contactBullet, vykBulletContact_Finish), "", 3, 0.0f,
         Removed, false, true, 100.0f, 50.0f},
        {"bullet, remove and finish", gun,
         reaction(&vyk_BulletKind::contactBullet, vykBulletContact_RemoveAndFinish), "", 3, 0.0f, Removed, true,
         true, 100.0f, 50.0f},
        {"bullet, explode", cannon, reaction(&vyk_BulletKind::contactBullet, vykBulletContact_Explode), "", 2,
         0.0f, Explodes, false, false, 100.0f, 50.0f},
        {"bullet, none", gun, reaction(&vyk_BulletKind::contactBullet, vykBulletContact_None), "", 3, 0.0f, Flies,
         false, true, 100.0f, 50.0f},
        // Bullets of the same kind index sound the same-kind collision, others the plain one.
        {"same kind: its own sound", gun, sameKindSoundOnly, "", 2, 0.0f, Flies, true, true, 100.0f, 50.0f},
        {"other kind: the plain sound", gun, sameKindSoundOnly, "", 3, 0.0f, Flies, true, false, 100.0f, 50.0f},
        {"explosion, explode", cannon, reaction(&vyk_BulletKind::contactExplosion, vykBulletContact_Explode), "",
         2, -1.0f, Explodes, false, false, 100.0f, 50.0f},
        {"explosion, explode if no solidity, some left", cannon,
         reaction(&vyk_BulletKind::contactExplosion, vykBulletContact_ExplodeIfNoSolidity), "", 2, -60.0f, Flies,
         false, false, 100.0f, 50.0f},
        {"explosion, explode if no solidity, none left", cannon,
         reaction(&vyk_BulletKind::contactExplosion, vykBulletContact_ExplodeIfNoSolidity), "", 2, -100.0f,
         Explodes, false, false, 100.0f, 50.0f},
        {"explosion, none", gun, reaction(&vyk_BulletKind::contactExplosion, vykBulletContact_None), "", 2,
         -500.0f, Flies, false, false, 100.0f, 50.0f},
    };
    const vyk_BulletKind gunKind = *gun->GetBulletKind(0);
    const vyk_BulletKind cannonKind = *cannon->GetBulletKind(0);
    for (const Case& c : cases) {
        *gun->GetBulletKind(0) = gunKind;
        *cannon->GetBulletKind(0) = cannonKind;
        if (c.setUp) c.setUp(*c.weapon->GetBulletKind(0));
        rows["502_Flags"] = fw::Value(c.crateFlags);
        foe->SetLife(1, 100.0f, 0.0f, true);
        crate->ChangeDurability(50.0f - crate->durability);
        vyk_Bullet* bullet = held(launch(c.weapon, 0));
        ASSERT_NE(bullet, nullptr) << c.name;
        vyk_Bullet* otherBullet = c.target >= 2 ? held(launch(foeGun, c.target - 2)) : nullptr;
        // An explosion's source is the other weapon; a contact's the node touched.
        fw::Node* other = c.explosion != 0.0f ? static_cast<fw::Node*>(foeGun)
                          : c.target == 0     ? static_cast<fw::Node*>(foe)
                          : c.target == 1     ? crate->baseNode
                                              : otherBullet;
        contact(bullet, other, c.explosion);
        const Outcome own = bullet->getParent() == nullptr              ? Removed
                            : bullet->GetState() == vyk_Bullet::Exploding ? Explodes
                                                                          : Flies;
        EXPECT_EQ(own, c.own) << c.name;
        if (otherBullet) {
            EXPECT_EQ(otherBullet->getParent() == nullptr, c.otherRemoved) << c.name;
        }
        EXPECT_EQ(bullet->GetCollisionSoundId() != -1, c.sound) << c.name;
        EXPECT_FLOAT_EQ(foe->Life().health, c.foeHealth) << c.name;
        EXPECT_FLOAT_EQ(crate->durability, c.crateDurability) << c.name;
    }
}

TEST_F(BulletTest, BulletsMeetBulletsAndExplosions)
{
    // Two bullets of the same owner pass each other.
    vyk_Bullet* first = held(launch(gun, 0));
    vyk_Bullet* second = held(launch(gun, 0));
    contact(first, second);
    EXPECT_NE(second->getParent(), nullptr);
    // A bullet of another owner is removed ("remove"), this one flies on.
    ASSERT_NE(foe->AddWeapon(0, "gun", false, nullptr), nullptr);
    vyk_Weapon* foeGun = weaponOf(foe, "gun");
    vyk_Bullet* enemy = held(launch(foeGun, 0));
    contact(first, enemy);
    EXPECT_EQ(enemy->getParent(), nullptr);
    EXPECT_NE(first->getParent(), nullptr);

    // An explosion of the own weapon leaves the bullet alone; another one takes its solidity.
    contact(first, gun, -500.0f);
    EXPECT_FLOAT_EQ(first->GetSolidity(), 100.0f);
    contact(first, foeGun, -60.0f);
    EXPECT_FLOAT_EQ(first->GetSolidity(), 40.0f);
    EXPECT_NE(first->getParent(), nullptr);
    contact(first, foeGun, -60.0f); // finish once the solidity is gone
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(BulletTest, FlightEndsByTimeAndAKindlessBulletGoesQuietly)
{
    vyk_Bullet* bullet = held(launch(gun, 0));
    bullet->getPhysicsBody()->setVelocity(fw::Vec2::ZERO);
    headless->frames(110); // 1.83 s of the 2 s flight
    EXPECT_NE(bullet->getParent(), nullptr);
    headless->frames(15);
    EXPECT_EQ(bullet->getParent(), nullptr);

    // The weapon goes: its bullets forget it and leave at the next step, exploding nothing.
    vyk_Bullet* orphan = held(launch(cannon, 0));
    orphan->getPhysicsBody()->setVelocity(fw::Vec2::ZERO);
    shooter->RemoveWeapons(0);
    EXPECT_EQ(orphan->GetWeapon(), nullptr);
    EXPECT_EQ(orphan->GetKind(), nullptr);
    EXPECT_EQ(orphan->getName(), "");
    EXPECT_LT(vykcom_GetActivePlaceIndex(orphan, vyk_NodeType::Bullet, nullptr), 0);
    headless->frames(2);
    EXPECT_EQ(orphan->getParent(), nullptr);
    EXPECT_FALSE(orphan->IsExplosionBegun());
}

TEST_F(BulletTest, ALoadedSceneEndsItsBulletsWithoutExploding)
{
    vyk_Scene* old = vykcom_GetCurrentScene();
    vyk_Bullet* shell = held(launch(cannon, 0));
    vyk_Bullet* ball = held(launch(gun, 0));
    ASSERT_NE(load("weapons"), nullptr);
    headless->frames(3);
    ASSERT_NE(vykcom_GetCurrentScene(), old);
    for (vyk_Bullet* bullet : {shell, ball}) {
        EXPECT_EQ(bullet->getParent(), nullptr);
        EXPECT_FALSE(bullet->IsExplosionBegun());
        EXPECT_EQ(bullet->GetState(), vyk_Bullet::Flying);
        EXPECT_EQ(bullet->GetKind(), nullptr); // its weapon went with the old scene
    }
}

TEST_F(BulletTest, ExplosionTimesAndTheDamageEvent)
{
    foe->setPosition(fw::Vec2(260.0f, 300.0f));
    struct Case
    {
        const char* name;
        float explosionMaxTime;
        float foeHealthAfter;
        bool removedAfterFirstStep;
    };
    const Case cases[] = {
        // The explosion action ends at its first step, before the animation applies anything.
        {"max time 0", 0.0f, 100.0f, true},
        // The bullet stays until the animation ends and applies the explosion.
        {"no limit", -1.0f, 70.0f, false},
    };
    // A flight limit shorter than the animation must not cut the explosion short.
    cannon->GetBulletKind(0)->movingMaxTime = 0.1f;
    for (const Case& c : cases) {
        foe->SetLife(1, 100.0f, 0.0f, true);
        cannon->GetBulletKind(0)->explosionMaxTime = c.explosionMaxTime;
        vyk_Bullet* shell = held(launch(cannon, 0));
        ASSERT_NE(shell, nullptr);
        shell->setPosition(fw::Vec2(240.0f, 300.0f));
        ASSERT_TRUE(shell->Explode());
        EXPECT_TRUE(shell->Explode()); // a second request changes nothing
        EXPECT_EQ(shell->GetState(), vyk_Bullet::Exploding);
        EXPECT_EQ(shell->getPhysicsBody(), nullptr);
        EXPECT_EQ(shell->getActionByTag(vyk_Bullet::FlightTag) != nullptr, true) << c.name; // the wait
        headless->frame();
        headless->frame();
        EXPECT_EQ(shell->getParent() == nullptr, c.removedAfterFirstStep) << c.name;
        headless->frames(60);
        EXPECT_EQ(shell->getParent(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(foe->Life().health, c.foeHealthAfter) << c.name;
    }

    // "damg=120,80" applies an explosion of that size at once; the wait then adds nothing.
    foe->SetLife(1, 100.0f, 0.0f, true);
    vyk_Bullet* shell = held(launch(cannon, 0));
    // The foe's 40 x 40 body starts 55 to the right: outside 100 x 100, inside 120 x 80.
    shell->setPosition(fw::Vec2(205.0f, 300.0f));
    shell->HandleArmatureEvent("damg");
    EXPECT_FLOAT_EQ(foe->Life().health, 100.0f);
    shell->HandleArmatureEvent("damg=120,80");
    EXPECT_FLOAT_EQ(foe->Life().health, 70.0f);
    EXPECT_TRUE(shell->IsExplosionApplied());
    EXPECT_TRUE(shell->OnExplosionAnim());
    EXPECT_FLOAT_EQ(foe->Life().health, 70.0f);
}

TEST_F(BulletTest, ADestroyedBulletStopsOnlyItsLoopingSound)
{
    using Audio = fw::experimental::AudioEngine;
    vyk_BulletKind* kind = gun->GetBulletKind(0);
    kind->soundMoving = "sounds/hum.mp3";
    kind->soundExplosion = "sounds/click.mp3";
    vyk_Bullet* flying = launch(gun, 0);
    vyk_Bullet* exploding = launch(gun, 0);
    const int loop = flying->GetLoopSoundId();
    ASSERT_NE(loop, Audio::INVALID_AUDIO_ID);
    ASSERT_TRUE(Audio::isLoop(loop));
    // Without an explosion animation the bullet goes at once; its explosion sound plays out.
    contact(exploding, placeNamed("crate")->baseNode);
    const int explosion = exploding->GetLoopSoundId();
    ASSERT_NE(explosion, Audio::INVALID_AUDIO_ID);
    fw::Node* slot = flying;
    vyk_Bullet::RemoveBullet(slot);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Audio::getState(loop), Audio::AudioState::ERROR);
    EXPECT_EQ(Audio::getState(explosion), Audio::AudioState::PLAYING);
}

TEST_F(BulletTest, HomingFollowsTheTargetAndDropsOneThatIsGone)
{
    vyk_BulletKind* kind = gun->GetBulletKind(0);
    kind->selfHoming = 1;
    kind->selfHomingVelocity = 100.0f;
    vyk_Bullet* bullet = held(launch(gun, 0));
    bullet->SetVelocity(fw::Vec2(0.0f, 300.0f));
    bullet->Update(1.0f); // the nearest opponent is the foe, straight to the right
    EXPECT_EQ(bullet->GetTarget(), foe);
    const fw::Vec2 v = bullet->getPhysicsBody()->getVelocity();
    EXPECT_NEAR(v.x, 100.0f, 0.5f);
    EXPECT_NEAR(v.y, 0.0f, 0.5f);
    vykcom_RemoveCharacter(foe);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    bullet->Update(1.0f);
    EXPECT_EQ(bullet->GetTarget(), nullptr);
}

TEST_F(BulletTest, ContactPauseEndsAlsoWithoutFlightLimit)
{
    vyk_BulletKind* kind = gun->GetBulletKind(0);
    kind->physShotPause = 0.2f;
    kind->movingMaxTime = -1.0f;
    vyk_Bullet* bullet = held(launch(gun, 0));
    bullet->getPhysicsBody()->setVelocity(fw::Vec2::ZERO);
    headless->frame();
    EXPECT_TRUE(bullet->AreContactsSuspended());
    EXPECT_EQ(bullet->getPhysicsBody()->getContactTestBitmask(), 0u);
    headless->frames(20);
    EXPECT_FALSE(bullet->AreContactsSuspended());
    EXPECT_EQ(bullet->getPhysicsBody()->getContactTestBitmask(), 1u);
    EXPECT_EQ(bullet->getPhysicsBody()->getCollisionBitmask(), 1u);
    headless->frames(600); // no time limit: it flies on
    EXPECT_NE(bullet->getParent(), nullptr);

    // A paused flight animation resumes at the next step, also without a time limit.
    vyk_BulletKind* shellKind = cannon->GetBulletKind(0);
    shellKind->movingAnim = "wave";
    shellKind->movingMaxTime = -1.0f;
    vyk_Bullet* shell = held(launch(cannon, 0));
    ASSERT_TRUE(shell->IsMovingAnimPlaying());
    shell->GetArmature()->Pause();
    ASSERT_TRUE(shell->GetArmature()->IsPaused());
    headless->frame();
    EXPECT_FALSE(shell->GetArmature()->IsPaused());
}

TEST_F(BulletTest, SparedBodiesLetTheBulletFlyOnThroughTheRealWorld)
{
    // Spared contacts go through the scene's listener on the real world: a bullet must not be
    // stopped by a body it leaves alone, or, without gravity or bounce, it would hang there.
    placeNamed("foe")->team = "blue";
    placeNamed("crate")->team = "blue";
    auto flying = [this](fw::Vec2 from, fw::Vec2 velocity) {
        vyk_Bullet* bullet = held(launch(gun, 0));
        bullet->setPosition(from);
        bullet->getPhysicsBody()->setVelocity(velocity);
        return bullet;
    };
    vyk_Bullet* east = flying(fw::Vec2(300.0f, 450.0f), fw::Vec2(300.0f, 0.0f));
    vyk_Bullet* west = flying(fw::Vec2(500.0f, 450.0f), fw::Vec2(-300.0f, 0.0f));
    vyk_Bullet* atFriend = flying(fw::Vec2(480.0f, 300.0f), fw::Vec2(300.0f, 0.0f));
    vyk_Bullet* atCrate = flying(fw::Vec2(250.0f, 600.0f), fw::Vec2(300.0f, 0.0f));
    const fw::Vec2 foeStart = foe->getPosition();
    headless->frames(60);

    // Bullets of one owner cross each other at full speed.
    EXPECT_GT(east->getPositionX(), 560.0f);
    EXPECT_LT(west->getPositionX(), 240.0f);
    EXPECT_NEAR(east->getPhysicsBody()->getVelocity().x, 300.0f, 30.0f);
    EXPECT_NEAR(west->getPhysicsBody()->getVelocity().x, -300.0f, 30.0f);
    // A character of the shooter's team is neither hurt nor pushed; the bullet flies past it.
    EXPECT_GT(atFriend->getPositionX(), 700.0f);
    EXPECT_FLOAT_EQ(foe->Life().health, 100.0f);
    EXPECT_NEAR(foe->getPositionX(), foeStart.x, 1.0f);
    // A place of the team stays solid: the bullet stops at it, the crate keeps its durability.
    ASSERT_NE(atCrate->getParent(), nullptr);
    EXPECT_LT(atCrate->getPositionX(), 400.0f);
    EXPECT_FLOAT_EQ(placeNamed("crate")->durability, 50.0f);
}

TEST_F(BulletTest, BulletsRemovedInsideCallbacksAndQueries)
{
    // A flying bullet hits the foe through the scene's contact listener and is finished
    // inside the begin callback.
    foe->SetLife(1, 100.0f, 0.0f, true);
    vyk_Bullet* bullet = held(launch(gun, 0));
    bullet->getPhysicsBody()->setVelocity(fw::Vec2(600.0f, 0.0f));
    headless->frames(60);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_FLOAT_EQ(placeNamed("foe")->character->Life().health, 90.0f);

    // A bullet of another owner inside an explosion's rectangle is finished in the query.
    ASSERT_NE(foe->AddWeapon(0, "gun", false, nullptr), nullptr);
    vyk_Bullet* enemy = held(launch(weaponOf(foe, "gun"), 0));
    enemy->getPhysicsBody()->setVelocity(fw::Vec2::ZERO);
    enemy->setPosition(fw::Vec2(500.0f, 500.0f));
    vyk_Bullet* shell = held(launch(cannon, 0));
    shell->setPosition(fw::Vec2(510.0f, 500.0f));
    cannon->GetBulletKind(0)->lifeDamageExplode = -150.0f;
    headless->frame();
    shell->ApplyExplosion(fw::Size::ZERO);
    EXPECT_EQ(enemy->getParent(), nullptr);
    headless->frames(10);
}

} // namespace

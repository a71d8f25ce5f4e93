// Weapons in a loaded scene: the shot pause and kind choice, the shot animation with its
// misfire, restart and "shot" event, deactivation during a shot, and the launch of a bullet.
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"
#include "weapon_scene_fixture.h"

namespace {

using fw::LogCapture;
using vyktest::WeaponSceneTest;

using WeaponTest = WeaponSceneTest;

TEST_F(WeaponTest, ShotPauseKindsAndCost)
{
    EXPECT_FLOAT_EQ(cannon->GetBulletsCost(), 0.0f); // no kind chosen yet
    EXPECT_EQ(gun->GetCurrentKind(), 0);             // the ActiveWeapons row chose kind 0
    ASSERT_TRUE(gun->SelectBulletKind("SLUG"));
    EXPECT_EQ(gun->GetCurrentKind(), 2);
    EXPECT_FLOAT_EQ(gun->GetBulletsCost(), 4.5f);
    EXPECT_FALSE(gun->SelectBulletKind("none"));
    EXPECT_EQ(gun->GetCurrentKind(), 2);

    struct Step
    {
        double clock;
        int kind;
        bool answer;
        std::size_t bullets; // live bullets of the gun afterwards
    };
    const Step steps[] = {
        // The first shot fires even while the clock reads less than the pause.
        {0.1, vyk_CharacterWeapon::CurrentKind, true, 3}, // slug: three bullets
        {0.3, vyk_CharacterWeapon::CurrentKind, true, 3}, // inside the pause: nothing
        {0.7, vyk_CharacterWeapon::CurrentKind, true, 6},
        {0.8, 16, true, 7}, // kinds outside 0..15 shoot kind 0
        {0.9, -5, true, 8},
    };
    for (const Step& step : steps) {
        shotClock = step.clock;
        EXPECT_EQ(gun->Shot(step.kind), step.answer) << step.clock;
        EXPECT_EQ(gun->GetBullets().size(), step.bullets) << step.clock;
    }
    EXPECT_DOUBLE_EQ(gun->GetLastShotTime(), 0.7);
    EXPECT_EQ(gun->GetCurrentKind(), 0);
    EXPECT_EQ(gun->Fire(16), nullptr);
    // The spread kind fans its three bullets over 30 degrees.
    ASSERT_NE(gun->Fire(1), nullptr);
    const auto& bullets = gun->GetBullets();
    ASSERT_EQ(bullets.size(), 11u);
    for (std::size_t i = 8; i < 11; ++i) {
        const fw::Vec2 v = bullets[i]->getPhysicsBody()->getVelocity();
        const float expected = -(-15.0f + 15.0f * static_cast<float>(i - 8));
        EXPECT_NEAR(std::atan2(v.y, v.x) * 180.0f / 3.14159265f, expected, 0.01f);
    }
    // The node name, asked through the framework's node, is the kind's full name.
    EXPECT_EQ(static_cast<fw::Node*>(bullets[0])->getName(), "gun->slug");
}

TEST_F(WeaponTest, TheShotTellsAShotMadeFromOneHeldBackOrRefused)
{
    // Through the character's weapon slot, as the game's fire key reaches the gun.
    ASSERT_TRUE(gun->SelectBulletKind("slug")); // three bullets, a 0.5 s shot pause
    vyk_BulletKind* unmakeable = gun->GetBulletKind(4);
    unmakeable->bulletSprite = "no_such_picture.png";
    struct Case
    {
        const char* name;
        double clock;
        int kind;
        bool gunActive;
        vyk_ShotResult result;
        std::size_t newBullets;
    };
    const Case cases[] = {
        {"ready", 10.0, vyk_CharacterWeapon::CurrentKind, true, vyk_ShotResult::Made, 3},
        {"held back by the pause", 10.3, vyk_CharacterWeapon::CurrentKind, true, vyk_ShotResult::HeldBack, 0},
        {"ready again after the pause", 10.6, vyk_CharacterWeapon::CurrentKind, true, vyk_ShotResult::Made,
         3},
        {"a kind whose bullet cannot be made", 10.7, 4, true, vyk_ShotResult::Failed, 0},
        {"no active weapon", 20.0, vyk_CharacterWeapon::CurrentKind, false, vyk_ShotResult::Failed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gun->SetActive(c.gunActive);
        shotClock = c.clock;
        const std::size_t before = gun->GetBullets().size();
        EXPECT_EQ(shooter->TryFireActiveWeapon(0, c.kind), c.result);
        EXPECT_EQ(gun->GetBullets().size() - before, c.newBullets);
    }
    // The yes-or-no answer keeps its meaning: a shot held back by the pause is no failure.
    gun->SetActive(true);
    ASSERT_TRUE(gun->SetCurrentKind(2));
    shotClock = 10.8; // 0.2 s after the last volley
    const std::size_t beforeHeld = gun->GetBullets().size();
    EXPECT_TRUE(shooter->FireActiveWeapon(0, vyk_CharacterWeapon::CurrentKind));
    EXPECT_EQ(gun->GetBullets().size(), beforeHeld);

    // A fire key held for two seconds, asked every frame: the shots made are exactly the
    // volleys fired, whatever the pause held back.
    gun->SetActive(true);
    ASSERT_TRUE(gun->SetCurrentKind(2));
    const std::size_t before = gun->GetBullets().size();
    int made = 0;
    int heldBack = 0;
    for (int frame = 0; frame < 120; ++frame) {
        shotClock = 30.0 + frame / 60.0;
        const vyk_ShotResult result = shooter->TryFireActiveWeapon(0, vyk_CharacterWeapon::CurrentKind);
        made += result == vyk_ShotResult::Made;
        heldBack += result == vyk_ShotResult::HeldBack;
    }
    EXPECT_EQ(made, 4);
    EXPECT_EQ(heldBack, 116);
    EXPECT_EQ(gun->GetBullets().size() - before, 3u * static_cast<std::size_t>(made));
}

TEST_F(WeaponTest, ShotAnimationWaitsMisfiresOrRestarts)
{
    ASSERT_EQ(shooter->SetActiveWeapon(0, "cannon", true), cannon);
    ASSERT_NE(cannon->GetArmature(), nullptr);
    // The file's outline is a static body on the armature.
    const fw::PhysicsBody* outline = cannon->GetArmature()->getPhysicsBody();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->isDynamic());
    EXPECT_EQ(outline->getCategoryBitmask(), 4u);

    EXPECT_TRUE(cannon->Shot(0));
    EXPECT_FALSE(cannon->IsShotFinished());
    EXPECT_EQ(shooter->GetLockWord(), 1);
    EXPECT_TRUE(cannon->GetBullets().empty());
    {
        LogCapture log;
        EXPECT_FALSE(cannon->Shot(0)); // the wait flag is set: a misfire
        EXPECT_TRUE(log.contains("Weapon cannon call shot when previous not finish"));
    }
    headless->frames(40);
    EXPECT_TRUE(cannon->IsShotFinished());
    EXPECT_EQ(cannon->GetBullets().size(), 1u);
    EXPECT_EQ(shooter->GetLockWord(), 0);

    // Without the wait flag a second shot restarts the animation; only one wait fires.
    cannon->GetBulletKind(0)->shotAnimWait = false;
    EXPECT_TRUE(cannon->Shot(0));
    headless->frames(5);
    EXPECT_TRUE(cannon->Shot(0));
    headless->frames(60);
    EXPECT_EQ(cannon->GetBullets().size(), 2u);
    EXPECT_EQ(shooter->GetLockWord(), 0);

    // The skeleton's "shot" event fires the kind it names and makes it current.
    cannon->OnArmatureEvent("shot=3");
    EXPECT_EQ(cannon->GetBullets().size(), 3u);
    EXPECT_EQ(cannon->GetCurrentKind(), 3);
    EXPECT_EQ(cannon->GetBullets().back()->getName(), "cannon->third");
}

TEST_F(WeaponTest, TheOutlineFollowsItsCharacterAlsoMirrored)
{
    const fw::Node* armature = cannon->GetArmature();
    ASSERT_NE(armature, nullptr);
    fw::PhysicsBody* outline = armature->getPhysicsBody();
    ASSERT_NE(outline, nullptr);
    auto extent = [outline] {
        cpBB box = cpBBNew(1e9, 1e9, -1e9, -1e9);
        cpBodyEachShape(
            outline->getChipmunkBody(),
            [](cpBody*, cpShape* shape, void* out) {
                auto* sum = static_cast<cpBB*>(out);
                *sum = cpBBMerge(*sum, cpShapeGetBB(shape));
            },
            &box);
        return box;
    };
    struct Case
    {
        const char* name;
        fw::Vec2 place;
        float scaleX;
        float left;  // of the 20 x 10 outline, from the armature's anchor point
        float right;
    };
    const Case cases[] = {
        {"as loaded", {200.0f, 300.0f}, 1.0f, -20.0f, 0.0f},
        {"moved", {350.0f, 420.0f}, 1.0f, -20.0f, 0.0f},
        {"mirrored", {500.0f, 200.0f}, -1.0f, 0.0f, 20.0f},
    };
    for (const Case& c : cases) {
        shooter->setPosition(c.place);
        shooter->setScaleX(c.scaleX);
        headless->frame();
        const fw::Vec2 anchor = armature->convertToWorldSpaceAR(fw::Vec2::ZERO);
        const cpBB box = extent();
        // The edges are 1 thick: the box reaches 1 beyond the outline.
        EXPECT_NEAR(box.l, anchor.x + c.left - 1.0f, 0.1) << c.name;
        EXPECT_NEAR(box.r, anchor.x + c.right + 1.0f, 0.1) << c.name;
        EXPECT_NEAR(box.t, anchor.y + 1.0f, 0.1) << c.name;
        EXPECT_NEAR(box.b, anchor.y - 11.0f, 0.1) << c.name;
    }
}

TEST_F(WeaponTest, DeactivationDuringAShotFiresNothingAndFreesTheOwner)
{
    ASSERT_EQ(shooter->SetActiveWeapon(0, "cannon", true), cannon);
    ASSERT_TRUE(cannon->Shot(0));
    ASSERT_EQ(shooter->GetLockWord(), 1);
    cannon->SetActive(false, true);
    EXPECT_EQ(shooter->GetLockWord(), 0);
    EXPECT_TRUE(cannon->IsShotFinished());
    EXPECT_FALSE(cannon->isVisible());
    headless->frames(60);
    EXPECT_TRUE(cannon->GetBullets().empty());
    EXPECT_EQ(shooter->GetLockWord(), 0);
}

TEST_F(WeaponTest, LaunchVelocityFollowsScaleAnglesAndOwner)
{
    fw::PhysicsBody* ownerBody = fw::PhysicsBody::createBox(fw::Size(10, 10));
    ownerBody->setGravityEnable(false);
    shooter->setPhysicsBody(ownerBody);
    headless->frame();
    struct Case
    {
        const char* name;
        float weaponScaleX;
        float startAngle;
        float muzzleAngle;
        fw::Vec2 ownerVelocity;
        bool sameDirection;
        fw::Vec2 expected;
    };
    const Case cases[] = {
        {"plain", 1.0f, 0.0f, 0.0f, {0, 0}, true, {300.0f, 0.0f}},
        {"flipped", -1.0f, 0.0f, 0.0f, {0, 0}, true, {-300.0f, 0.0f}},
        {"start angle", 1.0f, 90.0f, 0.0f, {0, 0}, true, {0.0f, 300.0f}},
        {"muzzle 30", 1.0f, 0.0f, 30.0f, {0, 0}, true, {259.8f, -150.0f}},
        {"owner against", 1.0f, 0.0f, 0.0f, {-100, 50}, true, {300.0f, 50.0f}},
        {"owner any way", 1.0f, 0.0f, 0.0f, {-100, 50}, false, {200.0f, 50.0f}},
    };
    vyk_BulletKind* kind = gun->GetBulletKind(0);
    for (const Case& c : cases) {
        gun->setScaleX(c.weaponScaleX);
        kind->startVelocityAngle = c.startAngle;
        kind->startVelocityOwnerSameDir = c.sameDirection;
        ownerBody->setVelocity(c.ownerVelocity);
        vyk_Bullet* bullet = launch(gun, 0, c.muzzleAngle);
        ASSERT_NE(bullet, nullptr) << c.name;
        const fw::Vec2 v = bullet->getPhysicsBody()->getVelocity();
        EXPECT_NEAR(v.x, c.expected.x, 0.1f) << c.name;
        EXPECT_NEAR(v.y, c.expected.y, 0.1f) << c.name;
        EXPECT_FLOAT_EQ(bullet->getScaleX(), c.weaponScaleX) << c.name;
    }

    // Scatter turns each bullet one way only, by 0 to 10 degrees.
    gun->setScaleX(1.0f);
    kind->startVelocityAngle = 0.0f;
    ownerBody->setVelocity(fw::Vec2::ZERO);
    kind->scatter = 10.0f;
    float smallest = 90.0f;
    float largest = -90.0f;
    for (int i = 0; i < 40; ++i) {
        const fw::Vec2 v = launch(gun, 0)->getPhysicsBody()->getVelocity();
        const float degrees = std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
        smallest = std::min(smallest, degrees);
        largest = std::max(largest, degrees);
    }
    EXPECT_GE(smallest, -0.001f);
    EXPECT_LE(largest, 10.001f);
    EXPECT_GT(largest - smallest, 2.0f);

    // The launch scale resizes the body: a 10 x 10 box scaled by 3 spans 30.
    kind->scatter = 0.0f;
    kind->bulletScale = fw::Vec2(3.0f, 3.0f);
    vyk_Bullet* big = launch(gun, 0);
    big->getPhysicsBody()->setVelocity(fw::Vec2::ZERO);
    headless->frame();
    cpBB box = cpBBNew(0, 0, 0, 0);
    cpBodyEachShape(
        big->getPhysicsBody()->getChipmunkBody(),
        [](cpBody*, cpShape* shape, void* out) { *static_cast<cpBB*>(out) = cpShapeGetBB(shape); }, &box);
    EXPECT_NEAR(box.r - box.l, 30.0f, 0.5f);
}

TEST_F(WeaponTest, ShotProcFiresThePlacesActiveWeapon)
{
    auto shot = [](const char* place) {
        return vykcom_CallProcByText(0x30002, "shot:", vykcom_GetCurrentScene(), placeNamed(place), 0, 0, 0,
                                     0, 0, 0);
    };
    EXPECT_EQ(shot("shooter"), 1);
    EXPECT_EQ(gun->GetBullets().size(), 1u);
    EXPECT_EQ(shot("crate"), 1); // no character: the list goes on
    shooter->DeactivateWeapons(0);
    EXPECT_EQ(shot("shooter"), 2);
    EXPECT_EQ(gun->GetBullets().size(), 1u);
}

} // namespace

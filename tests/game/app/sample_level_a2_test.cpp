// Level A2 of the sample game as the program loads it, without a window, its hero under
// gravity on the real physics world: the guard on the ledge sleeps until its radar sees the
// hero, then patrols with its walk and shoots; the turret fires only while the hero stands on
// its ray; the platform on a pin joint hangs from its hook and swings back; the energy crystal
// and the shield are taken by walking into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "game/drawn_bottom.h"
#include "game/level_a2_fixture.h"
#include "framework/base/ref_ptr.h"
#include "framework/particles/particle_system_quad.h"
#include "framework/physics/physics_shape.h"
#include "framework/render/image.h"
#include "framework/render/texture2d.h"
#include "game/state/game_values.h"

namespace {

using gametest::LevelA2Test;
using gametest::StandInChest;

using fwtest::kFrameSeconds;

class SampleLevelA2Test : public LevelA2Test
{
protected:
    static vyk_Character* characterNamed(const char* name)
    {
        const vyk_ActivePlace* place = placeNamed(name);
        return place ? place->character : nullptr;
    }

    // The bullets in flight that the named character's weapons fired.
    int bulletsOf(const char* name) const
    {
        const vyk_Character* owner = characterNamed(name);
        int count = 0;
        std::function<void(fw::Node*)> visit = [&](fw::Node* node) {
            if (const auto* bullet = dynamic_cast<const vyk_Bullet*>(node))
                if (bullet->GetWeapon() && bullet->GetWeapon()->GetOwner() == owner) ++count;
            for (fw::Node* child : node->getChildren())
                visit(child);
        };
        visit(scene);
        return count;
    }

    // A pellet of the named character's blaster, launched and then set flying from at with
    // velocity; the test holds it, so its place can be read after it is gone.
    fw::RefPtr<vyk_Bullet> heldPellet(const char* owner, const fw::Vec2& at, const fw::Vec2& velocity)
    {
        const vyk_Character* character = characterNamed(owner);
        const vyk_WeaponRecord* record = character ? character->FindWeapon(0, "blaster") : nullptr;
        auto* weapon = record ? dynamic_cast<vyk_Weapon*>(record->weapon) : nullptr;
        vyk_Bullet* bullet = weapon ? vyk_Weapon::CreateBullet(weapon, 0) : nullptr;
        if (bullet == nullptr || !scene->AddNodeToLayer(bullet, scene->GetRootLayer(), 0)) return nullptr;
        bullet->Start(0.0f);
        bullet->setPosition(at);
        bullet->SetVelocity(velocity);
        return bullet;
    }

    // Runs frames, and tells whether some frame's test held.
    bool someFrame(int frames, const std::function<bool()>& test)
    {
        bool seen = false;
        for (int frame = 0; frame < frames; ++frame) {
            headless->frame(kFrameSeconds);
            seen = test() || seen;
        }
        return seen;
    }

    static std::string demeanorOf(vyk_Character* character)
    {
        const vyk_DemeanorRecord* current = character->Demeanor().GetCurrent();
        return current ? current->animation : std::string();
    }

    static bool taken(const char* name)
    {
        const vyk_ActivePlace* place = placeNamed(name);
        return place && place->IsDisabled() && place->baseNode && !place->baseNode->isVisible();
    }
};

TEST_F(SampleLevelA2Test, TheGuardSleepsUntilItsRadarSeesTheHeroThenPatrolsItsLedgeAndShoots)
{
    vyk_Character* guard = characterNamed("guard");
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->Demeanor().HasDemeanor()) << "its demeanor file is read";
    const float home = guard->getPosition().x;

    // The hero at its start is far from the guard's radar.
    EXPECT_FALSE(someFrame(90, [&] { return std::fabs(guard->getPosition().x - home) > 2.0f; }));
    EXPECT_EQ(bulletsOf("guard"), 0);
    EXPECT_EQ(demeanorOf(guard), "idle");
    EXPECT_GT(guard->getPosition().y, 340.0f) << "it stands on the ledge";

    // On the ground below the ledge the hero is seen: the guard walks its beat and fires.
    dropHeroAt(760.0f, 140.0f, 2);
    float farthest = 0.0f;
    bool walked = false;
    bool fired = false;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        headless->frame(kFrameSeconds);
        farthest = std::max(farthest, std::fabs(guard->getPosition().x - home));
        walked = walked || demeanorOf(guard) == "walk";
        fired = fired || bulletsOf("guard") > 0;
    }
    EXPECT_GT(farthest, 20.0f) << "it patrols";
    EXPECT_LT(farthest, 100.0f) << "along its beat on the ledge";
    EXPECT_TRUE(walked) << "its demeanor plays its walk while it moves";
    EXPECT_TRUE(fired);
    EXPECT_GT(guard->getPosition().y, 340.0f) << "still on the ledge";
}

TEST_F(SampleLevelA2Test, TheGuardStaysOnItsLedgeWhenTheHeroRunsIntoIt)
{
    vyk_Character* guard = characterNamed("guard");
    ASSERT_NE(guard, nullptr);
    const float home = guard->getPosition().x;
    // The hero on the ledge, behind the guard, runs into it from either side for a second each.
    for (const float side : {-1.0f, 1.0f}) {
        dropHeroAt(home - side * 80.0f, 380.0f, 10);
        for (int frame = 0; frame < 60; ++frame) {
            hero->SetVelocity(fw::Vec2(side * 600.0f, hero->GetPhysicsVelocity().y));
            headless->frame(kFrameSeconds);
        }
    }
    headless->frames(120, kFrameSeconds);
    EXPECT_GT(guard->getPosition().y, 340.0f) << "it stands on the ledge";
    EXPECT_LT(std::fabs(guard->getPosition().x - home), 100.0f) << "along its beat";
}

TEST_F(SampleLevelA2Test, TheGuardAndTheHeroAreDrawnWithTheirFeetOnWhatTheyStandOn)
{
    headless->frames(60);
    for (const char* name : {"guard", "hero"}) {
        SCOPED_TRACE(name);
        vyk_Character* character = characterNamed(name);
        ASSERT_NE(character, nullptr);

        // The bottom of its body box, which rests on the ledge or the ground.
        const fw::PhysicsBody* body = character->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        const auto* box = dynamic_cast<const fw::PhysicsShapeBox*>(body->getFirstShape());
        ASSERT_NE(box, nullptr);
        float lowest = box->getPoint(0).y;
        for (int i = 1; i < box->getPointsCount(); ++i)
            lowest = std::min(lowest, box->getPoint(i).y);
        const float bodyBottom = character->convertToWorldSpaceAR(fw::Vec2(0, lowest)).y;

        // The bottom of its skeleton's picture, where its feet are drawn.
        ASSERT_NE(character->GetCurPoseArmature(), nullptr);
        auto* armature = dynamic_cast<vyk_Armature*>(character->GetCurPoseArmature()->GetNode());
        ASSERT_NE(armature, nullptr);
        const std::optional<float> feet = gametest::skeletonBottomInWorld(armature);
        ASSERT_TRUE(feet.has_value());
        EXPECT_NEAR(*feet, bodyBottom, 3.0f) << "an idle sway lifts it by 2 at most";
    }
    EXPECT_GT(characterNamed("guard")->getPosition().y, 340.0f) << "the guard stands on the ledge";
}

TEST_F(SampleLevelA2Test, TheRespawnFlagLightsASoftGlowAroundTheHeroThatStaysAboveTheGrass)
{
    const vyk_ActivePlace* flag = placeNamed("respawn");
    ASSERT_TRUE(flag && flag->baseNode);
    dropHeroAt(flag->baseNode->getPosition().x, 140.0f, 30);
    ASSERT_EQ(g_RespawnPlaceIndex, flag->index) << "the hero took the respawn flag";
    auto* portal = dynamic_cast<fw::ParticleSystemQuad*>(hero->GetEffect(vyk_TVEffect::TeleportPortal));
    ASSERT_NE(portal, nullptr);
    ASSERT_TRUE(portal->isActive());

    // The glow's picture is soft: strongest in the middle, fading steadily outwards to nothing
    // well inside its square, with no edge of its own.
    ASSERT_NE(portal->getTexture(), nullptr);
    fw::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(portal->getTexture()->getPath()));
    const int side = picture.getWidth();
    ASSERT_EQ(picture.getHeight(), side);
    const auto alpha = [&](int x, int y) { return picture.getData()[(y * side + x) * 4 + 3]; };
    const int middle = side / 2;
    EXPECT_GT(alpha(middle, middle), 200);
    int reach = 0; // rows below the middle that show any glow
    for (int y = middle + 1; y < side; ++y) {
        EXPECT_LE(alpha(middle, y), alpha(middle, y - 1)) << "row " << y;
        if (alpha(middle, y) > 0) reach = y - middle + 1;
    }
    EXPECT_LT(reach, middle) << "the glow fades out before the picture's edge";
    EXPECT_EQ(alpha(0, 0), 0);
    const float reachShare = static_cast<float>(reach) / static_cast<float>(middle);

    // Over a few of its pulses, every glow drawn stays above the hero's feet on the grass.
    const float feet = hero->getPosition().y - hero->GetPlace()->touchSize.height * 0.5f;
    int glowsSeen = 0;
    for (int frame = 0; frame < 180; ++frame) {
        headless->frame(kFrameSeconds);
        for (const fw::V3F_C4B_T2F_Quad& quad : portal->getQuads()) {
            const fw::Vec2 low = portal->convertToWorldSpace(fw::Vec2(quad.bl.vertices.x, quad.bl.vertices.y));
            const fw::Vec2 high = portal->convertToWorldSpace(fw::Vec2(quad.tr.vertices.x, quad.tr.vertices.y));
            const float centre = (low.y + high.y) * 0.5f;
            const float lowestGlow = centre - (high.y - low.y) * 0.5f * reachShare;
            EXPECT_GE(lowestGlow, feet - 1.0f) << "frame " << frame;
            ++glowsSeen;
        }
    }
    EXPECT_GT(glowsSeen, 0) << "the glow was drawn";
}

TEST_F(SampleLevelA2Test, TheTurretFiresOnlyWhileTheHeroStandsOnItsRay)
{
    // Below the ray, on the ground: nothing.
    dropHeroAt(860.0f, 140.0f, 2);
    EXPECT_FALSE(someFrame(90, [&] { return bulletsOf("turret") > 0; }));

    // On the thick platform the hero stands across the ray: the turret fires and its pellets
    // hurt the hero.
    const float health = hero->Life().health;
    dropHeroAt(640.0f, 310.0f, 2);
    EXPECT_TRUE(someFrame(60, [&] { return bulletsOf("turret") > 0; }));
    EXPECT_TRUE(someFrame(3 * 60, [&] { return hero->Life().health < health; })) << "the pellets reach the hero";
}

TEST_F(SampleLevelA2Test, TheSwingHangsFromItsHookAndSwingsBackWhenPushed)
{
    const vyk_ActivePlace* swing = placeNamed("swing");
    const vyk_ActivePlace* hook = placeNamed("hook");
    ASSERT_NE(swing, nullptr);
    ASSERT_NE(hook, nullptr);
    fw::PhysicsBody* body = swing->baseNode->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    const fw::Vec2 anchor = hook->baseNode->getPosition();
    headless->frames(60, kFrameSeconds);
    EXPECT_NEAR(swing->baseNode->getPosition().distance(anchor), 30.0f, 3.0f) << "it hangs where it was placed";

    body->setVelocity(fw::Vec2(400.0f, 0.0f));
    EXPECT_TRUE(someFrame(30, [&] { return std::fabs(swing->baseNode->getPosition().x - anchor.x) > 10.0f; }))
        << "a push swings it";
    headless->frames(60, kFrameSeconds);
    EXPECT_NEAR(swing->baseNode->getPosition().distance(anchor), 30.0f, 3.0f) << "still on its pin";
    EXPECT_LT(swing->baseNode->getPosition().y, anchor.y) << "below its hook";
}

TEST_F(SampleLevelA2Test, TheEnergyCrystalAndTheShieldAreTakenByWalkingIntoThem)
{
    // The display's right chest, which holds the shields.
    StandInChest right("ChestRight", {{"shield", "", 0, 0}});
    g_RightChest = &right;
    const float energy = g_Energy;

    dropHeroAt(1120.0f, 565.0f, 10);
    EXPECT_TRUE(taken("energy"));
    EXPECT_FLOAT_EQ(g_Energy, energy + 40.0f);

    dropHeroAt(880.0f, 380.0f, 10);
    EXPECT_TRUE(taken("shield"));
    EXPECT_EQ(right.Items()[0].count, 1);
    g_RightChest = nullptr;
}

} // namespace


TEST_F(SampleLevelA2Test, PelletsOfTheRedTeamFlyThroughEachOtherInsteadOfHangingInTheAir)
{
    // The guard's and the turret's pellets meet head-on high above the platforms. They spare
    // each other; stopped by their contact, they would hang there, without gravity or bounce,
    // for the rest of their flight.
    const fw::RefPtr<vyk_Bullet> guardPellet = heldPellet("guard", fw::Vec2(500.0f, 560.0f), fw::Vec2(420.0f, 0.0f));
    const fw::RefPtr<vyk_Bullet> turretPellet = heldPellet("turret", fw::Vec2(760.0f, 560.0f), fw::Vec2(-420.0f, 0.0f));
    ASSERT_NE(guardPellet, nullptr);
    ASSERT_NE(turretPellet, nullptr);
    headless->frames(40);
    for (const vyk_Bullet* pellet : {guardPellet.get(), turretPellet.get()}) {
        ASSERT_NE(pellet->getPhysicsBody(), nullptr) << "still flying";
        EXPECT_GT(std::fabs(pellet->getPhysicsBody()->getVelocity().x), 350.0f);
    }
    EXPECT_GT(guardPellet->getPositionX(), 700.0f) << "past the meeting point";
    EXPECT_LT(turretPellet->getPositionX(), 560.0f) << "past the meeting point";
}

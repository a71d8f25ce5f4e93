// The sample game's weapons as a player meets them: the turret's interval proc "shot" fires
// its blaster at the raider, the mortar's launcher lobs exploding bolts at the target crate,
// the raider picks its animation from its demeanor file, and the hero's black gun throws its
// eight kinds of bombs.
#include <gtest/gtest.h>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "weapon_scene_fixture.h"

namespace {

using SampleLevelWeaponsTest = vyktest::LoadedSceneTest;

TEST_F(SampleLevelWeaponsTest, TurretAndMortarHitTheirTargets)
{
    fw::LogCapture log;
    ASSERT_NE(load("level1"), nullptr);
    vyk_Character* raider = placeNamed("raider")->character;
    vyk_ActivePlace* target = placeNamed("target");
    ASSERT_NE(raider, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(raider->Demeanor().HasDemeanor());
    std::string active;
    ASSERT_TRUE(placeNamed("turret")->character->GetActiveWeaponName(0, active));
    EXPECT_EQ(active, "blaster");
    ASSERT_TRUE(placeNamed("mortar")->character->GetActiveWeaponName(0, active));
    EXPECT_EQ(active, "launcher");

    // The turret's interval proc fires once a second and its shot pause is shorter, both on
    // the frame clock: six seconds of frames land a pellet (10 points each) about once a second.
    headless->frames(60 * 6);
    const std::size_t hits = log.count("raider hit");
    EXPECT_GE(hits, 4u);
    EXPECT_FLOAT_EQ(raider->Life().health, 100.0f - 10.0f * static_cast<float>(hits));
    EXPECT_LT(target->durability, 60.0f);
    EXPECT_TRUE(log.contains("target hit"));
}

TEST_F(SampleLevelWeaponsTest, AnOffScreenTurretsWeaponIsSilentUntilTheTurretIsInView)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_Character* turret = placeNamed("turret")->character;
    ASSERT_NE(turret, nullptr);
    auto* blaster = dynamic_cast<vyk_Weapon*>(turret->GetWeapons().at("blaster").weapon);
    ASSERT_NE(blaster, nullptr);

    // Heard only while in view, as a level designer writes it.
    vykcom_SetActivePlaceParamByName(placeNamed("turret")->baseNode, "DistanceHandle", "Only");
    headless->frames(90);
    EXPECT_FLOAT_EQ(turret->GetSoundFactor(), 0.0f) << "the turret stands beyond the view";
    EXPECT_FLOAT_EQ(blaster->GetVolumeFactor(), 0.0f);

    vykcom_ScrollWorldTo(vykcom_NodeWorldPosition(turret) - fw::Vec2(300, 80), true);
    headless->frames(3);
    EXPECT_FLOAT_EQ(turret->GetSoundFactor(), 1.0f);
    EXPECT_FLOAT_EQ(blaster->GetVolumeFactor(), 1.0f);
}

using SampleWeaponFileTest = vyktest::WeaponSceneTest;

TEST_F(SampleWeaponFileTest, TheBlackGunsEightBombsLoadAndOneBlastsACrate)
{
    fw::LogCapture log;
    ASSERT_NE(shooter->AddWeapon(0, "weapons/black_gun", false, nullptr), nullptr);
    vyk_Weapon* blackGun = weaponOf(shooter, "black_gun");
    ASSERT_NE(blackGun, nullptr);
    EXPECT_FALSE(log.contains("Unknown weapon parameter"));
    struct Kind
    {
        const char* name;
        int count;
        float cost; // of one throw
    };
    const Kind kinds[] = {{"bomb1", 1, 1}, {"bomb2", 1, 2}, {"bomb3", 3, 3}, {"bomb4", 1, 2},
                          {"bomb5", 1, 3}, {"bomb6", 1, 1}, {"bomb7", 5, 5}, {"bomb8", 1, 5}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(kinds[k].name);
        ASSERT_TRUE(blackGun->SelectBulletKind(kinds[k].name));
        EXPECT_EQ(blackGun->GetCurrentKind(), k);
        EXPECT_EQ(blackGun->GetBulletKind(k)->bulletsCount, kinds[k].count);
        EXPECT_FLOAT_EQ(blackGun->GetBulletsCost(), kinds[k].cost);
        EXPECT_GT(blackGun->GetBulletKind(k)->shotPauseTime, 0.1f) << "a held fire key throws at a pace";
        vyk_Bullet* bomb = vyk_Weapon::CreateBullet(blackGun, k);
        ASSERT_NE(bomb, nullptr);
        EXPECT_NE(bomb->GetArmature(), nullptr);
    }
    EXPECT_FALSE(blackGun->SelectBulletKind("bomb9"));
    headless->frame(); // the bombs made above, never added to the scene, go

    // The shooter stands so that a bomb1 thrown from it flies into the crate.
    vyk_ActivePlace* crate = placeNamed("crate");
    ASSERT_TRUE(blackGun->SelectBulletKind("bomb1"));
    const vyk_BulletKind& bomb1 = *blackGun->GetBulletKind(0);
    const fw::Vec2 muzzle = vykcom_NodeWorldPosition(blackGun) + bomb1.muzzlePlace;
    const fw::Vec2 aim =
        vykcom_NodeWorldPosition(crate->baseNode) - bomb1.startVelocity.getNormalized() * 150.0f;
    shooter->setPosition(shooter->getPosition() + (aim - muzzle));
    ASSERT_EQ(shooter->SetActiveWeapon(0, "black_gun", true), blackGun);
    ASSERT_EQ(shooter->TryFireActiveWeapon(0, vyk_CharacterWeapon::CurrentKind), vyk_ShotResult::Made);
    ASSERT_EQ(blackGun->GetBullets().size(), 1u);
    headless->frames(90);
    EXPECT_FLOAT_EQ(crate->durability, 50.0f - 15.0f) << "worn by the hit";
    EXPECT_TRUE(blackGun->GetBullets().empty()) << "the bomb is gone after its blast";
}

} // namespace

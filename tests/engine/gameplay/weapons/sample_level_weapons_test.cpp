// The sample level's weapons as a player meets them: the turret's interval proc "shot" fires
// its blaster at the raider, the mortar's launcher lobs exploding bolts at the target crate,
// and the raider picks its animation from its demeanor file.
#include <gtest/gtest.h>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"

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

} // namespace

// The weapon rows of a place: Weapons loads the files and keeps the active weapon,
// WeaponsParams reloads them with new keys only at run time from a script, ActiveWeapons
// chooses the active weapons, their slots and kinds; the trajectory rows.
#include <gtest/gtest.h>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/gameplay/params/weapon_param_handlers.h"
#include "framework/actions/point_array.h"
#include "weapon_scene_fixture.h"

namespace {

class WeaponRowsTest : public vyktest::WeaponSceneTest
{
protected:
    // Applies row of the shooter's place with value and the calling row; the value kept.
    std::string setRow(int row, const std::string& value, int caller = -1)
    {
        fw::Value kept(value);
        std::string key;
        vyk_ActivePlace* place = placeNamed("shooter");
        vykcom_CallParamHandler(place->baseNode, kept, &key, &vykcom_GetCurrentScene()->GetAdjustMap(), row,
                                0, 0, caller);
        return kept.asString();
    }

    std::string activeName() const
    {
        std::string name;
        return shooter->GetActiveWeaponName(0, name) ? name : "-";
    }
};

TEST_F(WeaponRowsTest, WeaponsReloadKeepsTheActiveWeapon)
{
    EXPECT_EQ(shooter->GetWeapons().size(), 2u); // "cannon>>unused" loaded cannon
    EXPECT_EQ(activeName(), "gun");
    EXPECT_EQ(setRow(150, "cannon,gun"), "cannon,gun");
    vyk_Weapon* reloaded = weaponOf(shooter, "gun");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(activeName(), "gun");
    EXPECT_TRUE(reloaded->isVisible());
    // A list without the active weapon leaves none active; a missing file is skipped.
    setRow(150, "cannon,missing");
    EXPECT_EQ(shooter->GetWeapons().size(), 1u);
    EXPECT_EQ(activeName(), "-");
}

TEST_F(WeaponRowsTest, WeaponsParamsReloadOnlyFromAScriptAtRunTime)
{
    EXPECT_EQ(gun->GetBulletKind(0)->bulletsCount, 1);
    // Another handler's call, and a call during a scene load, change nothing.
    setRow(151, "bulletscount_0=4", vykcom_WeaponsRow);
    EXPECT_EQ(weaponOf(shooter, "gun")->GetBulletKind(0)->bulletsCount, 1);
    vykcom_SetAppState(3);
    setRow(151, "bulletscount_0=4");
    vykcom_SetAppState(vykAppState_Running);
    EXPECT_EQ(weaponOf(shooter, "gun")->GetBulletKind(0)->bulletsCount, 1);

    setRow(151, "BulletsCount_0=4");
    vyk_Weapon* reloaded = weaponOf(shooter, "gun");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetBulletKind(0)->bulletsCount, 4);
    EXPECT_EQ(weaponOf(shooter, "cannon")->GetBulletKind(0)->bulletsCount, 4);
    EXPECT_EQ(activeName(), "gun");
}

TEST_F(WeaponRowsTest, ActiveWeaponsChoosesWeaponsSlotsAndKinds)
{
    struct Case
    {
        const char* text;
        std::string kept;
        std::string active;
        int gunKind;
        int cannonKind;
    };
    const Case cases[] = {
        {"cannon,3", "cannon,3", "cannon", 0, 3},
        {"gun,,0", "gun,,0", "gun", 0, 3},
        {"gun,2;cannon", "gun,2;cannon", "gun", 2, 3}, // cannon would go to slot 1
        {"cannon,20", "cannon,20", "cannon", 2, 3},    // kinds outside 0..15 are left alone
        {"cannon,-2", "cannon,-2", "cannon", 2, 3},
        {"sword,1", "", "-", 2, 3},
        {"", "", "-", 2, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setRow(152, c.text), c.kept) << c.text;
        EXPECT_EQ(activeName(), c.active) << c.text;
        EXPECT_EQ(gun->GetCurrentKind(), c.gunKind) << c.text;
        EXPECT_EQ(cannon->GetCurrentKind(), c.cannonKind) << c.text;
    }
}

TEST_F(WeaponRowsTest, TrajectoryRowsSetThePointsAndTension)
{
    vyk_ActivePlace* place = placeNamed("shooter");
    setRow(153, "7");
    ASSERT_NE(place->trajectory, nullptr);
    ASSERT_EQ(place->trajectory->count(), 1u);
    EXPECT_EQ(place->trajectory->getControlPointAtIndex(0), fw::Vec2(7.0f, 7.0f));
    setRow(153, "0,0;;10,20;");
    EXPECT_EQ(place->trajectory->count(), 2u);
    setRow(154, "0.5");
    EXPECT_FLOAT_EQ(place->trajectoryTension, 0.5f);
    setRow(154, "nan");
    EXPECT_FLOAT_EQ(place->trajectoryTension, 0.5f);
}

} // namespace

// WeaponSceneTest: the weapons fixture scene loaded with the weapon files of
// tests/fixtures/weapons and the probe skeleton on the search path; the shooter's weapons
// "gun" and "cannon" and the bullets in the scene at hand, and a scripted shot clock.
#pragma once

#include <string>
#include <vector>

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "engine/loaded_scene_fixture.h"

namespace vyktest {

class WeaponSceneTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        previousClock = vyk_Weapon::SetClock([this] { return shotClock; });
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/weapons").c_str());
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
        ASSERT_NE(load("weapons"), nullptr);
        shooter = placeNamed("shooter")->character;
        foe = placeNamed("foe")->character;
        ASSERT_NE(shooter, nullptr);
        ASSERT_NE(foe, nullptr);
        gun = weaponOf(shooter, "gun");
        cannon = weaponOf(shooter, "cannon");
        ASSERT_NE(gun, nullptr);
        ASSERT_NE(cannon, nullptr);
    }

    void TearDown() override
    {
        vyk_Weapon::SetClock(previousClock);
        LoadedSceneTest::TearDown();
    }

    static vyk_Weapon* weaponOf(vyk_Character* character, const char* name)
    {
        const vyk_WeaponRecord* record = character->FindWeapon(0, name);
        return record ? dynamic_cast<vyk_Weapon*>(record->weapon) : nullptr;
    }

    // A bullet of weapon's kind added to the scene at the weapon and launched at angle.
    static vyk_Bullet* launch(vyk_Weapon* weapon, int kind, float angle = 0.0f)
    {
        vyk_Bullet* bullet = vyk_Weapon::CreateBullet(weapon, kind);
        vyk_Scene* scene = vykcom_GetCurrentScene();
        if (bullet == nullptr || !scene->AddNodeToLayer(bullet, scene->GetRootLayer(), 0)) return nullptr;
        bullet->Start(angle);
        return bullet;
    }

    double shotClock = 100.0;
    std::function<double()> previousClock;
    vyk_Character* shooter = nullptr;
    vyk_Character* foe = nullptr;
    vyk_Weapon* gun = nullptr;
    vyk_Weapon* cannon = nullptr;
};

} // namespace vyktest

// The shot animation wait of a weapon and the explosion animation wait of a bullet.
#include "engine/gameplay/actions/weapon_waits.h"

#include <utility>

#include "engine/gameplay/weapons/vyk_weapon.h"

// Builds the two waits on one shared init, which takes the character to hold, the armature, the
// longest wait and the callback. The weapon's wait passes the weapon's owner, or null without a
// weapon.
vyk_WeaponAnimWait* vyk_WeaponAnimWait::create(vyk_Weapon* weapon, int kind, vyk_Armature* armature,
                                               vykcom_WaitCallback callback, float longestWait)
{
    auto* wait = new vyk_WeaponAnimWait();
    wait->init(weapon ? weapon->GetOwner() : nullptr, armature, longestWait, std::move(callback));
    wait->_weapon = weapon;
    wait->_kind = kind;
    wait->autorelease();
    return wait;
}

void vyk_WeaponAnimWait::Cancel()
{
    _hold.Release();
    // With the callback gone, a wait that still reaches its end has nothing to fire.
    _callback = nullptr;
}

vyk_BulletExplAnimWait* vyk_BulletExplAnimWait::create(vyk_Bullet* bullet, vyk_Armature* armature,
                                                       vykcom_WaitCallback callback, float longestWait)
{
    auto* wait = new vyk_BulletExplAnimWait();
    // The null stands for the character to hold.
    wait->init(nullptr, armature, longestWait, std::move(callback));
    wait->_bullet = bullet;
    wait->autorelease();
    return wait;
}

// The two armature waits of weapons and bullets: vyk_WeaponAnimWait fires a weapon's bullets
// once its shot animation is done (and holds the owner character's lock meanwhile, so the
// character's own animations are refused), vyk_BulletExplAnimWait applies a bullet's
// explosion once its explosion animation is done. Both run with tag 200 on the weapon or
// bullet node and call their callback only when they end by themselves.
#pragma once

#include "engine/gameplay/characters/wait_actions.h"

class vyk_Bullet;
class vyk_Weapon;

class vyk_WeaponAnimWait : public vykAction_WaitArmatureAnimation
{
public:
    // Holds the lock of the weapon's owner (when it has one); autoreleased.
    static vyk_WeaponAnimWait* create(vyk_Weapon* weapon, int kind, vyk_Armature* armature,
                                      vykcom_WaitCallback callback, float longestWait);

    vyk_Weapon* GetWeapon() const { return _weapon; }
    int GetKind() const { return _kind; }
    // Ends the wait without firing: the owner's lock is given back now and the callback
    // dropped, before the action itself is removed.
    void Cancel();

private:
    vyk_WeaponAnimWait() = default;

    vyk_Weapon* _weapon = nullptr;
    int _kind = 0;
};

class vyk_BulletExplAnimWait : public vykAction_WaitArmatureAnimation
{
public:
    // Holds no character; autoreleased.
    static vyk_BulletExplAnimWait* create(vyk_Bullet* bullet, vyk_Armature* armature,
                                          vykcom_WaitCallback callback, float longestWait);

    vyk_Bullet* GetBullet() const { return _bullet; }

private:
    vyk_BulletExplAnimWait() = default;

    vyk_Bullet* _bullet = nullptr;
};

// vyk_CharacterWeapon: what a character needs of a weapon it carries in its weapon slot. The
// weapon component implements it and installs the factory that makes a weapon from a ".wpn"
// file; the character keeps its weapons by name and reaches them only through this surface.
#pragma once

#include <functional>
#include <string>

#include "framework/base/value.h"

namespace fw {
class Node;
}
class vyk_Character;

// What became of a shot request.
enum class vyk_ShotResult {
    // Bullets were fired, or a shot animation started that fires them when it ends.
    Made,
    // Held back by the kind's shot pause: nothing was done, and no bullet comes of it.
    HeldBack,
    // Refused: a misfire during a running shot animation, or no bullet could be made.
    Failed,
};

class vyk_CharacterWeapon
{
public:
    // Bullet kinds run from 0 to 15; CurrentKind names the weapon's current kind.
    static constexpr int KindCount = 16;
    static constexpr int CurrentKind = -3;

    virtual ~vyk_CharacterWeapon() = default;

    // The weapon's node (retained by the character while the weapon is in its slot).
    virtual fw::Node* GetNode() const = 0;
    // The weapon's own name (its file's "name" key).
    virtual std::string GetName() const = 0;
    virtual void SetActive(bool on) = 0;
    virtual bool IsActive() const = 0;
    // Bullets count times the bullet cost of the current kind.
    virtual float GetBulletsCost() const = 0;
    // Fires kind (CurrentKind: the current one) and tells whether a shot was made, held back
    // by the shot pause or refused.
    virtual vyk_ShotResult TryShot(int kind) = 0;
    // TryShot answered as true or false: a shot held back by the pause counts as true, so a
    // caller that pays per shot asks TryShot instead.
    bool Shot(int kind) { return TryShot(kind) != vyk_ShotResult::Failed; }
    // Hangs the weapon's node under the character.
    virtual void Reparent(vyk_Character* character) = 0;
    // Takes the weapon out of the scene.
    virtual void Remove() = 0;
    // Plays an animation on the weapon's armature (idle: only when it is not playing).
    virtual bool PlayAnimation(const std::string& name, int loopMode, float timeScale, bool idle) = 0;
    virtual bool SetSkin(const std::string& name, bool temporary) = 0;
    // The current bullet kind, 0 to 15; -1 for none.
    virtual int GetCurrentKind() const = 0;
    // Makes kind (0 to 15) current; false for another value.
    virtual bool SetCurrentKind(int kind) = 0;
    // Makes the first kind whose bullet carries the name (without regard to case) current;
    // false when none does.
    virtual bool SelectBulletKind(const std::string& name) = 0;
    // The factor (0 silent to 1 full) that the carrying character's view and distance set on
    // the weapon's shot sounds and on the bullets it launches.
    virtual void SetVolumeFactor(float factor) = 0;
};

struct vyk_WeaponRecord;

// Null-safe forwarders to a weapon: its current kind (-1 without weapon) and the choice of a
// kind by its bullet's name (false without weapon).
int vykcom_GetWeaponBulletKind(const vyk_CharacterWeapon* weapon);
bool vykcom_SelectBulletKind(vyk_CharacterWeapon* weapon, const std::string& name);
bool vykcom_SelectBulletKindOfParams(const vyk_WeaponRecord* record, const std::string& name);

// Makes a weapon from a weapon file with optional overrides; null when it cannot be made.
using vyk_CharacterWeaponFactory =
    std::function<vyk_CharacterWeapon*(const std::string& file, const fw::ValueMap* overrides)>;

// Installs the factory and returns the one installed before; without one no weapon loads.
vyk_CharacterWeaponFactory vykcom_SetCharacterWeaponFactory(vyk_CharacterWeaponFactory factory);

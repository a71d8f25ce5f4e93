// vyk_Weapon: the node that a character carries and fires. It is read from a ".wpn" weapon
// file (weapon_file.cpp), hangs in its character's "Base" slot, may show a skeletal armature
// with a static body outline, and holds 16 bullet kinds. TryShot respects the kind's shot pause,
// misfires or restarts while a shot animation runs, plays the shot animation and fires at its
// end (or on the armature's "shot" event), or fires at once; Fire makes the kind's bullets,
// adds them to the scene and launches them.
//
// The weapon knows its live bullets: when it is removed or destroyed, each of them loses its
// weapon and kind and flies on harmless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/weapons/bullet_kind.h"
#include "framework/base/value.h"

class vyk_Armature;
class vyk_Bullet;
class vyk_Character;

class vyk_Weapon : public vyk_Node, public vyk_CharacterWeapon
{
public:
    // Tag of the shot animation wait on the weapon.
    static constexpr int ShotWaitTag = 200;
    // The most bullets one shot makes; larger counts in a file are cut to it.
    static constexpr int MaxBulletsCount = 100;

    // Adds ".wpn" to a name that holds no ".wpn"; null (silently) when no such file exists,
    // null with "Cannot load weapon file %s" when the file is refused. Autoreleased.
    static vyk_Weapon* CreateFromFile(std::string& fileName, const fw::ValueMap* overrides);
    // Reads the weapon file into this weapon (weapon_file.cpp); false for a missing file or one
    // without entries.
    bool LoadFromFile(const std::string& fileName, const fw::ValueMap* overrides);
    // A bullet of kind (0..15) of weapon, with its picture and body; null (logged) when its
    // armature or sprite cannot be made, or for another kind. Autoreleased.
    static vyk_Bullet* CreateBullet(vyk_Weapon* weapon, int kind);

    ~vyk_Weapon() override;

    // ---- vyk_CharacterWeapon -----------------------------------------------------------------
    fw::Node* GetNode() const override;
    std::string GetName() const override { return _weaponName; }
    // SetActive(on, true).
    void SetActive(bool on) override;
    bool IsActive() const override { return _active; }
    float GetBulletsCost() const override;
    vyk_ShotResult TryShot(int kind) override;
    // Hangs the weapon in the character's "Base" slot.
    void Reparent(vyk_Character* character) override;
    void Remove() override;
    bool PlayAnimation(const std::string& name, int loopMode, float timeScale, bool idle) override;
    bool SetSkin(const std::string& name, bool temporary) override;
    int GetCurrentKind() const override { return _currentKind; }
    bool SetCurrentKind(int kind) override;
    bool SelectBulletKind(const std::string& name) override;

    // ---- Shots -----------------------------------------------------------------------------
    // Shows or hides the weapon. Deactivating with stopActions ends a pending shot animation
    // wait without firing and stops every action; deactivating stops the armature's
    // animation; activating plays the activate animation once.
    void SetActive(bool on, bool stopActions);
    // The first bullet made, or null (no scene, kind outside 0..15, no bullet made).
    vyk_Bullet* Fire(int kind);
    // True while no shot animation wait runs.
    bool IsShotFinished() const;
    // The shot wait's callback: fires the wait's kind unless a bullet is pending already.
    bool OnShotAnimDone(int kind);
    // The armature's event: "shot" or "shot=k" fires kind 0 or k.
    void OnArmatureEvent(const char* text);

    // ---- Queries ---------------------------------------------------------------------------
    // n = -3: the current kind; null outside 0..15.
    vyk_BulletKind* GetBulletKind(int n);
    const vyk_BulletKind* GetBulletKind(int n) const;
    vyk_Character* GetOwner() const { return _owner; }
    vyk_Armature* GetArmature() const { return _armature; }
    float GetBaseMultiplier() const { return _baseMultiplier; }
    float GetVolumeFactor() const { return _volumeFactor; }
    void SetVolumeFactor(float factor) override { _volumeFactor = factor; }
    double GetLastShotTime() const { return _lastShotTime; }
    const std::string& GetActivateAnimation() const { return _activateAnimation; }
    // The owner's nearest living opponent to point; null without owner.
    vyk_Character* FindTarget(const fw::Vec2& point) const;
    // The owner's body velocity; zero without owner or body.
    fw::Vec2 GetOwnerVelocity() const;
    // Degrees: the weapon's rotation plus its ancestors' below the scene's root layer; 0
    // outside the root layer or without a scene.
    float GetSceneRotation() const;

    // ---- Bullets ---------------------------------------------------------------------------
    // Live bullets register here, and leave when they are destroyed.
    void AttachBullet(vyk_Bullet* bullet);
    void DetachBullet(vyk_Bullet* bullet);
    const std::vector<vyk_Bullet*>& GetBullets() const { return _bullets; }

    // The clock of the shot pause (seconds, monotonic); the director's frame clock unless
    // replaced.
    // Returns the clock installed before.
    static std::function<double()> SetClock(std::function<double()> clock);

protected:
    vyk_Weapon();

private:
    friend class vyk_WeaponFileReader;
    void playShotSound(const vyk_BulletKind& kind, bool misfire);
    void releaseBullets();
    void createArmature(const std::string& name);

    double _lastShotTime = 0.0;
    bool _hasShot = false;
    // Only compared with null: whether the latest firing made a bullet; never dereferenced.
    const vyk_Bullet* _pendingBullet = nullptr;
    int _soundId = -1;
    float _volumeFactor = 1.0f;
    int _currentKind = -1;
    std::string _weaponName;
    float _baseMultiplier = 0.0f;
    vyk_Character* _owner = nullptr;
    bool _active = false;
    std::string _activateAnimation;
    vyk_Armature* _armature = nullptr;
    fw::Vec2 _weaponPosition;
    fw::Vec2 _armatureScale{1.0f, 1.0f};
    fw::Size _bodySize;
    float _bodyBorder = 1.0f;
    int32_t _bodyBitmasks[3] = {0, 0, 0};
    vyk_BulletKind _kinds[vyk_BulletKind::Count];
    std::vector<vyk_Bullet*> _bullets;
};

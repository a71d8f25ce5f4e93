// vyk_Bullet: a node with a dynamic body that a weapon launches. It flies under its flight
// action (tag 200), may home in on an opposing character, plays a looping flight sound whose
// volume follows its visibility or its distance, and reacts to contacts by the reactions its
// kind sets per target (character, bullet, place, explosion): damage, sounds, explosion or
// removal. Its explosion plays a skeletal animation under the explosion action (tag 201) and
// hands an area push to the scene.
//
// A bullet points at its weapon and at its kind record inside the weapon. Both become null
// when the weapon is removed or destroyed; such a bullet reacts to nothing and its flight
// ends quietly. Its homing target is retained and dropped once that character has left its
// place.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/weapons/bullet_kind.h"

namespace fw {
class Sprite;
}
class vyk_Armature;
class vyk_Character;
class vyk_Weapon;

class vyk_Bullet : public vyk_Node
{
public:
    static constexpr int FlightTag = 200;
    static constexpr int ExplosionWaitTag = 200;
    static constexpr int ExplosionTag = 201;
    // The longest wait for an explosion animation before its push is applied.
    static constexpr float ExplosionAnimMaxWait = 5.0f;
    enum State : int32_t { Created = 0, Flying = 1, Exploding = 2 };

    ~vyk_Bullet() override;

    // The kind's full name; empty without kind.
    const std::string& getName() const override;
    // The view check (flag bit 0): visibility, sound factor and the sounds' volumes.
    void CheckInView(uint32_t flags) override;

    // Launches the bullet at the muzzle, turned by angle (degrees); once, by the weapon.
    void Start(float angle);
    // Every second of the flight: target upkeep and homing.
    void Update(float dt);
    // A contact of the bullet in ownSlot with the node in otherSlot: from the scene's contact
    // listener (value 0) or from an area push (goAhead true, value the push's damage). A node
    // that this removes has its slot cleared. False when the bullet passes by the other body
    // (its shooter, an insensitive place, its own team, a bullet of the same owner): such a
    // contact must not stop the bullet.
    static bool HandleContact(fw::Node*& ownSlot, fw::Node*& otherSlot, bool goAhead, float value);
    // True when the bullet goes on for its explosion; false when the caller must remove it.
    bool Explode();
    // The explosion's push; a size of width 0 takes the kind's explosion size.
    void ApplyExplosion(const fw::Size& size);
    // The explosion wait's callback: applies the explosion unless a "damg" event did.
    bool OnExplosionAnim();
    // The armature's events: "damg" or "damg=w,h" applies the explosion now.
    void HandleArmatureEvent(const char* text);
    void SetVelocity(const fw::Vec2& velocity);
    void SetAngularVelocity(float velocity);
    void SetSkin(const std::string& name);
    // Stops the moving sound or starts it anew at the state's volume.
    void UpdateMovingSound();
    // Takes bullet out of the scene (kept alive until the autorelease pool drains) and clears
    // the slot that held it.
    static void RemoveBullet(fw::Node*& slot);

    // ---- State -----------------------------------------------------------------------------
    vyk_Weapon* GetWeapon() const { return _weapon; }
    const vyk_BulletKind* GetKind() const { return _kind; }
    int GetKindIndex() const { return _kindIndex; }
    int32_t GetState() const { return _state; }
    float GetSolidity() const { return _solidity; }
    vyk_Armature* GetArmature() const { return _armature; }
    fw::Sprite* GetSprite() const { return _sprite; }
    vyk_Character* GetTarget() const { return _target; }
    // Retains target and releases the one before.
    void SetTarget(vyk_Character* target);
    float GetVolumeFactor() const { return _volumeFactor; }
    void SetVolumeFactor(float factor) { _volumeFactor = factor; }
    bool IsExplosionBegun() const { return _explosionBegun; }
    bool IsExplosionApplied() const { return _explosionApplied; }
    bool IsMovingAnimPlaying() const { return _movingAnimPlaying; }
    bool IsExplosionAnimPlaying() const { return _explosionAnimPlaying; }
    int GetLoopSoundId() const { return _loopSoundId; }
    int GetCollisionSoundId() const { return _collisionSoundId; }
    // The contact pause: the flight action counts it down with the body's contacts off.
    float GetContactPauseLeft() const { return _contactPauseLeft; }
    void SetContactPauseLeft(float left) { _contactPauseLeft = left; }
    bool AreContactsSuspended() const { return _contactsSuspended; }
    void SetContactsSuspended(bool on) { _contactsSuspended = on; }
    // Forgets weapon and kind (the weapon goes); the bullet then reacts to nothing.
    void DetachFromWeapon();

private:
    friend class vyk_Weapon;
    vyk_Bullet() = default;
    bool initBullet(vyk_Weapon* weapon, int kind);
    bool createLook();
    void createBody();
    void updateTarget();
    void steerToTarget();
    void startExplosionAnim();
    void playCollisionSound(const std::string& name);
    void muzzleExpulsion(const fw::Vec2& muzzle, const fw::Vec2& ownVelocity);

    int32_t _state = Created;
    vyk_Character* _target = nullptr; // retained
    vyk_Weapon* _weapon = nullptr;
    vyk_Armature* _armature = nullptr;
    fw::Sprite* _sprite = nullptr;
    float _contactPauseLeft = 0.0f;
    bool _contactsSuspended = false;
    bool _movingAnimPlaying = false;
    bool _explosionAnimPlaying = false;
    bool _explosionBegun = false;
    bool _explosionApplied = false;
    const vyk_BulletKind* _kind = nullptr;
    float _solidity = 100.0f;
    int _kindIndex = -1;
    int _loopSoundId = -1;
    // The looping id holds the looped flight sound (stopped with the bullet), not a one-shot.
    bool _loopSoundLooped = false;
    int _collisionSoundId = -1;
    float _volumeFactor = 1.0f;
    // rmax, rcut and both times the global scale.
    float _soundDistance[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

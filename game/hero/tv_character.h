// vyk_TVCharacter: the player's hero, the engine's character with the game's additions. The
// game's "createchar" hook makes one for every place with a player name. Beside the engine
// character it carries
// - six effect particle systems (made for each level by the "sceneloaded" hook, hero_effects.h):
//   the run clouds, the teleport portal shown while a respawn point is held, the fire skin,
//   two defence layers and the electro effect. The strength of an effect is the alpha of its
//   start colour; the hero's defence is the strength of both defence layers plus its super
//   shield (hero_shield.h shows a defence on the two layers);
// - a defence that softens every hit (AdjustDamage), wearing down as it absorbs;
// - a blink whenever a life is lost;
// - a brake that stops sideways motion shortly after the move controls let go;
// - the control state that the input handlers and the contact handler keep.
// Its contact callback is the contact handler (hero_contacts.h), its life callback the game's
// death handling (game/app/hero_death.h).
//
// The engine hands the game plain characters (the registry, the life procs): the hero of such
// a character is found with vyk_TVCharacter::Of, which knows every live hero, so code that
// meets a character that is no hero simply gets null.
#pragma once

#include <cstdint>

#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/geometry.h"

namespace fw {
class ParticleSystem;
}

// The hero's effects, in the order the level makes them.
enum class vyk_TVEffect { RunClouds, TeleportPortal, FireSkin, Defence1, Defence2, Electro, Count };

// A contact in force, as the hero's movement reads it.
struct vyk_TVContactSlot
{
    fw::Vec2 normal;
    int otherPlace = -1; // the active place of the other body; -1 while the slot is free
    double time = 0.0;   // seconds on the framework clock when it began or was last reported
    int32_t count = 0;
};

// What the move controls and the contact handler keep between frames.
struct vyk_TVControls
{
    static constexpr int ContactSlotCount = 3;
    // Brake timer value that never runs out: the brake waits for the next move.
    static constexpr float BrakeParked = 2147483648.0f;
    // Seconds a run goes on after the last call of its move control.
    static constexpr float RunBrakeSeconds = 0.125f;

    // Seconds until sideways motion is stopped.
    float brakeTimer = 0.0f;
    // The last move step found nothing to stand on.
    bool inAir = false;
    int32_t moveDirection = 0; // -1 left, 1 right, 0 none
    bool upHeld = false;
    bool downHeld = false;
    bool lookHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;
    // Set by a move step in the air and by every contact that begins; the next supported
    // sideways step jumps that much higher.
    int32_t jumpCharge = 0;
    // The upward push given in the air since the hero last stood on ground.
    float airLift = 0.0f;
    vyk_TVContactSlot contacts[ContactSlotCount];
};

class vyk_TVCharacter : public vyk_Character
{
public:
    // The hero of place; null without place or procreator word. Autoreleased, so the parent
    // that takes it owns it.
    static vyk_TVCharacter* create(void* argument, void* procreator, vyk_ActivePlace* place);
    // The hero that character is, or null when it is no hero (or null).
    static vyk_TVCharacter* Of(vyk_Character* character);
    ~vyk_TVCharacter() override;

    // ---- Framework overrides -----------------------------------------------------------------
    // The character's visit; then the run clouds count down their visits and pause their
    // emissions once the visits left after a ground contact are used up.
    void visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags) override;
    // The node's update; then the brake: once its timer runs out the body's sideways velocity
    // is stopped, and when it stands still the timer is parked.
    void update(float dt) override;
    // Lets go of the effects before the character's own cleanup: an effect that follows the
    // hero holds it, so holding the effect past the scene's teardown would keep both alive.
    void cleanup() override;

    // ---- Character hooks ---------------------------------------------------------------------
    // Hides the five shown effects while invulnerable; shows and restarts them when that ends
    // (the teleport portal only while the hero holds a respawn point).
    int32_t SetInvulnerable(int32_t on) override;
    // Softens a hit by the defence and wears the defence down; healing passes unchanged, and so
    // does everything while the hero is invulnerable (the life refuses the hit then).
    float AdjustDamage(float* delta) override;
    // A lost life (the count falls from above 0) makes the hero blink for 5 s, 32 times.
    void OnLifeCountChanged(int32_t oldCount, int32_t newCount) override;

    // ---- Defence and effects -----------------------------------------------------------------
    // Strength of both defence layers plus the super shield.
    float GetDefence() const;
    float GetSuperShield() const { return _superShield; }
    void SetSuperShield(float value) { _superShield = value; }
    // The effect's system, or null when the level made none.
    fw::ParticleSystem* GetEffect(vyk_TVEffect effect) const;
    // Holds system as the effect (retained; null forgets it).
    void SetEffect(vyk_TVEffect effect, fw::ParticleSystem* system);
    // The alpha of the effect's start colour, 0 without the effect.
    float GetEffectStrength(vyk_TVEffect effect) const;
    // Ground contact: the run clouds emit for this many more visits.
    void SetRunCloudsVisits(int32_t visits) { _runCloudsVisits = visits; }
    int32_t GetRunCloudsVisits() const { return _runCloudsVisits; }

    // ---- Controls ----------------------------------------------------------------------------
    vyk_TVControls& Controls() { return _controls; }
    const vyk_TVControls& Controls() const { return _controls; }
    // Frees the three contact slots.
    void ResetControls();

private:
    vyk_TVCharacter(void* scene, fw::Node* owner, vyk_ActivePlace* place);
    void forgetEffects();

    vyk_TVControls _controls;
    fw::ParticleSystem* _effects[static_cast<int>(vyk_TVEffect::Count)] = {};
    int32_t _runCloudsVisits = 0;
    float _superShield = 0.0f;
};

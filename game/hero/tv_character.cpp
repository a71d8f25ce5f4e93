// The hero class: creation, the live-hero lookup, the visit and update, and the character
// hooks (invulnerability, damage, lost lives).
#include "game/hero/tv_character.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/particles/particle_system.h"
#include "game/app/hero_death.h"
#include "game/hero/hero_contacts.h"
#include "game/hero/hero_shield.h"
#include "game/state/game_values.h"

namespace {

// 32 blinks in 5 seconds, about 0.16 seconds each.
constexpr float BlinkSeconds = 5.0f;
constexpr int BlinkTimes = 32;
constexpr float StillVelocity = 0.00001f;

// Every hero alive, so that a plain character pointer can be told from a hero without asking
// its class.
std::vector<vyk_TVCharacter*>& liveHeroes()
{
    // Built on first use, so the list exists by the time the first constructor adds itself.
    static std::vector<vyk_TVCharacter*> heroes;
    return heroes;
}

// The five effects that show the hero's state (the run clouds come and go with contacts).
constexpr vyk_TVEffect shownEffects[] = {vyk_TVEffect::TeleportPortal, vyk_TVEffect::FireSkin,
                                         vyk_TVEffect::Defence1, vyk_TVEffect::Defence2,
                                         vyk_TVEffect::Electro};

// True while the respawn index leads to an existing place.
bool holdsRespawnPoint()
{
    return vykcom_GetActivePlace(g_RespawnPlaceIndex) != nullptr;
}

} // namespace

vyk_TVCharacter::vyk_TVCharacter(void* scene, fw::Node* owner, vyk_ActivePlace* place)
    : vyk_Character(scene, owner, place)
{
    liveHeroes().push_back(this);
}

vyk_TVCharacter::~vyk_TVCharacter()
{
    // cleanup may have emptied the slots already; a second pass then finds nulls and releases
    // nothing twice.
    forgetEffects();
    std::vector<vyk_TVCharacter*>& heroes = liveHeroes();
    // A pointer left behind here would let Of match a later character created at the same address.
    heroes.erase(std::remove(heroes.begin(), heroes.end(), this), heroes.end());
}

// The procreator must really be an fw::Node, since the cast from void* checks nothing. The hero
// comes back autoreleased, so the caller has to retain it or attach it to a parent to keep it.
vyk_TVCharacter* vyk_TVCharacter::create(void* argument, void* procreator, vyk_ActivePlace* place)
{
    if (procreator == nullptr || place == nullptr) {
        fw::log("Create hero: no procreator or place");
        return nullptr;
    }
    auto* hero = new vyk_TVCharacter(argument, static_cast<fw::Node*>(procreator), place);
    hero->SetOwnerId(place->index);
    hero->ResetControls();
    hero->scheduleUpdate();
    hero->Life().hook = OnHeroLifeChanged;
    hero->SetContactCallback(OnHeroContact);
    hero->autorelease();
    return hero;
}

vyk_TVCharacter* vyk_TVCharacter::Of(vyk_Character* character)
{
    if (character == nullptr) return nullptr;
    // Compares addresses without reading through character. The upcast makes both sides the same
    // pointer type before they are compared.
    for (vyk_TVCharacter* hero : liveHeroes())
        if (static_cast<vyk_Character*>(hero) == character) return hero;
    return nullptr;
}

void vyk_TVCharacter::visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags)
{
    vyk_Character::visit(renderer, parentTransform, parentFlags);
    fw::ParticleSystem* clouds = _effects[static_cast<int>(vyk_TVEffect::RunClouds)];
    // The countdown is in visits, not seconds: from 2, two visits bring it to 0 and the third
    // pauses the clouds.
    if (clouds == nullptr) return;
    // The count stops at 0 instead of running on below it: the clouds stay paused either way.
    if (_runCloudsVisits < 1)
        clouds->pauseEmissions();
    else
        --_runCloudsVisits;
}

void vyk_TVCharacter::cleanup()
{
    forgetEffects();
    vyk_Character::cleanup();
}

void vyk_TVCharacter::forgetEffects()
{
    // Taken by reference so that the slot itself becomes null; the release balances the retain in
    // SetEffect.
    for (fw::ParticleSystem*& system : _effects) {
        if (system) system->release();
        system = nullptr;
    }
}

void vyk_TVCharacter::update(float dt)
{
    vyk_Character::update(dt);
    _controls.brakeTimer -= dt;
    // Once the timer has run below zero, the braking repeats on each update until the sideways
    // speed reads as still; then the timer is parked.
    if (!(_controls.brakeTimer < 0.0f)) return;
    ScalePhysicsVelocity(1, 0.0f);
    if (std::fabs(GetPhysicsVelocity().x) < StillVelocity) _controls.brakeTimer = vyk_TVControls::BrakeParked;
}

int32_t vyk_TVCharacter::SetInvulnerable(int32_t on)
{
    for (vyk_TVEffect effect : shownEffects) {
        fw::ParticleSystem* system = GetEffect(effect);
        if (system == nullptr) continue;
        if (on > 0) {
            system->setVisible(false);
            // Hidden effects keep their colours, so GetDefence still reads the same shield
            // strength.
            continue;
        }
        // The portal marks a respawn point: without one it stays stopped.
        if (effect == vyk_TVEffect::TeleportPortal && !holdsRespawnPoint()) continue;
        system->setVisible(true);
        system->resetSystem();
    }
    return vyk_Character::SetInvulnerable(on);
}

// A loss is a negative delta. Gains, hits on an invulnerable hero and hits without defence return
// unchanged. Otherwise the reduced loss is both returned and written back. With defence 0.8 and a
// loss of -32: above 20, so divided by 1.6 to -20; the shield wears to 0.8 - 20/300, about 0.73;
// the hero loses 0.2 x -20 = -4.
float vyk_TVCharacter::AdjustDamage(float* delta)
{
    if (delta == nullptr) return 0.0f;
    float d = *delta;
    if (d >= 0.0f || IsInvulnerable() != 0) return d;
    const float s = GetDefence();
    if (s <= 0.00001f) return d;
    // The two layers give at most 1 each, so more than 2 takes a super shield.
    if (s > 2.0f) d /= s * 10.0f;
    if (d < -20.0f) d /= s + s;
    // Price 0 keeps the wear free, and check is off because a super shield may lift the level
    // above 2. The second layer wears down first, as the first one is filled first.
    SetHeroShield(this, s + d / 300.0f, 0.0f, false);
    d = s >= 1.0f ? 0.0f : (1.0f - s) * d;
    *delta = d;
    return d;
}

void vyk_TVCharacter::OnLifeCountChanged(int32_t oldCount, int32_t newCount)
{
    // Going from 3 to 2 blinks; a gain, or a change from 0 downwards, does not.
    if (oldCount > newCount && oldCount > 0) Blink(BlinkSeconds, BlinkTimes);
}

// The layers' strength is stored nowhere but in the start colour's alpha of their effects, so
// changing that colour changes the defence, and a missing effect counts as 0.
float vyk_TVCharacter::GetDefence() const
{
    return GetEffectStrength(vyk_TVEffect::Defence1) + GetEffectStrength(vyk_TVEffect::Defence2) +
           _superShield;
}

fw::ParticleSystem* vyk_TVCharacter::GetEffect(vyk_TVEffect effect) const
{
    const int i = static_cast<int>(effect);
    return i >= 0 && i < static_cast<int>(vyk_TVEffect::Count) ? _effects[i] : nullptr;
}

void vyk_TVCharacter::SetEffect(vyk_TVEffect effect, fw::ParticleSystem* system)
{
    const int i = static_cast<int>(effect);
    if (i < 0 || i >= static_cast<int>(vyk_TVEffect::Count) || _effects[i] == system) return;
    // A null system just empties the slot.
    if (system) system->retain();
    if (_effects[i]) _effects[i]->release();
    _effects[i] = system;
}

float vyk_TVCharacter::GetEffectStrength(vyk_TVEffect effect) const
{
    const fw::ParticleSystem* system = GetEffect(effect);
    return system ? system->getStartColor().a : 0.0f;
}

void vyk_TVCharacter::ResetControls()
{
    // Resets the contact slots alone; held flags and the brake timer keep their values.
    for (vyk_TVContactSlot& slot : _controls.contacts)
        slot = vyk_TVContactSlot();
}

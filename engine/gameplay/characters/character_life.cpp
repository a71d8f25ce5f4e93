// A character's life: spare lives and the health of the life in play, the one operation that
// changes them (SetLife) with its change, threshold and death procs, healing, recovery,
// invulnerability and the blink of a lost life.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/data/number_readers.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_blinking.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/params/character_param_handlers.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/threshold_choice.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/log.h"

namespace {

// Keeps a life as a count of spare lives and the health of the one in play. The other operations
// work out a target and hand it to SetLife, which may refuse it, calls the change procs while the
// old life is still stored, then stores the new one and runs the hook, the thresholds and the
// death procs. Procs get the addresses of count and health, so they work on the live values. The
// total is a cached sum, renewed at the end of SetLife, and it is what the alive test reads.
constexpr uint32_t eventCountIncreased = 120;
constexpr uint32_t eventCountDecreased = 121;
constexpr uint32_t eventHealthIncreased = 122;
constexpr uint32_t eventHealthDecreased = 123;
constexpr uint32_t eventThreshold = 125;
constexpr uint32_t eventDied = 126;
constexpr uint32_t eventNotEnabled = 127;
// The same number as a health increase, but the hook gets it for falls too, so the code says
// nothing about the direction.
constexpr uint32_t eventLifeHook = 122;
constexpr uint32_t placeKinds = vyk_NodeType::ActivePlace | vyk_NodeType::Character;

} // namespace

// Two spare lives, a capacity of 100 and a health of 30 give 230.
float vyk_Character::GetLife() const
{
    return static_cast<float>(_life.count) * _life.capacity + _life.health;
}

void vyk_Character::SplitLife(float total, int32_t& count, float& health) const
{
    count = vykcom_SaturatedInt(static_cast<double>(total) / static_cast<double>(_life.capacity));
    health = total - static_cast<float>(count) * _life.capacity;
    // An exact multiple becomes a full life instead of an empty one: 200 with a capacity of 100
    // gives count 2 and health 0, stored as count 1 and health 100. A total of 0 stays 0 and 0.
    if (health == 0.0f && count > 0) {
        --count;
        health = _life.capacity;
    }
}

void vyk_Character::callLifeProc(uint32_t code, const vyk_PlaceProc& proc, bool forChildren)
{
    if (proc.handler == nullptr) return;
    const auto character = reinterpret_cast<intptr_t>(this);
    const auto count = reinterpret_cast<intptr_t>(&_life.count);
    const auto health = reinterpret_cast<intptr_t>(&_life.health);
    if (forChildren)
        vykcom_CallProcForChildren(code, this, proc.handler, &proc.params, _place, character, count, health,
                                   0);
    else
        vykcom_CallProcFunction(code, proc.handler, vykcom_GetPlaceScene().scene, _place, &proc.params,
                                character, count, health, 0, 0, 0);
}

// Count and health are the wanted new state; delta does not add to them. Its sign decides whether
// invulnerability blocks the change, and its size goes to the place's durability. Force carries
// the change through on a disabled place.
void vyk_Character::SetLife(int32_t count, float health, float delta, bool force)
{
    if (_place == nullptr) return;
    // A health or change that is not a number would leave the life neither alive nor dead.
    if (!std::isfinite(health) || !std::isfinite(delta)) {
        fw::log("Life change of %s refused: health %g, change %g", _place->name, health, delta);
        return;
    }
    // Only a negative delta is blocked, so a reset with delta 0 still goes through.
    if (_invulnerable != 0 && delta < 0.0f) {
        _life.total = GetLife();
        return;
    }
    // Compared before the cap: a health of 120 on a full life of 100 counts as changed and reaches
    // the hook, though the stored health stays 100.
    const bool changed = count != _life.count || health != _life.health;
    // Death procs run for the fall that ends the last life, not for every later hit.
    const bool wasAlive = _life.count >= 1 || _life.health > 0.0f;
    if (changed) {
        if (count < 1 && health <= 0.0f) _place->ChangeDurability(delta);
        // Asked after the durability change, so a place disabled by that very change is caught
        // here.
        if (_place->IsDisabled()) {
            callLifeProc(eventNotEnabled, _place->lifeAndNotEnabledProc, false);
            if (!force) {
                _life.total = GetLife();
                return;
            }
        }
    }
    const float newHealth = health > _life.capacity ? _life.capacity : health;

    // At most one of the four procs runs, and a count change goes before a health change. What a
    // proc writes into count or health is overwritten by the store below.
    if (count > _life.count)
        callLifeProc(eventCountIncreased, _life.countIncreaseProc, true);
    else if (count < _life.count && _life.count > 0)
        callLifeProc(eventCountDecreased, _life.countDecreaseProc, true);
    else if (newHealth > _life.health)
        callLifeProc(eventHealthIncreased, _place->healthIncreaseProc, true);
    else if (newHealth < _life.health && _life.health > 0.0f)
        callLifeProc(eventHealthDecreased, _place->healthDecreaseProc, true);

    // Called before the store with the wanted count; a second call below reports the correction if
    // the count is adjusted after it.
    if (_life.count != count) OnLifeCountChanged(_life.count, count);
    _life.count = count;
    _life.health = newHealth;
    if (_life.count < 0) {
        _life.count = 0;
        _life.health = 0.0f;
    } else if (_life.health <= 0.0f && _life.count >= 1) {
        // An emptied life uses up a spare one and starts full; the excess damage is dropped. With
        // count 2, health 30 and capacity 100, a hit of 50 arrives as count 2 and health -20 and
        // ends as count 1 and health 100.
        --_life.count;
        _life.health = _life.capacity;
    } else if (_life.health <= 0.0f) {
        _life.health = 0.0f;
    }
    if (_life.count != count) OnLifeCountChanged(count, _life.count);

    if (!changed) {
        _life.total = GetLife();
        return;
    }
    // Runs before the thresholds and the death test, so both see what the hook wrote into the
    // life.
    if (_life.hook)
        vykcom_CallProcFunction(eventLifeHook, _life.hook, vykcom_GetPlaceScene().scene, _place, nullptr,
                                reinterpret_cast<intptr_t>(this), reinterpret_cast<intptr_t>(&_life.count),
                                reinterpret_cast<intptr_t>(&_life.health), 0, 0, 0);
    checkThresholds();
    if (wasAlive && _life.count < 1 && _life.health <= 0.0f) callDeathProcs();
    _life.total = GetLife();
}

void vyk_Character::checkThresholds()
{
    float values[vyk_CharacterLife::ThresholdCount];
    bool usable[vyk_CharacterLife::ThresholdCount];
    for (int i = 0; i < vyk_CharacterLife::ThresholdCount; ++i) {
        values[i] = _life.thresholds[i].value;
        usable[i] = _life.thresholds[i].proc.handler != nullptr;
    }
    const int chosen = vykcom_ChooseThreshold(values, usable, vyk_CharacterLife::ThresholdCount, GetLife());
    // A threshold does not fire twice in a row. When none is chosen the last one stays remembered,
    // so coming back to it is silent until another has fired.
    if (chosen < 0 || chosen == _life.lastThreshold) return;
    // Remembered before the call, so a life change made by the proc does not fire the same
    // threshold again.
    _life.lastThreshold = chosen;
    callLifeProc(eventThreshold, _life.thresholds[chosen].proc, false);
}

// Two rounds, one for each death proc. In a round the places below the base node go first and the
// character's own place last, and a round without a handler on the own place is skipped for the
// children too.
void vyk_Character::callDeathProcs()
{
    for (int i = 0; i < 2; ++i) {
        if (_place == nullptr || _place->lifeDiedProcs[i].handler == nullptr) continue;
        if (fw::Node* base = getChildByName(SlotKindName(SlotBase))) {
            // A copy of the list, since a proc may add or remove children during the loop.
            const fw::Vector<fw::Node*> children = base->getChildren();
            for (fw::Node* child : children) {
                vyk_ActivePlace* childPlace =
                    vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(child, placeKinds));
                if (childPlace == nullptr || childPlace == _place) continue;
                const vyk_PlaceProc& proc = childPlace->lifeDiedProcs[i];
                vykcom_CallProcFunction(eventDied, proc.handler, vykcom_GetPlaceScene().scene, childPlace,
                                        &proc.params, reinterpret_cast<intptr_t>(this),
                                        reinterpret_cast<intptr_t>(&_life.count),
                                        reinterpret_cast<intptr_t>(&_life.health), 0, 0, 0);
            }
        }
        // Asked again because a child's proc may have taken the place away.
        if (_place) callLifeProc(eventDied, _place->lifeDiedProcs[i], false);
    }
}

void vyk_Character::SetLifeTotal(float total, float delta, bool force)
{
    int32_t count = 0;
    float health = 0.0f;
    SplitLife(total, count, health);
    SetLife(count, health, delta, force);
}

// Heals only the life in play. With capacity 100 and health 90 a delta of 30 is cut to 10; at
// health 99.5 the room is below 1 and the call is refused. True means that SetLife was called,
// which may still refuse the change.
bool vyk_Character::AddHealth(float delta)
{
    if (delta == 0.0f) return false;
    AdjustDamage(&delta);
    const float room = _life.capacity - _life.health;
    if (room < 1.0f) return false;
    if (delta > room) delta = room;
    SetLife(_life.count, _life.health + delta, delta, false);
    return true;
}

void vyk_Character::ResetLife()
{
    SetLife(0, 0.0f, 0.0f, false);
}

void vyk_Character::SetHealthRecovery(float amount, float interval)
{
    if (!std::isfinite(amount) || !std::isfinite(interval)) {
        fw::log("Health recovery of %s refused: amount %g, interval %g", _place ? _place->name : "", amount,
                interval);
        return;
    }
    _life.recoveryAmount = amount;
    // An interval of 0 or less changes the amount only and leaves the interval and countdown as
    // they were.
    if (interval > 0.0f) {
        _life.recoveryInterval = interval;
        _life.recoveryCountdown = interval;
    }
}

void vyk_Character::recover()
{
    _life.recoveryCountdown = _life.recoveryInterval;
    float amount = _life.recoveryAmount;
    const float adjusted = AdjustDamage(&amount);
    if (adjusted > 0.0f) {
        // Healing fills the life in play up to its capacity and stops there: a full life is
        // never carried over into a spare one.
        const float room = _life.capacity - _life.health;
        if (!(room > 0.0f)) return;
        SetLife(_life.count, _life.health + std::min(adjusted, room), _life.recoveryAmount, false);
        return;
    }
    // An adjusted amount of 0 or less works on the whole total, so a loss can reach into a spare
    // life. With count 1, health 10, capacity 100 and an amount of -10 the total is 100, which
    // splits into count 0 and health 100.
    SetLifeTotal(adjusted + static_cast<float>(_life.count) * _life.capacity + _life.health,
                 _life.recoveryAmount, false);
}

int32_t vyk_Character::SetInvulnerable(int32_t on)
{
    _invulnerable = on;
    return on;
}

// The result is given twice: AddHealth reads it back through the pointer and recover takes the
// return value, so both must agree.
float vyk_Character::AdjustDamage(float* delta)
{
    return delta ? *delta : 0.0f;
}

void vyk_Character::OnLifeCountChanged(int32_t, int32_t) {}

void vyk_Character::Blink(float duration, int times)
{
    if (_blinking) {
        vyk_CharBlinking* previous = _blinking;
        // Ends the old hold before the new blink starts; otherwise the new one could save a
        // visibility from the middle of the old blink. The local copy is needed because this call
        // clears _blinking.
        previous->ForgetCharacter();
        stopAction(previous);
    }
    if (vyk_CharBlinking* blink = vyk_CharBlinking::create(this, duration, times)) runAction(blink);
}

// ---- Free functions --------------------------------------------------------------------------

bool vykcom_IsCharacterAlive(const vyk_Character* character)
{
    return character != nullptr && character->Life().total > 0.0f;
}

void vykcom_SetCharacterLifeFromPlace(vyk_Character* character, const fw::Vec2* position)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || character == nullptr || character->GetPlace() == nullptr) return;
    character->Respawn(position);
    vyk_ActivePlace* place = character->GetPlace();
    const fw::Value value =
        vykcom_GetParamValue(&scene->GetAdjustMap(), vykcom_LifeHealthRow, place->baseNode);
    int32_t count = 0;
    float health = 0.0f;
    // A value that cannot be parsed falls back to the default of the parameter row.
    if (!vykcom_ParseLifeHealth(value.asString(), count, health))
        vykcom_ParseLifeHealth(vykcom_ActivePlaceParams()[vykcom_LifeHealthRow].defaultValue.asString(),
                               count, health);
    // The positive delta passes an invulnerability still in force, and force passes a disabled
    // place.
    character->SetLife(count, health, 1.0f, true);
}

void vykcom_ApplyToCurrentCharacter(const fw::Vec2* position)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    vyk_Character* character = vykcom_GetCurrentCharacter();
    if (scene == nullptr || character == nullptr) return;
    scene->ClearManualCamera();
    vykcom_SetCharacterLifeFromPlace(character, position);
}

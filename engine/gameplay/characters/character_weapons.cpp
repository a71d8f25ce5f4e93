// A character's weapon slot: adding, activating, removing and firing weapons.
//
// The cost of the active weapons is a float sum: the bullet costs of a weapon file are
// fractional, and cutting the running sum to an integer after each addition made two weapons
// of cost 2.5 cost 4.
#include <utility>

#include "engine/core/data/number_readers.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

namespace {

// Only slot 0 exists.
constexpr int weaponSlot = 0;
// Local z order of a weapon hung under its character.
constexpr int weaponZOrder = 6;

// The static is built on the first call, so a factory can be installed as early as static
// initialisation. It starts out empty, which is why AddWeapon tests it before calling it.
vyk_CharacterWeaponFactory& installedFactory()
{
    static vyk_CharacterWeaponFactory factory;
    return factory;
}

float floatParam(const fw::ValueMap* params, const char* key)
{
    // A null map, an absent key and a value that does not read as a number all end at 0.
    if (params == nullptr) return 0.0f;
    const auto found = params->find(key);
    return found == params->end() ? 0.0f : vykcom_FloatOr(found->second, 0.0f, key);
}

} // namespace

vyk_CharacterWeaponFactory vykcom_SetCharacterWeaponFactory(vyk_CharacterWeaponFactory factory)
{
    // The former factory goes back to the caller, who can install it again later; an empty
    // function uninstalls.
    return std::exchange(installedFactory(), std::move(factory));
}

vyk_CharacterWeapon* vyk_Character::AddWeapon(int slot, const std::string& file, bool keepDetached,
                                              const fw::ValueMap* params)
{
    const vyk_CharacterWeaponFactory& factory = installedFactory();
    // A slot other than 0, no installed factory and a factory that answers null all take the same
    // logged exit.
    vyk_CharacterWeapon* weapon = slot == weaponSlot && factory ? factory(file, params) : nullptr;
    if (weapon == nullptr) {
        fw::log("Can't load weapon:%s ", file.c_str());
        return nullptr;
    }
    // The record holds a plain pointer, so this retain is what keeps the weapon alive while it is
    // detached. It is given back when a weapon of the same name replaces this one, or in
    // releaseWeapons.
    weapon->GetNode()->retain();
    vyk_WeaponRecord record;
    record.rotationMin = floatParam(params, "rotlimitmin");
    record.rotationMax = floatParam(params, "rotlimitmax");
    record.weapon = weapon;
    // The key is the weapon's own name, not the file: two files whose weapons share a name replace
    // one another.
    const std::string name = weapon->GetName();
    auto held = _weapons.find(name);
    if (held != _weapons.end() && held->second.weapon) {
        // The old weapon leaves the scene and loses its reference before the assignment below
        // overwrites the only pointer the map has to it.
        held->second.weapon->Remove();
        held->second.weapon->GetNode()->release();
    }
    _weapons[name] = record;
    weapon->SetActive(false);
    // The weapon starts with the present factor; later changes reach it through
    // RefreshSoundVolume.
    weapon->SetVolumeFactor(_soundFactor);
    if (!keepDetached) {
        weapon->Reparent(this);
        weapon->GetNode()->setLocalZOrder(weaponZOrder);
        applyWeaponScale();
    }
    return weapon;
}

void vyk_Character::applyWeaponScale()
{
    const vyk_PoseArmature* body = GetCurPoseArmature();
    // Without a current pose there is no scale to copy, and the weapons keep theirs.
    if (body == nullptr) return;
    const fw::Node* node = body->GetNode();
    for (const auto& entry : _weapons) {
        if (entry.second.weapon == nullptr) continue;
        entry.second.weapon->GetNode()->setScaleX(node->getScaleX());
        entry.second.weapon->GetNode()->setScaleY(node->getScaleY());
    }
}

vyk_CharacterWeapon* vyk_Character::SetActiveWeapon(int slot, const std::string& name, bool on)
{
    if (slot != weaponSlot) return nullptr;
    // Switching off comes before the lookup, so an unknown name leaves the slot with no active
    // weapon. With on false the named weapon is still returned, so a non-null result does not mean
    // an active weapon.
    DeactivateWeapons(slot);
    const auto found = _weapons.find(name);
    if (found == _weapons.end() || found->second.weapon == nullptr) return nullptr;
    found->second.weapon->SetActive(on);
    return found->second.weapon;
}

void vyk_Character::DeactivateWeapons(int slot)
{
    if (slot != weaponSlot) return;
    for (const auto& entry : _weapons)
        if (entry.second.weapon) entry.second.weapon->SetActive(false);
}

void vyk_Character::RemoveWeapons(int slot)
{
    if (slot != weaponSlot) return;
    DeactivateWeapons(slot);
    releaseWeapons();
}

void vyk_Character::releaseWeapons()
{
    std::map<std::string, vyk_WeaponRecord> weapons;
    // The member map is emptied first, so code reached from Remove that asks for the character's
    // weapons finds none, and a second call has nothing left to release.
    weapons.swap(_weapons);
    for (const auto& entry : weapons) {
        if (entry.second.weapon == nullptr) continue;
        entry.second.weapon->Remove();
        entry.second.weapon->GetNode()->release();
    }
}

const vyk_WeaponRecord* vyk_Character::FindWeapon(int slot, const std::string& name) const
{
    if (slot != weaponSlot) return nullptr;
    const auto found = _weapons.find(name);
    // The pointer leads into the map: it stays valid while the entry exists, but adding a weapon
    // of the same name changes the record behind it.
    return found == _weapons.end() ? nullptr : &found->second;
}

const vyk_WeaponRecord* vyk_Character::GetActiveWeaponParams(int slot, vyk_WeaponRecord* out) const
{
    if (slot != weaponSlot) return nullptr;
    // The map is ordered by name, so with several active weapons the first by name is taken, not
    // the one activated first.
    for (const auto& entry : _weapons) {
        if (entry.second.weapon && entry.second.weapon->IsActive()) {
            if (out) *out = entry.second;
            return &entry.second;
        }
    }
    return nullptr;
}

bool vyk_Character::GetActiveWeaponName(int slot, std::string& out) const
{
    const vyk_WeaponRecord* record = GetActiveWeaponParams(slot, nullptr);
    if (record == nullptr) return false;
    out = record->weapon->GetName();
    return true;
}

float vyk_Character::GetActiveWeaponsCost(int slot) const
{
    if (slot != weaponSlot) return 0.0f;
    float cost = 0.0f;
    // All active weapons count here, although firing uses just the first: active costs of 2.5 and
    // 2.5 give 5.
    for (const auto& entry : _weapons)
        if (entry.second.weapon && entry.second.weapon->IsActive())
            cost += entry.second.weapon->GetBulletsCost();
    return cost;
}

bool vyk_Character::FireActiveWeapon(int slot, int kind)
{
    // Each result other than Failed becomes true; a caller that needs the difference uses
    // TryFireActiveWeapon.
    return TryFireActiveWeapon(slot, kind) != vyk_ShotResult::Failed;
}

vyk_ShotResult vyk_Character::TryFireActiveWeapon(int slot, int kind)
{
    const vyk_WeaponRecord* record = GetActiveWeaponParams(slot, nullptr);
    return record != nullptr ? record->weapon->TryShot(kind) : vyk_ShotResult::Failed;
}

bool vyk_Character::SetCurrentWeaponSlot(vyk_CharacterWeapon* weapon, int kind)
{
    if (weapon == nullptr || kind < 0 || kind >= vyk_CharacterWeapon::KindCount) return false;
    return weapon->SetCurrentKind(kind);
}

int vykcom_GetWeaponBulletKind(const vyk_CharacterWeapon* weapon)
{
    // No weapon gives -1, which is outside the kinds that SetCurrentWeaponSlot accepts.
    return weapon ? weapon->GetCurrentKind() : -1;
}

bool vykcom_SelectBulletKind(vyk_CharacterWeapon* weapon, const std::string& name)
{
    return weapon != nullptr && weapon->SelectBulletKind(name);
}

bool vykcom_SelectBulletKindOfParams(const vyk_WeaponRecord* record, const std::string& name)
{
    // Only the record is tested here; a record with a null weapon is caught by the called
    // function.
    return record != nullptr && vykcom_SelectBulletKind(record->weapon, name);
}

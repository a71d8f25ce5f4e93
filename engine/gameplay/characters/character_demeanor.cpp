// vyk_Character: its demeanor, read from demeanor text and played on the current pose.
#include <algorithm>

#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/physics/physics_world.h"

// Carries a demeanor from its text to the armature on screen. Loading parses the records,
// updateDemeanorThresholds fits their limits to the character's size and the gravity, and
// ChooseDemeanor picks a record from velocity and contact for PlayDemeanor. A playing record is
// also the owner of the armature's lock, which ties parsing to playing: replacing the list must
// first free such locks.
bool vyk_Character::LoadDemeanorFile(const std::string& file, bool append)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // A missing file is refused silently; only an existing but empty one is logged.
    if (file.empty() || !files->isFileExist(file)) return false;
    const std::string text = files->getStringFromFile(file);
    if (text.empty()) {
        fw::log("Error in demeanor file:%s empty file", file.c_str());
        return false;
    }
    return ParseDemeanor(text, append);
}

bool vyk_Character::ParseDemeanor(const std::string& text, bool append)
{
    if (!append) {
        // A body armature locked by a record of the list that goes is unlocked, so the lock
        // never points at a freed record.
        const auto& records = _demeanor.GetRecords();
        for (const auto& body : _bodies) {
            auto* armature = body ? dynamic_cast<vyk_Armature*>(body->GetNode()) : nullptr;
            if (armature == nullptr || armature->GetLockOwner() == nullptr) continue;
            const bool ownedByRecord =
                std::any_of(records.begin(), records.end(), [armature](const auto& record) {
                    return record.get() == armature->GetLockOwner();
                });
            if (ownedByRecord) armature->SetAnimationLock(false, 0, nullptr);
        }
    }
    return _demeanor.Parse(text, append);
}

void vyk_Character::updateDemeanorThresholds()
{
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    // Without a scene or a physics world the gravity counts as 0.
    const fw::PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    const float size = _demeanor.IsHorizontalOnly() ? _size.width : _sizeLength;
    _demeanor.SetThresholds(size, world ? world->getGravity().y : 0.0f);
}

void vyk_Character::ChooseDemeanor()
{
    // A character without a place counts as touching, as does one with contacts.
    const bool touching = _place == nullptr || _place->contactCount != 0;
    PlayDemeanor(_demeanor.Choose(GetPhysicsVelocity(), touching));
}

bool vyk_Character::PlayDemeanor(vyk_DemeanorRecord* record)
{
    // A lock word of 1 or more refuses every demeanor, and the pose must be a valid index before
    // it is used on the bodies and heads.
    if (record == nullptr || _lockWord >= 1 || _curPose < 0 || _curPose >= PoseCount) return false;
    vyk_PoseArmature* body = _bodies[_curPose].get();
    auto* armature = body ? dynamic_cast<vyk_Armature*>(body->GetNode()) : nullptr;
    if (armature == nullptr) return false;
    // The record in force is not restarted while its animation plays; with keep set it is not
    // restarted after the end either.
    if (record == _demeanor.GetCurrent() && (armature->IsPlaying() || record->keep)) return false;
    if (!armature->SetAnimation(record->animation, 0, record->timeScale, record->lockLevel,
                                record->newLockLevel)) {
        fw::log("For char: %s can't play demeanor %s", GetName().c_str(), record->animation.c_str());
        return false;
    }
    // Called while GetCurrent still gives the old record, and not for a replay of the same one.
    if (record != _demeanor.GetCurrent() && demeanorChanged) demeanorChanged(record);
    // The record itself is the lock owner, which is what ParseDemeanor looks for before it drops
    // the list.
    armature->SetAnimationLock(true, record->lockReleaseEvent, record);
    vyk_PoseArmature* head = _heads[_curPose].get();
    // A head that is busy with its own animation is left to finish it.
    if (head && !head->IsPlaying())
        head->PlayAnimation(record->animation, 0, record->timeScale, false, false, 0);
    PlayAnim(record->animation, AnimAttached | AnimWeapons, 0, 1.0f, nullptr, false, false, false, false,
             false);
    // Set last, so a refused animation leaves the former record in force.
    _demeanor.SetCurrent(record);
    return true;
}

// A character's walking: its departure place, the choice of a route to a place, and the Doo
// list that plays the route (walking.h).
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/ways/walking.h"
#include "framework/base/log.h"

namespace {

fw::Vec2 scenePositionOf(const fw::Node* node)
{
    return vykcom_NodeToScenePosition(node, false, fw::Vec2::ZERO);
}

// A place pointer kept across frames still names a place only while its slot is in use.
vyk_ActivePlace* inUse(vyk_ActivePlace* place)
{
    return place && place->InUse() ? place : nullptr;
}

// The slot of the place that carries the character: it stands there, but it is no stop on
// the ways (a touch box would otherwise make it the departure of every walk).
int ownPlaceIndex(const vyk_Character* character)
{
    const vyk_ActivePlace* own = character->GetPlace();
    return own ? own->index : -1;
}

} // namespace

vyk_ActivePlace* vyk_Character::GetDeparturePlace()
{
    if (inUse(_departurePlace)) return _departurePlace;
    const fw::Vec2 position = scenePositionOf(this);
    const int own = ownPlaceIndex(this);
    int index = vykcom_FindActivePlaceByPosition(position, own);
    if (index < 0) index = vykcom_FindActivePlaceAtPoint(position, -1, false, own);
    if (vyk_ActivePlace* place = vykcom_GetActivePlace(index)) {
        _departurePlace = place;
        _previousDeparturePlace = place;
    }
    return inUse(_departurePlace);
}

void vyk_Character::ArriveAt(vyk_ActivePlace* place)
{
    if (place == nullptr) return;
    _previousDeparturePlace = _departurePlace;
    _departurePlace = place;
}

void vyk_Character::GoToPlace(vyk_ActivePlace* target)
{
    if (!isVisible() || target == nullptr) return;
    // A character whose place is disabled stands still for what disabled it (an exit it walks
    // into, its death): a walk now would stop that.
    if (_place && _place->IsDisabled()) {
        fw::log("Character %s is stopped: no walk", GetName().c_str());
        return;
    }
    _dooList.Clear();
    stopAllActions();

    if (GetDeparturePlace() == nullptr) {
        const int nearest = vykcom_FindNearestActivePlace(scenePositionOf(this), true, ownPlaceIndex(this));
        if (vyk_ActivePlace* place = vykcom_GetActivePlace(nearest)) {
            _departurePlace = place;
            _previousDeparturePlace = place;
        }
    }
    vyk_ActivePlace* departure = inUse(_departurePlace);
    if (departure == nullptr) {
        fw::log("Not found departure place!");
        return;
    }

    vyk_Pathfinder routeA;
    vyk_Pathfinder routeB;
    const vyk_Pathfinder* chosen = &routeB;
    vyk_ActivePlace* previous = inUse(_previousDeparturePlace);
    if (previous && previous != departure) {
        const bool foundA = routeA.Find(this, previous, target, this);
        const bool foundB = routeB.Find(this, departure, target, this);
        // B wins with a path of its own that is no longer than A's, or when A has none.
        if (!(foundB && (!foundA || routeB.GetLength() <= routeA.GetLength()))) chosen = &routeA;
    } else {
        routeB.Find(nullptr, departure, target, nullptr);
    }

    if (chosen->GetStepCount() > 0) {
        vykcom_QueueWalkStep(this, vyk_WalkRoute::create(chosen->GetBestPath()), 0);
        _dooList.SetLastIndex(chosen->GetStepCount() - 1);
    }
    RunDooList(false);
}

void vyk_Character::RunDooList(bool stopActions)
{
    _stateWord = vykcom_DooListRunning;
    if (stopActions) stopAllActions();
    if (getNumberOfRunningActions() != 0) return;
    _dooList.GetCurrent().Clear();
    if (_dooList.Next()) vykcom_StartDooItem(this);
    advanceDooList();
}

void vyk_Character::advanceDooList()
{
    if (_stateWord != vykcom_DooListRunning) return;
    while (_dooList.IsBusy() && !IsPoseAnimationRunning() && !_dooList.IsActionRunning()) {
        _dooList.Next();
        vykcom_StartDooItem(this);
    }
    if (!_dooList.IsBusy() && !_dooList.IsActionRunning()) _stateWord = 0;
}

bool vyk_Character::IsPoseAnimationRunning() const
{
    for (int i = 0; i < PoseCount; ++i)
        for (const vyk_PoseArmature* armature : {_bodies[i].get(), _heads[i].get()})
            if (armature && armature->IsPlaying() && !armature->IsAnimationComplete()) return true;
    return false;
}

void vyk_Character::StopAll()
{
    _dooList.Clear();
    stopAllActions();
    StopPoseAnimations();
}

void vyk_Character::StopPoseAnimations()
{
    for (int i = 0; i < PoseCount; ++i)
        for (vyk_PoseArmature* armature : {_bodies[i].get(), _heads[i].get()})
            if (armature) armature->ClearTracks();
}

// Walk routes, their items and the walk leg action.
#include "engine/gameplay/ways/walking.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"

namespace {

// A leg has arrived when this little is left of it.
constexpr float arrivalDistance = 2.0f;
// A leg is given up after twice the time its distance takes, plus this.
constexpr float limitMargin = 1.0f;

fw::Vec2 worldPositionOf(const fw::Node* node)
{
    return vykcom_NodeWorldPosition(node, vykcom_GetPlaceScene().layers);
}

int indexOf(const vyk_ActivePlace* place)
{
    return place ? place->index : -1;
}

// The names of an episode list, in order, without the empty ones.
std::vector<std::string> namesOf(const std::deque<vykcom_DooItm>* list)
{
    std::vector<std::string> names;
    if (list)
        for (const vykcom_DooItm& item : *list)
            if (item.GetName()[0] != '\0') names.emplace_back(item.GetName());
    return names;
}

// A body that gravity pulls: a jump lifts it and gravity brings it down again.
bool fallsUnderGravity(const fw::PhysicsBody* body)
{
    return body && body->isGravityEnabled() && body->getWorld() && body->getWorld()->getGravity().y != 0.0f;
}

void playOnce(vyk_Character* character, const char* name)
{
    character->PlayAnim(name, vyk_Character::AnimAll, 0, 1.0f, nullptr, false, true, false, false, false);
}

void pushEpisodeList(vykcom_DooList& list, const vyk_ActivePlaceWay* way, int i)
{
    if (way == nullptr) return;
    for (const vykcom_DooItm& item : *way->episode.GetList(i))
        list.Push(item);
}

} // namespace

// ---- Routes and steps ------------------------------------------------------------------------

vyk_WalkRoute* vyk_WalkRoute::create(const vyk_PathRecord& path)
{
    auto* route = new vyk_WalkRoute(path);
    route->autorelease();
    return route;
}

vyk_WalkRoute::vyk_WalkRoute(const vyk_PathRecord& path) : _path(path)
{
    _places[0] = vyk_PlaceHandle(path.start);
    for (int step = 0; step < vyk_PathRecord::Size; ++step)
        _places[step + 1] = vyk_PlaceHandle(path.places[step]);
}

vyk_ActivePlace* vyk_WalkRoute::GetFrom(int step) const
{
    return step >= 0 && step < GetStepCount() ? _places[step].Get() : nullptr;
}

vyk_ActivePlace* vyk_WalkRoute::GetTo(int step) const
{
    return step >= 0 && step < GetStepCount() ? _places[step + 1].Get() : nullptr;
}

const vyk_ActivePlaceWay* vyk_WalkRoute::GetWay(int step) const
{
    const vyk_ActivePlace* from = GetFrom(step);
    const int way = step >= 0 && step < GetStepCount() ? _path.ways[step] : -1;
    if (from == nullptr || way < 0 || way >= vyk_ActivePlace::WayCount) return nullptr;
    return &from->ways[way];
}

vyk_WalkStep::vyk_WalkStep(Kind kind, vyk_WalkRoute* route, int step)
    : _kind(kind), _route(route), _step(step)
{
    fw::safeRetain(_route);
}

vyk_WalkStep::~vyk_WalkStep()
{
    fw::safeRelease(_route);
}

vyk_WalkStep* vyk_WalkStep::create(Kind kind, vyk_WalkRoute* route, int step)
{
    auto* walkStep = new vyk_WalkStep(kind, route, step);
    walkStep->autorelease();
    return walkStep;
}

// ---- Route -> items --------------------------------------------------------------------------

void vykcom_QueueWalkStep(vyk_Character* character, vyk_WalkRoute* route, int step)
{
    // A step whose place was released is still queued: its leg gives the walk up.
    if (character == nullptr || route == nullptr || step < 0 || step >= route->GetStepCount()) return;
    vykcom_DooList& list = character->GetDooList();
    const vyk_ActivePlaceWay* way = route->GetWay(step);
    pushEpisodeList(list, way, 0);
    list.Push(vykcom_DooItm(step, "", vyk_WalkStep::create(vyk_WalkStep::Kind::Leg, route, step)));
    pushEpisodeList(list, way, 2);
    list.CurrentStep() = {step, route->GetTo(step)};
    if (vyk_ActivePlace* next = route->GetTo(step + 1)) {
        list.NextStep() = {step + 1, next};
        list.SetPending(
            vykcom_DooItm(step + 1, "", vyk_WalkStep::create(vyk_WalkStep::Kind::Queue, route, step + 1)));
    } else {
        list.ResetNext();
    }
}

// ---- Start the current item ------------------------------------------------------------------

void vykcom_StartDooItem(vyk_Character* character)
{
    if (character == nullptr) return;
    const vykcom_DooItm& item = character->GetDooList().GetCurrent();
    auto* walkStep = dynamic_cast<vyk_WalkStep*>(item.GetPayload());
    if (walkStep == nullptr) {
        if (item.GetName()[0] != '\0') playOnce(character, item.GetName());
        return;
    }
    if (walkStep->GetKind() == vyk_WalkStep::Kind::Queue) {
        vykcom_QueueWalkStep(character, walkStep->GetRoute(), walkStep->GetStep());
        return;
    }
    vykAction_WalkLeg* leg = vykAction_WalkLeg::make(character, walkStep);
    leg->setTag(vykcom_DooListActionTag);
    character->GetDooList().SetActionNode(character, vykcom_DooListActionTag);
    character->runAction(leg);
    leg->release();
}

// ---- The leg ---------------------------------------------------------------------------------

vykAction_WalkLeg::vykAction_WalkLeg(vyk_Character* character, vyk_WalkStep* step)
    : _character(character), _walkStep(step)
{
    fw::safeRetain(_character);
    fw::safeRetain(_walkStep);
}

vykAction_WalkLeg* vykAction_WalkLeg::make(vyk_Character* character, vyk_WalkStep* step)
{
    return new vykAction_WalkLeg(character, step);
}

vykAction_WalkLeg::~vykAction_WalkLeg()
{
    if (_character) {
        _character->SetGotoTarget(fw::Vec2::ZERO, 0.0f);
        if (_floating) stopFloatingBody();
        if (_locked) _character->LowerLock();
    }
    fw::safeRelease(_walkStep);
    fw::safeRelease(_character);
}

void vykAction_WalkLeg::startWithTarget(fw::Node* target)
{
    fw::Action::startWithTarget(target);
    const vyk_WalkRoute* route = _walkStep->GetRoute();
    const int step = _walkStep->GetStep();
    if (route->GetTo(step) == nullptr) {
        giveUp();
        return;
    }
    const vyk_ActivePlaceWay* way = route->GetWay(step);
    _start = worldPositionOf(_character);
    _track = _start;
    _end = vyk_ActivePlace::GetWorldPos(route->GetTo(step));
    _length = _start.distance(_end);
    _direction = _length > 0.0f ? (_end - _start) / _length : fw::Vec2::ZERO;
    const bool ownSpeed = way && way->speed > 0.0f;
    _speed = ownSpeed ? fw::Vec2(way->speed, way->speed) : _character->GetDefaultSpeed();
    const float speedAlong = fw::Vec2(_direction.x * _speed.x, _direction.y * _speed.y).length();
    _limit = (speedAlong > 0.0f ? 2.0f * _length / speedAlong : 0.0f) + limitMargin;
    _jump = way && way->moveType == vykMoveType_Jump && way->height > 0.0f;
    _height = _jump ? way->height : 0.0f;
    if (way && way->locked) {
        _character->RaiseLock();
        _locked = true;
    }
    fw::PhysicsBody* body = _character->getPhysicsBody();
    _floating = body && body->isDynamic() && !fallsUnderGravity(body);
    if (_jump && fallsUnderGravity(body)) {
        fw::Vec2 velocity = body->getVelocity();
        velocity.y = std::sqrt(2.0f * std::fabs(body->getWorld()->getGravity().y) * _height);
        body->setVelocity(velocity);
    }
    _loopNames = namesOf(way ? way->episode.GetList(1) : nullptr);
    playLoop(0);
    callHook("onstartway");
}

void vykAction_WalkLeg::step(float dt)
{
    if (_done) return;
    if (_walkStep->GetRoute()->GetTo(_walkStep->GetStep()) == nullptr) {
        giveUp();
        return;
    }
    _elapsed += dt;
    const fw::Vec2 position = worldPositionOf(_character);
    const fw::Vec2 onTrack = _character->getPhysicsBody() ? position : _track;
    if ((_end - onTrack).dot(_direction) <= arrivalDistance) {
        arrive();
        return;
    }
    if (_elapsed >= _limit) {
        giveUp();
        return;
    }
    const fw::Vec2 toEnd = (_end - onTrack).getNormalized();
    fw::Vec2 velocity(toEnd.x * _speed.x, toEnd.y * _speed.y);
    fw::PhysicsBody* body = _character->getPhysicsBody();
    if (body && _floating) {
        // Nothing pulls a floating body down: it is given the velocity of the track and the
        // rise or fall of the jump's arc at the point it has reached.
        velocity = fw::Vec2(_direction.x * _speed.x, _direction.y * _speed.y);
        if (_jump && _length > 0.0f) {
            const float progress = std::clamp((position - _start).dot(_direction) / _length, 0.0f, 1.0f);
            velocity.y += 4.0f * _height * (1.0f - 2.0f * progress) * velocity.length() / _length;
        }
        body->setVelocity(velocity);
    }
    // A jump's height comes from its lift; the walk velocity only carries it along.
    if (_jump && fallsUnderGravity(body)) velocity.y = 0.0f;
    // The visit pushes a body with the walk velocity; a character without body is moved here.
    _character->SetGotoTarget(velocity, _limit - _elapsed);
    if (body == nullptr) {
        _track += velocity * dt;
        fw::Vec2 wanted = _track;
        if (_jump) {
            const float progress = _length > 0.0f ? (_track - _start).dot(_direction) / _length : 1.0f;
            wanted.y += 4.0f * _height * progress * (1.0f - progress);
        }
        _character->MoveBy(wanted - position);
    }
    if (_loopNames.size() > 1) {
        vyk_PoseArmature* armature = _character->GetCurPoseArmature();
        if (armature && armature->IsAnimationComplete()) playLoop(_loopIndex + 1);
    }
}

void vykAction_WalkLeg::playLoop(std::size_t index)
{
    if (_loopNames.empty()) return;
    _loopIndex = index % _loopNames.size();
    // One name loops on its track; several play once each, in turn.
    const int loopMode = _loopNames.size() == 1 ? 1 : 0;
    _character->PlayAnim(_loopNames[_loopIndex], vyk_Character::AnimAll, loopMode, 1.0f, nullptr, false, true,
                         false, false, false);
}

void vykAction_WalkLeg::endLoop()
{
    // The way's loop would go on after the walk: what follows starts from still poses.
    if (!_loopNames.empty()) _character->StopPoseAnimations();
}

void vykAction_WalkLeg::arrive()
{
    _done = true;
    endLoop();
    _character->SetGotoTarget(fw::Vec2::ZERO, 0.0f);
    // A character that gravity does not hold is set down at the step place.
    if (!fallsUnderGravity(_character->getPhysicsBody()))
        _character->MoveBy(_end - worldPositionOf(_character));
    if (_floating) stopFloatingBody();
    vyk_ActivePlace* place = _walkStep->GetRoute()->GetTo(_walkStep->GetStep());
    _character->ArriveAt(place);
    // The list is settled before the hooks run, so a hook may send the character on anew.
    vykcom_DooList& list = _character->GetDooList();
    const bool walkEnds = list.NextStep().index < 0;
    // A cleared next step ends the walk at this place.
    if (walkEnds) list.ClearPending();
    callHook("onstepway");
    if (walkEnds) callHook("onstopway");
}

void vykAction_WalkLeg::giveUp()
{
    _done = true;
    endLoop();
    const vyk_ActivePlace* place = _walkStep->GetRoute()->GetTo(_walkStep->GetStep());
    fw::log("Walk of %s to %s given up", _character->GetName().c_str(), place ? place->name : "a released place");
    _character->SetGotoTarget(fw::Vec2::ZERO, 0.0f);
    if (_floating) stopFloatingBody();
    _character->GetDooList().Clear();
    callHook("onstopway");
}

void vykAction_WalkLeg::stopFloatingBody() const
{
    if (fw::PhysicsBody* body = _character->getPhysicsBody()) body->setVelocity(fw::Vec2::ZERO);
}

void vykAction_WalkLeg::callHook(const char* name) const
{
    const vyk_WalkRoute* route = _walkStep->GetRoute();
    const int step = _walkStep->GetStep();
    vykcom_CallProcRecord(vykcom_WayHookEvent, vykcom_FindProc(name), vykcom_GetPlaceScene().scene,
                          _character->GetPlace(), nullptr, step, indexOf(route->GetFrom(step)),
                          indexOf(route->GetTo(step)), 0, 0, 0);
}

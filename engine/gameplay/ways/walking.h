// Walking: how a character follows a route of the pathfinder through its Doo list.
//
// A route (vyk_WalkRoute) is a start place and up to 20 steps, each a place and the number of
// the way taken from the place before it. Two functions turn it into motion:
//  - vykcom_QueueWalkStep (route -> items) queues the items of one step: the items of queue 0
//    of the step's way episode, a leg item, then the items of queue 2. The following step
//    waits as the list's pending item; the list's two steps name this step and the next.
//  - vykcom_StartDooItem (start the current item) starts what the list made current:
//    an episode item plays its name once on the character (forced, so a held lock word does
//    not refuse it; its id is not read), and the list moves on once that animation has ended
//    or completed; a leg item runs a vykAction_WalkLeg on the character under the list's tag;
//    a next-step item queues its step.
// The character's visit advances the list every frame while it holds items, no pose
// animation plays and no action of the list's tag runs. The character's state word is 3 while
// the list runs and goes back to 0 once the list is empty and its last action has ended.
//
// The leg pushes the character toward the step place through the walk velocity at the way's
// Speed in points per second (the character's default speed when Speed is not above 0),
// lifting it by the way's Height on a Jump way. A body that gravity pulls is pushed along and
// lifted once at the start of a jump; a body without gravity is given the velocity of the
// track and of the jump's arc every frame, and is stopped when the leg ends; a character
// without body is moved along the track by the leg itself. A character that gravity does not
// hold is set down exactly at the place it reaches. Queue 1 of the episode plays during the
// leg: one name loops, several play once each in turn. A "Lock" way holds the character's lock
// word during the leg, so only forced animations play. The leg ends on arrival (2 points or
// less left along the leg) or, giving the walk up and emptying the list, after twice the time
// its distance takes plus a second. Arrival makes the step place the departure place and the
// former one the previous departure place; when the list's next step was cleared ("#doo"
// "#clearfolow") the walk ends there. The hooks "onstartway" (a leg starts), "onstepway" (it
// arrives) and "onstopway" (the walk ends at its target or is given up) are called with event
// code 33, the character's place, and as extra words the step index and the indexes of the
// leg's two places. A removed action gets no stop(), so the leg drops the walk velocity, the
// velocity of a body without gravity and the lock when it is destroyed. WayPose plays no
// part: its row keeps the value. A character never departs from the place that carries it.
// A place of the route released during the walk ends it: a step toward a released place is
// given up (at once or on the way), and a released place after the step ends the walk there.
#pragma once

#include <string>
#include <vector>

#include "engine/gameplay/places/place_handle.h"
#include "engine/gameplay/ways/pathfinder.h"
#include "framework/actions/action.h"

class vyk_Character;
struct vyk_ActivePlaceWay;

// The event code of the way hooks: the Way row's.
constexpr uint32_t vykcom_WayHookEvent = 33;

// A chosen path, shared by the items of its walk.
class vyk_WalkRoute : public fw::Ref
{
public:
    // Autoreleased.
    static vyk_WalkRoute* create(const vyk_PathRecord& path);

    int GetStepCount() const { return _path.GetStepCount(); }
    // The place a step leaves from: the start for step 0, else the place of the step before.
    // Null, like GetTo, once that place has been released.
    vyk_ActivePlace* GetFrom(int step) const;
    vyk_ActivePlace* GetTo(int step) const;
    // The way the step takes; null for a step outside the route or whose place is released.
    const vyk_ActivePlaceWay* GetWay(int step) const;

private:
    explicit vyk_WalkRoute(const vyk_PathRecord& path);
    vyk_PathRecord _path;
    // The start, then the place of each step, as the route found them.
    vyk_PlaceHandle _places[vyk_PathRecord::Size + 1];
};

// The payload of a walk's items: a step of a route, to walk (a leg) or to queue.
class vyk_WalkStep : public fw::Ref
{
public:
    enum class Kind { Leg, Queue };
    // Autoreleased; retains the route.
    static vyk_WalkStep* create(Kind kind, vyk_WalkRoute* route, int step);
    ~vyk_WalkStep() override;

    Kind GetKind() const { return _kind; }
    vyk_WalkRoute* GetRoute() const { return _route; }
    int GetStep() const { return _step; }

private:
    vyk_WalkStep(Kind kind, vyk_WalkRoute* route, int step);
    Kind _kind;
    vyk_WalkRoute* _route;
    int _step;
};

// Queues the items of step `step` of route on the character's Doo list (see above).
void vykcom_QueueWalkStep(vyk_Character* character, vyk_WalkRoute* route, int step);
// Starts the current item of the character's Doo list (see above).
void vykcom_StartDooItem(vyk_Character* character);

// One leg of a walk, run on the walking character.
class vykAction_WalkLeg : public fw::Action
{
public:
    // Not autoreleased: the node that runs it holds the only reference, so removing it
    // destroys it at once.
    static vykAction_WalkLeg* make(vyk_Character* character, vyk_WalkStep* step);
    ~vykAction_WalkLeg() override;

    void startWithTarget(fw::Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;

private:
    vykAction_WalkLeg(vyk_Character* character, vyk_WalkStep* step);
    void arrive();
    void giveUp();
    void playLoop(std::size_t index);
    void endLoop();
    void callHook(const char* name) const;
    // A floating body keeps the velocity it was given: the leg takes it back when it ends.
    void stopFloatingBody() const;

    vyk_Character* _character; // retained
    vyk_WalkStep* _walkStep;   // retained
    fw::Vec2 _start;           // world positions
    fw::Vec2 _end;
    fw::Vec2 _direction; // unit vector from start to end
    fw::Vec2 _speed;     // per axis, points per second
    fw::Vec2 _track;     // where a character without body stands, before the jump's lift
    float _length = 0.0f;
    float _height = 0.0f;
    bool _jump = false;
    bool _floating = false; // the character's body moves but feels no gravity
    float _elapsed = 0.0f;
    float _limit = 0.0f;
    bool _done = false;
    bool _locked = false;
    // The names of the way's queue 1, played over and over during the leg.
    std::vector<std::string> _loopNames;
    std::size_t _loopIndex = 0;
};

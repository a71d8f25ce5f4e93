// The wait actions.
#include "engine/gameplay/characters/wait_actions.h"

#include <utility>

#include "engine/core/input/input_enabling.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/actions/action_manager.h"
#include "framework/base/log.h"

namespace {

// All ones: every target of a character's PlayAnim.
constexpr uint32_t everyTarget = 0xFFFFFFFFu;

// Takes a shared reference when there is an object. Null is a normal value here, since a wait may
// run without a character or an armature.
template <typename T> void retainIfAny(T* object)
{
    if (object) object->retain();
}

// Takes the pointer by reference so that it can be cleared after its reference is given up. A
// second call on the same field then does nothing.
template <typename T> void releaseIfAny(T*& object)
{
    if (object) object->release();
    object = nullptr;
}

// A wait's time has run out only once it is below 0.
bool timeRunOut(float remaining)
{
    // The comparison is strict, so a remaining time of exactly 0 still waits. With a time of 1.0
    // and steps of 0.25, four steps leave 0.0 and the wait goes on; the fifth leaves -0.25 and
    // ends it.
    return remaining < 0.0f;
}

// Gives null both for a null node and for a node of another class, so callers need only one check.
vyk_Armature* armatureOfNode(fw::Node* node)
{
    return dynamic_cast<vyk_Armature*>(node);
}

} // namespace

// ---- Lock hold --------------------------------------------------------------------------------

vykcom_CharacterLockHold::~vykcom_CharacterLockHold()
{
    // The lock must be lowered while this hold still has its reference, because LowerLock is
    // called on the character.
    Release();
    releaseIfAny(_character);
}

void vykcom_CharacterLockHold::Take(vyk_Character* character)
{
    // Any earlier raise is undone on the old character before _character changes. Taking the same
    // character twice therefore leaves this hold's share of the lock word at 1, not 2.
    Release();
    if (character != _character) {
        // The new character is retained before the old one is released, so it stays alive even if
        // that release destroys the object that kept it. Taking null just drops the old reference
        // and leaves nothing held.
        retainIfAny(character);
        releaseIfAny(_character);
        _character = character;
    }
    if (_character) {
        _character->RaiseLock();
        _held = true;
    }
}

void vykcom_CharacterLockHold::Release()
{
    if (!_held) return;
    // The flag is cleared before LowerLock, so a nested or repeated Release returns early and the
    // word is lowered once per Take. The reference stays, and is dropped only by a Take of another
    // character or by the destructor.
    _held = false;
    if (_character) _character->LowerLock();
}

// ---- Place waits -------------------------------------------------------------------------------

void vykAction_PlaceWait::initWait(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time)
{
    _place = place;
    _remaining = time;
    _callback = std::move(callback);
}

void vykAction_PlaceWait::startWithTarget(fw::Node* target)
{
    fw::Action::startWithTarget(target);
    // The character is read from the place when the wait starts, not when it is created. A place
    // without one gives an empty hold, and the wait then runs without a lock.
    _hold.Take(_place ? _place->character : nullptr);
}

bool vykAction_PlaceWait::isDone() const
{
    if (!waitOver()) return false;
    // The lock goes down before the callback runs, so the callback can start an animation that
    // this wait's own lock would have refused. If the callback returns false the wait goes on
    // unlocked, and the callback is asked again whenever isDone finds the wait over. Repeating the
    // Release is harmless. A wait removed before this point lowers its lock when _hold is
    // destroyed.
    _hold.Release();
    return !_callback || _callback(const_cast<vykAction_PlaceWait*>(this));
}

void vykAction_PlaceWait::step(float dt)
{
    _remaining -= dt;
    _elapsed += dt;
}

vykAction_WaitOutView* vykAction_WaitOutView::create(vyk_ActivePlace* place, vykcom_WaitCallback callback,
                                                     float time)
{
    if (place == nullptr) {
        fw::log("WaitOutView.isDone aPlace=NULL");
        return nullptr;
    }
    auto* action = new vykAction_WaitOutView();
    action->initWait(place, std::move(callback), time);
    // The node to watch is fixed at creation: the character if the place has one, otherwise the
    // base node. The cast gives both branches the same pointer type.
    action->_watched = place->character ? static_cast<fw::Node*>(place->character) : place->baseNode;
    retainIfAny(action->_watched);
    action->autorelease();
    return action;
}

vykAction_WaitOutView::~vykAction_WaitOutView()
{
    releaseIfAny(_watched);
}

// The copy has no place, watched node or callback and a remaining time of 0, so if run it ends
// after the first step with dt above 0.
vykAction_WaitOutView* vykAction_WaitOutView::clone() const
{
    auto* copy = new vykAction_WaitOutView();
    copy->autorelease();
    return copy;
}

bool vykAction_WaitOutView::waitOver() const
{
    // A watched node that is null or not a vyk_Node can't report its visibility. The cast then
    // gives null, and only the time can end the wait.
    const auto* engineNode = dynamic_cast<const vyk_Node*>(_watched);
    return (engineNode != nullptr && !engineNode->IsInView()) || timeRunOut(_remaining);
}

vykAction_WaitTime* vykAction_WaitTime::create(vyk_ActivePlace* place, vykcom_WaitCallback callback,
                                               float time)
{
    if (place == nullptr) {
        fw::log("WaitTime.isDone aPlace=NULL");
        return nullptr;
    }
    auto* action = new vykAction_WaitTime();
    action->initWait(place, std::move(callback), time);
    action->autorelease();
    return action;
}

vykAction_WaitTime* vykAction_WaitTime::clone() const
{
    auto* copy = new vykAction_WaitTime();
    copy->autorelease();
    return copy;
}

bool vykAction_WaitTime::waitOver() const
{
    return timeRunOut(_remaining);
}

// ---- WaitArmatureAnimation ------------------------------------------------------------------------

bool vykAction_WaitArmatureAnimation::init(vyk_Character* character, vyk_Armature* armature, float time,
                                           vykcom_WaitCallback callback)
{
    // Both new objects are retained before the old ones are released. When init is called again
    // with the same character or armature, releasing first could drop its last reference. No lock
    // is raised here; that waits for startWithTarget.
    retainIfAny(character);
    retainIfAny(armature);
    releaseIfAny(_character);
    releaseIfAny(_armature);
    _character = character;
    _armature = armature;
    _remaining = time;
    _elapsed = 0.0f;
    _callback = std::move(callback);
    return true;
}

vykAction_WaitArmatureAnimation::~vykAction_WaitArmatureAnimation()
{
    // Covers a wait destroyed without stop() having run. After a normal end the lock is already
    // down and this does nothing.
    _hold.Release();
    releaseIfAny(_character);
    releaseIfAny(_armature);
}

vykAction_WaitArmatureAnimation* vykAction_WaitArmatureAnimation::clone() const
{
    auto* copy = new vykAction_WaitArmatureAnimation();
    copy->autorelease();
    return copy;
}

void vykAction_WaitArmatureAnimation::startWithTarget(fw::Node* target)
{
    fw::Action::startWithTarget(target);
    _hold.Take(_character);
}

bool vykAction_WaitArmatureAnimation::isDone() const
{
    // Without an armature the animation never counts as complete, so only the time ends the wait.
    const bool complete = _armature != nullptr && _armature->IsAnimationComplete();
    if (!complete && !timeRunOut(_remaining)) return false;
    // Unlike in the place waits, the character is still locked while this callback runs; the lock
    // is lowered in stop(). A callback that returns false keeps both the wait and its lock.
    return !_callback || _callback(const_cast<vykAction_WaitArmatureAnimation*>(this));
}

void vykAction_WaitArmatureAnimation::step(float dt)
{
    _remaining -= dt;
    _elapsed += dt;
}

void vykAction_WaitArmatureAnimation::stop()
{
    _hold.Release();
    fw::Action::stop();
}

// ---- AnimAfterArmatureAnimation ---------------------------------------------------------------------

vykAction_AnimAfterArmatureAnimation* vykAction_AnimAfterArmatureAnimation::create(vyk_Character* character,
                                                                                   vyk_Armature* armature,
                                                                                   const std::string& name,
                                                                                   float time)
{
    if (armature == nullptr) {
        fw::log("AnimAfterArmatureAnimation.stop m_Armature=NULL");
        return nullptr;
    }
    // The armature was checked above and can be retained directly, while the character may be
    // null. The lock hold takes its own reference to the character at start, separate from this
    // one.
    auto* action = new vykAction_AnimAfterArmatureAnimation();
    retainIfAny(character);
    armature->retain();
    action->_character = character;
    action->_armature = armature;
    action->_name = name;
    action->_remaining = time;
    action->autorelease();
    return action;
}

vykAction_AnimAfterArmatureAnimation::~vykAction_AnimAfterArmatureAnimation()
{
    _hold.Release();
    releaseIfAny(_character);
    releaseIfAny(_armature);
}

vykAction_AnimAfterArmatureAnimation* vykAction_AnimAfterArmatureAnimation::clone() const
{
    auto* copy = new vykAction_AnimAfterArmatureAnimation();
    copy->autorelease();
    return copy;
}

void vykAction_AnimAfterArmatureAnimation::startWithTarget(fw::Node* target)
{
    fw::Action::startWithTarget(target);
    _hold.Take(_character);
}

bool vykAction_AnimAfterArmatureAnimation::isDone() const
{
    // The next animation also follows when the time runs out first, so an armature that never
    // completes can't block it.
    return (_armature && _armature->IsAnimationComplete()) || timeRunOut(_remaining);
}

void vykAction_AnimAfterArmatureAnimation::step(float dt)
{
    _remaining -= dt;
}

void vykAction_AnimAfterArmatureAnimation::stop()
{
    // Animations are refused while the lock word is 1 or more, so this wait's own raise has to go
    // before PlayAnim is called.
    _hold.Release();
    if (_character) {
        // A character that does not own this armature gets no animation, and the armature is not
        // played directly either. The direct call below is only for waits without a character.
        if (_character->OwnsArmatureNode(_armature))
            _character->PlayAnim(_name, vyk_Character::AnimAll, 0, 1.0f, nullptr, false, false, false, false,
                                 false);
    } else if (_armature) {
        vykcom_PlayArmatureAnimation(_armature, _name, 0, 1.0f, false, false, 0);
    }
    fw::Action::stop();
}

// ---- CharOrArmatureWaitAnimation ------------------------------------------------------------------

vykAction_CharOrArmatureWaitAnimation* vykAction_CharOrArmatureWaitAnimation::create(
    vyk_ActivePlace* place, const std::deque<std::string>& names, vyk_ActivePlace* secondPlace,
    vyk_ProcHandler proc, const fw::ValueMap* params, vyk_Character* character, bool blockInput, float time)
{
    auto* action = new vykAction_CharOrArmatureWaitAnimation();
    vyk_Armature* armature = place ? armatureOfNode(place->armature) : nullptr;
    if (armature == nullptr && secondPlace) {
        const vyk_PoseArmature* pose =
            secondPlace->character ? secondPlace->character->GetCurPoseArmature() : nullptr;
        // Once the second place's character has a current pose, the pose's node decides. If that
        // node is not a vyk_Armature the result is null, with no fallback to the second place's
        // own armature.
        armature = pose ? armatureOfNode(pose->GetNode()) : armatureOfNode(secondPlace->armature);
    }
    retainIfAny(armature);
    retainIfAny(character);
    action->_place = place;
    action->_armature = armature;
    action->_secondPlace = secondPlace;
    action->_proc = proc;
    action->_names = names;
    // The parameters are copied, so the caller's map need not outlive this call. stop() hands the
    // proc a pointer to the copy.
    if (params) action->_params = *params;
    action->_character = character;
    action->_blockInput = blockInput;
    action->_remaining = time;
    // Input is blocked from creation, before the action is run. The destructor is the counterpart,
    // so input is given back even when the action is removed without stop().
    if (blockInput) vykcom_DisableInput();
    action->autorelease();
    return action;
}

vykAction_CharOrArmatureWaitAnimation::~vykAction_CharOrArmatureWaitAnimation()
{
    if (_blockInput) vykcom_EnableInput();
    releaseIfAny(_armature);
    releaseIfAny(_character);
}

// The copy's _blockInput is false, so destroying it leaves input alone. It has no armature and no
// proc, so isDone ends it at once and stop() calls nothing.
vykAction_CharOrArmatureWaitAnimation* vykAction_CharOrArmatureWaitAnimation::clone() const
{
    auto* copy = new vykAction_CharOrArmatureWaitAnimation();
    copy->autorelease();
    return copy;
}

// This query also does the work: when the current animation completes or the time is out, it
// starts the next one and takes its name off the list. With a character, a proc and names {a, b},
// the first completion plays a, the second plays b, and the third finds the list empty and returns
// true, after which stop() calls the proc.
bool vykAction_CharOrArmatureWaitAnimation::isDone() const
{
    if (_armature == nullptr) {
        fw::log("Char_WaitArmatureAnimation.isDone m_Armature=NULL");
        return true;
    }
    if (!_armature->IsAnimationComplete() && !timeRunOut(_remaining)) return false;
    if (_names.empty()) return true;
    if (_secondPlace == nullptr && _character == nullptr) return true;
    bool played = false;
    if (_character) {
        const bool last = _names.size() == 1;
        // The full mask is passed only for the last name when no proc is to follow; otherwise the
        // mask is 0.
        const uint32_t mask = last && _proc == nullptr ? everyTarget : 0u;
        played =
            _character->PlayAnim(_names.front(), mask, 0, 1.0f, nullptr, false, false, false, false, false);
    } else {
        played = _secondPlace->PlayAnimSequence(_names, false, 1, 0, 0);
    }
    if (!_names.empty()) _names.pop_front();
    // The action stays alive only if an animation was started and a proc is waiting for it to
    // finish. If nothing could be played it ends now, and the proc still runs from stop().
    return !(played && _proc != nullptr);
}

void vykAction_CharOrArmatureWaitAnimation::step(float dt)
{
    _remaining -= dt;
}

void vykAction_CharOrArmatureWaitAnimation::stop()
{
    if (_proc)
        vykcom_CallProc(vykEvent_AfterAnim, vykcom_GetPlaceScene().scene, _secondPlace, _character, _proc,
                        &_params, nullptr, 0, 0, 0, 0);
    fw::FiniteTimeAction::stop();
}

// ---- Run functions ---------------------------------------------------------------------------------

bool vykcom_RunWaitOutView(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time)
{
    // A false result means that no wait was started and the callback will not be called.
    if (place == nullptr || place->baseNode == nullptr) return false;
    vykAction_WaitOutView* action = vykAction_WaitOutView::create(place, std::move(callback), time);
    if (action == nullptr) return false;
    place->baseNode->runAction(action);
    return true;
}

bool vykcom_RunWaitTime(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time)
{
    if (place == nullptr || place->baseNode == nullptr) return false;
    vykAction_WaitTime* action = vykAction_WaitTime::create(place, std::move(callback), time);
    if (action == nullptr) return false;
    place->baseNode->runAction(action);
    return true;
}

bool vykcom_RunAnimAfterArmatureAnimation(int tag, vyk_Armature* armature, const std::string& name,
                                          float time)
{
    // While a wait with this tag is on the armature, a second request is dropped and its name is
    // not played.
    if (armature == nullptr || armature->getActionByTag(tag) != nullptr) return false;
    vykAction_AnimAfterArmatureAnimation* action =
        vykAction_AnimAfterArmatureAnimation::create(nullptr, armature, name, time);
    if (action == nullptr) return false;
    // The tag is what the check above looks for, so it is set before the action is run.
    action->setTag(tag);
    armature->runAction(action);
    return true;
}

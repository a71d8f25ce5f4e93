// Wait actions: framework actions with which engine code waits for a place to leave the
// view, for a time, or for an armature's animation to complete, and then calls a callback,
// plays the next animation or calls a proc.
//
// A wait that holds a character raises the character's lock word when it starts (animations
// and demeanors are refused while the word is 1 or more, unless forced) and lowers it exactly
// once, however the wait ends: by its own end, by a forced removal (stopAllActions, the node's
// cleanup) or by its character's removal. Waits retain the characters and armatures they
// hold, so a wait that outlives its character never reaches freed memory.
//
// Follow-up work (the next animation, the proc after an animation list) runs only when the
// wait ends by itself, in stop(); a forced removal runs none.
//
// A wait's clone is a new, empty wait of the same class: no field is copied, since what a
// wait holds (its character, armature, callback and lock) belongs to that one wait.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/gameplay/procs/proc_registry.h"
#include "framework/actions/action.h"
#include "framework/base/value.h"

class vyk_ActivePlace;
class vyk_Armature;
class vyk_Character;

// A wait's callback: true ends the wait.
using vykcom_WaitCallback = std::function<bool(fw::Action* action)>;

// Holds a character's lock word for one wait: Take raises it, Release lowers it once.
class vykcom_CharacterLockHold
{
public:
    vykcom_CharacterLockHold() = default;
    ~vykcom_CharacterLockHold();
    vykcom_CharacterLockHold(const vykcom_CharacterLockHold&) = delete;
    vykcom_CharacterLockHold& operator=(const vykcom_CharacterLockHold&) = delete;

    // Retains character (may be null) and raises its lock; a hold taken before is released.
    void Take(vyk_Character* character);
    void Release();
    vyk_Character* GetCharacter() const { return _character; }
    bool IsHeld() const { return _held; }

private:
    vyk_Character* _character = nullptr;
    bool _held = false;
};

// The waits run on a place: they hold the place's character, count their time down and,
// once waitOver answers true, lower the lock and ask the callback (none: done).
class vykAction_PlaceWait : public fw::Action
{
public:
    void startWithTarget(fw::Node* target) override;
    bool isDone() const override;
    void step(float dt) override;

    float GetRemainingTime() const { return _remaining; }
    float GetElapsedTime() const { return _elapsed; }

protected:
    vykAction_PlaceWait() = default;
    void initWait(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time);
    // True once the wait's condition holds.
    virtual bool waitOver() const = 0;

    vyk_ActivePlace* _place = nullptr;
    float _remaining = 0.0f;
    float _elapsed = 0.0f;
    vykcom_WaitCallback _callback;
    mutable vykcom_CharacterLockHold _hold;
};

// Waits for a place's character (or base node) to leave the view, or for its time.
class vykAction_WaitOutView : public vykAction_PlaceWait
{
public:
    // Null (logged) without a place; autoreleased.
    static vykAction_WaitOutView* create(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time);
    ~vykAction_WaitOutView() override;

    vykAction_WaitOutView* clone() const override;

protected:
    vykAction_WaitOutView() = default;
    bool waitOver() const override;

private:
    fw::Node* _watched = nullptr; // retained
};

// Waits for a time.
class vykAction_WaitTime : public vykAction_PlaceWait
{
public:
    // Null (logged) without a place; autoreleased.
    static vykAction_WaitTime* create(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time);

    vykAction_WaitTime* clone() const override;

protected:
    vykAction_WaitTime() = default;
    bool waitOver() const override;
};

// Waits for an armature's animation to complete (or for its time); the base of the weapon's
// and bullet's animation waits.
class vykAction_WaitArmatureAnimation : public fw::Action
{
public:
    ~vykAction_WaitArmatureAnimation() override;

    vykAction_WaitArmatureAnimation* clone() const override;
    void startWithTarget(fw::Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    void stop() override;

protected:
    vykAction_WaitArmatureAnimation() = default;
    // character may be null; the armature is retained.
    bool init(vyk_Character* character, vyk_Armature* armature, float time, vykcom_WaitCallback callback);

    vyk_Character* _character = nullptr; // retained
    vyk_Armature* _armature = nullptr;   // retained
    float _remaining = 0.0f;
    float _elapsed = 0.0f;
    vykcom_WaitCallback _callback;
    vykcom_CharacterLockHold _hold;
};

// Waits for an armature's animation to complete, then plays the next one.
class vykAction_AnimAfterArmatureAnimation : public fw::Action
{
public:
    // character may be null; null (logged) without armature; autoreleased.
    static vykAction_AnimAfterArmatureAnimation* create(vyk_Character* character, vyk_Armature* armature,
                                                        const std::string& name, float time);
    ~vykAction_AnimAfterArmatureAnimation() override;

    vykAction_AnimAfterArmatureAnimation* clone() const override;
    void startWithTarget(fw::Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    // Lowers the lock, then plays the name on the character (when the armature is one of its
    // poses) or, without a character, on the armature.
    void stop() override;

protected:
    vykAction_AnimAfterArmatureAnimation() = default;

private:
    vyk_Character* _character = nullptr; // retained
    vyk_Armature* _armature = nullptr;   // retained
    float _remaining = 0.0f;
    std::string _name;
    vykcom_CharacterLockHold _hold;
};

// Plays a list of animations one after another on a place's armature or a character, and
// calls a proc (event 0x20002) after the list. With block input, input stays disabled for as
// long as the action lives.
class vykAction_CharOrArmatureWaitAnimation : public fw::FiniteTimeAction
{
public:
    // The armature is the place's, else the second place's character's current pose
    // armature, else the second place's. Autoreleased.
    static vykAction_CharOrArmatureWaitAnimation* create(vyk_ActivePlace* place,
                                                         const std::deque<std::string>& names,
                                                         vyk_ActivePlace* secondPlace, vyk_ProcHandler proc,
                                                         const fw::ValueMap* params, vyk_Character* character,
                                                         bool blockInput, float time);
    ~vykAction_CharOrArmatureWaitAnimation() override;

    vykAction_CharOrArmatureWaitAnimation* clone() const override;
    bool isDone() const override;
    void step(float dt) override;
    void stop() override;

protected:
    vykAction_CharOrArmatureWaitAnimation() = default;

private:
    vyk_ActivePlace* _place = nullptr;
    vyk_Armature* _armature = nullptr; // retained
    vyk_ActivePlace* _secondPlace = nullptr;
    vyk_ProcHandler _proc = nullptr;
    mutable std::deque<std::string> _names;
    fw::ValueMap _params;
    vyk_Character* _character = nullptr; // retained
    bool _blockInput = false;
    float _remaining = 0.0f;
};

// Run a new wait on the place's base node; false without a place or base node.
bool vykcom_RunWaitOutView(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time);
bool vykcom_RunWaitTime(vyk_ActivePlace* place, vykcom_WaitCallback callback, float time);
// Runs an after-animation wait with tag on the armature's node; false when one with that
// tag runs there already, or without armature.
bool vykcom_RunAnimAfterArmatureAnimation(int tag, vyk_Armature* armature, const std::string& name,
                                          float time);

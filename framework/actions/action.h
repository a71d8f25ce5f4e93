// Action and FiniteTimeAction: the bases of everything the ActionManager steps on a node.
// An action is started on a target, stepped once per frame with the frame's dt, and stopped
// when it reports that it is done. Subclasses override update(t) (t runs from 0 to 1) or step.
#pragma once

#include "framework/base/ref.h"

namespace fw {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A copy that has not been started; every concrete action overrides it.
    virtual Action* clone() const;
    // The action that undoes this one, or null where there is none.
    virtual Action* reverse() const;

    // True once the action has nothing left to do; the manager then calls stop() and drops it.
    virtual bool isDone() const;
    // Binds the action to its target; called by the manager when the action is added.
    virtual void startWithTarget(Node* target);
    // Called only when the action finishes by itself. The base clears the target.
    virtual void stop();
    // One frame of the action.
    virtual void step(float dt);
    // Applies the state at progress t (0 at the start, 1 at the end).
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node the action was started on; stays set after stop().
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

} // namespace fw

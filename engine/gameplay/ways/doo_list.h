// vykcom_DooList: the queue of Doo items that a character plays one after another (the
// items of its walks, walking.h). The character makes the front item current with Next,
// starts it, and moves on once the item's action (run on the list's node under the list's
// tag) has ended and no pose animation plays. A pending item waits behind the queue: it
// becomes current once the queue is empty. Two index-and-place pairs tell the step of the
// current walk leg and the step that follows it; clearing the second one ends the walk at
// the place that the current leg reaches.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/gameplay/ways/doo_records.h"

namespace fw {
class Node;
}
class vyk_ActivePlace;

// The action tag under which the current item of a Doo list runs.
constexpr int vykcom_DooListActionTag = 310;
// A character's state word while its Doo list runs.
constexpr int32_t vykcom_DooListRunning = 3;

// A step of a walk: its index on the route and its place.
struct vykcom_DooStep
{
    int index = -1;
    vyk_ActivePlace* place = nullptr;
};

class vykcom_DooList
{
public:
    vykcom_DooList() = default;
    vykcom_DooList(const vykcom_DooList&) = delete;
    vykcom_DooList& operator=(const vykcom_DooList&) = delete;
    virtual ~vykcom_DooList() = default;

    // Makes the queue's front item current (popping it), else the pending item (clearing it
    // and the next step); true when an item became current.
    bool Next();
    // Pops every queued item and clears the pending item.
    void Clear();
    // Clear, and both steps and the last index back to none.
    void Reset();
    // The next step back to none.
    void ResetNext();
    // Queued items or a pending item (effects/doo_list_queries.cpp).
    bool IsBusy() const;
    // The node runs an action with the list's tag (effects/doo_list_queries.cpp).
    bool IsActionRunning() const;

    void Push(const vykcom_DooItm& item);
    void SetPending(const vykcom_DooItm& item);
    // Drops the pending item only.
    void ClearPending();
    bool HasPending() const { return _hasPending; }
    vykcom_DooItm& GetCurrent() { return _current; }
    const vykcom_DooItm& GetCurrent() const { return _current; }

    // The node that runs the current item's action, and its tag.
    void SetActionNode(fw::Node* node, int tag)
    {
        _actionNode = node;
        _actionTag = tag;
    }

    vykcom_DooStep& CurrentStep() { return _steps[0]; }
    vykcom_DooStep& NextStep() { return _steps[1]; }
    int GetLastIndex() const { return _lastIndex; }
    void SetLastIndex(int index) { _lastIndex = index; }

private:
    std::deque<std::unique_ptr<vykcom_DooItm>> _queue;
    vykcom_DooItm _pending;
    bool _hasPending = false;
    vykcom_DooItm _current;
    int _actionTag = -1;
    fw::Node* _actionNode = nullptr;
    vykcom_DooStep _steps[2];
    int _lastIndex = -1;
};

// ActionManager: runs the actions of every node. It retains each target and each action it
// holds, steps them once per frame in the order the targets were first given actions, and
// calls stop() on an action only when that action finishes by itself. Removing actions
// (removeAction*, removeAllActionsFromTarget, a node's cleanup) never calls stop().
//
// Everything may be changed from inside a step: an action may remove its own node, remove
// other actions, or start new ones. A new action is first stepped in the same pass when its
// target is the one being stepped or has not been reached yet (new targets go last), and
// otherwise from the next frame.
#pragma once

#include "framework/base/ref.h"
#include "framework/runtime/pointer_filter.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fw {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts action on target. paused only applies when target has no actions here yet;
    // otherwise the target keeps its paused state.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // Removes action from the target it was started on.
    void removeAction(Action* action);
    // Removes the first action of target with this tag.
    void removeActionByTag(int tag, Node* target);
    // Removes every action of target with this tag.
    void removeAllActionsByTag(int tag, Node* target);

    // The first action of target with this tag, or null. Any tag is accepted: -1 finds the first
    // action that was never given a tag.
    Action* getActionByTag(int tag, const Node* target) const;
    // How many actions target has, paused or not.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every target that is not paused.
    void update(float dt);

private:
    struct Cursor;
    struct TargetEntry;
    class EntryLock;

    TargetEntry* findEntry(const Node* target) const;
    void stepEntry(TargetEntry& entry, float dt);
    void removeActionAt(TargetEntry& entry, std::size_t index);
    void dropIfEmpty(TargetEntry& entry);
    void dropEntry(TargetEntry& entry);
    void compactEntries();

    // Targets in the order they first got actions; dropped entries are erased once no manager
    // call is running.
    std::vector<std::unique_ptr<TargetEntry>> _entries;
    std::unordered_map<const Node*, TargetEntry*> _entryByTarget;
    // Answers "no entry" for most nodes without a lookup in _entryByTarget.
    PointerFilter _targetFilter;
    int _lockDepth = 0;
    // Dead entries still in the list. The outermost lock compacts the list once they are half
    // of it: removing the targets one by one (a scene torn down) then costs time in proportion
    // to their number, not to its square.
    std::size_t _deadEntries = 0;
};

} // namespace fw

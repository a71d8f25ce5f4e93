// Bookkeeping of the ActionManager. Entries for targets live in a list in arrival order and are
// only erased from it when no manager call is running, so a loop over the list or over a
// target's actions survives any removal made from inside an action. Every loop over a target's
// actions registers a cursor that removals adjust, which also covers passes that nest (a frame
// drawn from inside a callback).
#include "framework/actions/action_manager.h"

#include "framework/actions/action.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

#include <algorithm>
#include <cassert>

namespace fw {

namespace {
constexpr std::size_t kNoAction = static_cast<std::size_t>(-1);
} // namespace

// Position of one loop over a target's actions.
struct ActionManager::Cursor {
    std::size_t next = 0;           // index of the next action to step
    std::size_t current = kNoAction; // index of the action being stepped; cleared when it is removed
};

struct ActionManager::TargetEntry {
    Node* target = nullptr;       // retained while the entry is alive
    std::vector<Action*> actions; // each retained
    bool paused = false;
    bool alive = true;
    std::vector<Cursor*> cursors; // loops now walking the actions
};

// Holds off erasing dead entries until the outermost manager call returns.
class ActionManager::EntryLock {
public:
    explicit EntryLock(ActionManager& manager) : _manager(manager) { ++_manager._lockDepth; }
    ~EntryLock()
    {
        if (--_manager._lockDepth == 0 && _manager._deadEntries * 2 >= _manager._entries.size() &&
            _manager._deadEntries > 0)
            _manager.compactEntries();
    }
    EntryLock(const EntryLock&) = delete;
    EntryLock& operator=(const EntryLock&) = delete;

private:
    ActionManager& _manager;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::TargetEntry* ActionManager::findEntry(const Node* target) const
{
    if (!_targetFilter.mayContain(target)) return nullptr;
    auto it = _entryByTarget.find(target);
    return it == _entryByTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    assert(action && "ActionManager::addAction: action must not be null");
    assert(target && "ActionManager::addAction: target must not be null");
    if (!action || !target) return;

    EntryLock lock(*this);
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        auto created = std::make_unique<TargetEntry>();
        created->target = target;
        created->paused = paused;
        target->retain();
        entry = created.get();
        _entries.push_back(std::move(created));
        _entryByTarget[target] = entry;
        _targetFilter.add(target);
    }
    bool alreadyRunning = std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end();
    assert(!alreadyRunning && "ActionManager::addAction: the action already runs on this target; run a clone");
    if (alreadyRunning) return;

    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    EntryLock lock(*this);
    std::vector<Node*> targets;
    for (const auto& entry : _entries) {
        if (entry->alive) targets.push_back(entry->target);
    }
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!_targetFilter.mayContain(target)) return;
    EntryLock lock(*this);
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    std::vector<Action*> removed;
    removed.swap(entry->actions);
    for (Cursor* cursor : entry->cursors) {
        cursor->next = 0;
        cursor->current = kNoAction;
    }
    // Releasing may run destructors that call back into the manager; the entry stays valid
    // under the lock, and the bookkeeping above is already consistent.
    for (Action* action : removed) action->release();
    dropIfEmpty(*entry);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    EntryLock lock(*this);
    TargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry) return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) removeActionAt(*entry, static_cast<std::size_t>(it - entry->actions.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    EntryLock lock(*this);
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i]->getTag() == tag) {
            removeActionAt(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    EntryLock lock(*this);
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    std::size_t i = 0;
    while (entry->alive && i < entry->actions.size()) {
        if (entry->actions[i]->getTag() == tag) {
            removeActionAt(*entry, i);
        } else {
            ++i;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    TargetEntry* entry = findEntry(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    TargetEntry* entry = findEntry(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* entry = findEntry(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt)
{
    EntryLock lock(*this);
    // Targets that get their first action during the pass are appended and reached by this loop.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        TargetEntry* entry = _entries[i].get();
        if (entry->alive && !entry->paused) stepEntry(*entry, dt);
    }
}

void ActionManager::stepEntry(TargetEntry& entry, float dt)
{
    // The extra reference keeps the node alive while its own actions remove it from the scene.
    Node* target = entry.target;
    target->retain();
    Cursor cursor;
    entry.cursors.push_back(&cursor);

    while (entry.alive && cursor.next < entry.actions.size()) {
        cursor.current = cursor.next++;
        Action* action = entry.actions[cursor.current];
        action->retain();
        action->step(dt);
        if (cursor.current != kNoAction && action->isDone()) {
            action->stop();
            if (cursor.current != kNoAction) removeActionAt(entry, cursor.current);
        }
        cursor.current = kNoAction;
        action->release();
    }

    entry.cursors.erase(std::find(entry.cursors.begin(), entry.cursors.end(), &cursor));
    if (entry.alive && entry.cursors.empty()) {
        // 2 = the manager's reference and the one taken above: nobody else wants the node.
        if (entry.actions.empty() || target->getReferenceCount() == 2) dropEntry(entry);
    }
    target->release();
}

void ActionManager::removeActionAt(TargetEntry& entry, std::size_t index)
{
    Action* action = entry.actions[index];
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    for (Cursor* cursor : entry.cursors) {
        if (cursor->current == index) {
            cursor->current = kNoAction;
        } else if (cursor->current != kNoAction && cursor->current > index) {
            --cursor->current;
        }
        if (cursor->next > index) --cursor->next;
    }
    action->release();
    dropIfEmpty(entry);
}

void ActionManager::dropIfEmpty(TargetEntry& entry)
{
    // An entry being stepped is checked again when its loop ends, so that actions started on
    // the same target from inside the loop keep it.
    if (entry.alive && entry.actions.empty() && entry.cursors.empty()) dropEntry(entry);
}

void ActionManager::dropEntry(TargetEntry& entry)
{
    entry.alive = false;
    ++_deadEntries;
    if (_entryByTarget.erase(entry.target) != 0) _targetFilter.remove(entry.target);
    Node* target = entry.target;
    entry.target = nullptr;
    std::vector<Action*> removed;
    removed.swap(entry.actions);
    for (Cursor* cursor : entry.cursors) {
        cursor->next = 0;
        cursor->current = kNoAction;
    }
    for (Action* action : removed) action->release();
    target->release();
}

void ActionManager::compactEntries()
{
    _deadEntries = 0;
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const std::unique_ptr<TargetEntry>& entry) { return !entry->alive; }),
                   _entries.end());
}

} // namespace fw

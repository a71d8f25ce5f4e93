// EventDispatcher: registers listeners and delivers events to them in priority order.
//
// Order for one event: fixed-priority listeners below 0 (lowest first), then listeners attached
// to nodes in reverse draw order (a child with local z >= 0 before its parent, a later sibling
// before an earlier one, higher global z first), then fixed priorities above 0.
// A listener gets nothing while it is disabled, paused (its node has left the stage or was
// paused) or its node is not running. Listeners added during a dispatch take part from the
// next dispatch on; a listener removed during a dispatch gets nothing more at once.
// The dispatcher retains its listeners; nodes are not retained, so a node must remove its
// listeners (removeEventListenersForTarget) before it is destroyed.
#pragma once

#include "framework/base/ref.h"
#include "framework/runtime/event_listener.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class Event;
class EventTouch;
class Node;

class EventDispatcher : public Ref
{
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    // Attaches the listener to a node; it runs in the node's draw order and pauses with it.
    // A listener can be registered once only.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers the listener at a fixed priority, which must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    // Unregisters the listener at once; unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    // Unregisters every listener attached to the node (and to its descendants if recursive).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();

    // Pauses or resumes the listeners attached to the node (and its descendants if recursive).
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void dispatchEvent(Event* event);
    // Dispatches an EventCustom of that name carrying the user data.
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // A disabled dispatcher delivers nothing.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

private:
    void addEventListener(EventListener* listener, Node* node, int fixedPriority);
    void unregister(EventListener* listener);
    void flushPendingChanges();
    std::vector<EventListener*> sortedListeners(const EventListener::ListenerID& listenerID) const;
    // The registered listeners of one id in the order they hear an event.
    static std::vector<EventListener*> sortedListeners(const std::vector<EventListener*>& registered);
    // The list of the event's id; changes to it wait until the outermost dispatch ends.
    void dispatchToListeners(Event* event, const std::vector<EventListener*>& registered);
    void dispatchTouchEvent(EventTouch* event);
    template <typename Fn> void forEachTarget(Node* target, bool recursive, const Fn& fn);

    bool _isEnabled = true;
    int _inDispatch = 0;
    // Registered listeners by listener id, in registration order.
    std::unordered_map<EventListener::ListenerID, std::vector<EventListener*>> _listenerMap;
    // Scene-graph listeners by node, also those still waiting to be added.
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    // Listeners registered during a dispatch, added when the outermost dispatch ends.
    std::vector<EventListener*> _toAdd;
    // Listeners unregistered during a dispatch, released when the outermost dispatch ends.
    std::vector<EventListener*> _toRelease;
};

} // namespace fw

// Listener registration and event delivery. Listener lists are re-sorted at each dispatch, so
// changes of local z, global z or parents between dispatches are always taken into account.
#include "framework/runtime/event_dispatcher.h"

#include "framework/base/log.h"
#include "framework/runtime/event.h"
#include "framework/runtime/event_controller.h"
#include "framework/runtime/event_custom.h"
#include "framework/runtime/event_keyboard.h"
#include "framework/runtime/event_listener_controller.h"
#include "framework/runtime/event_listener_custom.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/runtime/event_listener_mouse.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/event_touch.h"
#include "framework/scene/node.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace fw {

namespace {

// The nodes from the root down to the node itself.
std::vector<Node*> pathFromRoot(Node* node)
{
    std::vector<Node*> path;
    // Collected leaf first; the reversal puts the root at index 0, so drawnBefore() can compare
    // two paths level by level.
    for (Node* n = node; n; n = n->getParent())
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

// True when sibling a is drawn before sibling b: lower local z first, then earlier arrival.
bool siblingDrawnBefore(Node* a, Node* b)
{
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// True when the node at the end of path a is drawn before the one at the end of path b.
// A node draws after its children with negative local z and before the others.
bool drawnBefore(const std::vector<Node*>& a, const std::vector<Node*>& b)
{
    // Nodes in separate trees have no draw order between them. std::less gives unrelated pointers
    // one consistent order, which the sort needs; which tree comes first carries no meaning.
    if (a.front() != b.front()) return std::less<Node*>()(a.front(), b.front());
    std::size_t i = 0;
    // Skips the shared ancestors. For paths S,P,A and S,P,B it stops at 2 and the siblings A and B
    // decide; for S,P and S,P,C it also stops at 2, the end of the shorter path, so P is an
    // ancestor of C.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Same node: neither comes first, as a strict ordering demands, and the stable sort then keeps
    // its listeners in registration order.
    if (i == a.size() && i == b.size()) return false;
    // One node is an ancestor of the other. The local z of the ancestor's direct child on the way
    // down decides for that whole subtree: at -1 it draws before the ancestor, at 0 after it.
    if (i == a.size()) return b[i]->getLocalZOrder() >= 0;
    if (i == b.size()) return a[i]->getLocalZOrder() < 0;
    return siblingDrawnBefore(a[i], b[i]);
}

// Gives the key under which _listenerMap files the listeners for this event. For a custom event
// the reference is to the event's own name, so it must not be used after the event is gone.
const EventListener::ListenerID& listenerIDForEvent(Event* event)
{
    static const EventListener::ListenerID none;
    switch (event->getType()) {
    case Event::Type::TOUCH:
        return EventListenerTouchOneByOne::LISTENER_ID;
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::GAME_CONTROLLER:
        return EventListenerController::LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    case Event::Type::ACCELERATION:
    case Event::Type::FOCUS:
        break;
    }
    return none;
}

// Whether the listener may receive an event now.
bool canReceive(const EventListener* listener)
{
    // Asked right before each callback, because an earlier callback may have removed, disabled or
    // paused this listener. The registration test has to come before the node is touched: nodes
    // are not retained, and that of a removed listener may be gone.
    if (!listener->isRegistered() || !listener->isEnabled() || listener->isPaused()) return false;
    Node* node = listener->getAssociatedNode();
    return !node || node->isRunning();
}

} // namespace

EventDispatcher::~EventDispatcher()
{
    assert(_inDispatch == 0 && "EventDispatcher destroyed while it dispatches an event");
    removeAllEventListeners();
    for (EventListener* listener : _toRelease)
        listener->release();
    _toRelease.clear();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    assert(listener && node && "addEventListenerWithSceneGraphPriority needs a listener and a node");
    if (!listener || !node) return;
    addEventListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    assert(listener && "addEventListenerWithFixedPriority needs a listener");
    assert(fixedPriority != 0 && "fixed priority 0 is kept for scene-graph listeners; use another value");
    if (!listener || fixedPriority == 0) return;
    addEventListener(listener, nullptr, fixedPriority);
}

void EventDispatcher::addEventListener(EventListener* listener, Node* node, int fixedPriority)
{
    assert(listener->checkAvailable() &&
           "the listener lacks the callbacks it needs; set them before adding it");
    assert(!listener->isRegistered() && "the listener is registered already; create one listener per target");
    // Repeats both assertions as a runtime test, so a build with NDEBUG refuses too. A second
    // registration would overwrite the node and priority of the first.
    if (!listener->checkAvailable() || listener->isRegistered()) {
        log("EventDispatcher: refused a listener that lacks callbacks or is registered already");
        return;
    }
    listener->retain();
    listener->_isRegistered = true;
    listener->_node = node;
    listener->_fixedPriority = fixedPriority;
    // A listener on a node that is not running starts paused. It hears nothing until
    // resumeEventListenersForTarget() clears the flag, even if the node is running by then.
    listener->_paused = node && !node->isRunning();
    // The node index is updated at once, even during a dispatch, so pausing or removing by target
    // also reaches a listener still waiting in _toAdd.
    if (node) _nodeListeners[node].push_back(listener);
    // An open dispatch may be using a list inside _listenerMap, and a push_back here could
    // reallocate it.
    if (_inDispatch > 0) {
        _toAdd.push_back(listener);
    } else {
        _listenerMap[listener->getListenerID()].push_back(listener);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->isRegistered()) return;
    unregister(listener);
}

void EventDispatcher::unregister(EventListener* listener)
{
    // Cleared first: a dispatch in progress may still have this pointer in its sorted copy, and
    // canReceive() skips it from now on because of this flag.
    listener->_isRegistered = false;
    // Drops the claims, so the same listener, if registered again later, does not get the moves or
    // the end of a touch it claimed before.
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
    if (Node* node = listener->_node) {
        auto found = _nodeListeners.find(node);
        if (found != _nodeListeners.end()) {
            auto& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _nodeListeners.erase(found);
        }
    }

    auto pending = std::find(_toAdd.begin(), _toAdd.end(), listener);
    if (pending != _toAdd.end()) {
        // Never took part in a dispatch, so nothing can still be holding it.
        _toAdd.erase(pending);
        listener->release();
        return;
    }
    if (_inDispatch > 0) {
        // A dispatch in progress may still hold the pointer; the list entry goes afterwards.
        _toRelease.push_back(listener);
        return;
    }
    auto found = _listenerMap.find(listener->getListenerID());
    if (found != _listenerMap.end()) {
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) _listenerMap.erase(found);
    }
    listener->release();
}

template <typename Fn> void EventDispatcher::forEachTarget(Node* target, bool recursive, const Fn& fn)
{
    if (!target) return;
    auto found = _nodeListeners.find(target);
    if (found != _nodeListeners.end()) {
        // The callee may change the node's list, so work on a copy.
        const std::vector<EventListener*> listeners = found->second;
        for (EventListener* listener : listeners)
            fn(listener);
    }
    // The iterator found must not be used from here on: unregister() erases a node's entry once
    // its list runs empty.
    if (recursive) {
        const Vector<Node*> children = target->getChildren();
        for (Node* child : children)
            forEachTarget(child, true, fn);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    forEachTarget(target, recursive, [this](EventListener* listener) { unregister(listener); });
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<EventListener*> doomed = _toAdd;
    for (auto& entry : _listenerMap)
        doomed.insert(doomed.end(), entry.second.begin(), entry.second.end());
    for (EventListener* listener : doomed) {
        // During a dispatch the map still lists listeners already removed, and one removed and
        // added again is in both sources. Without this test such a listener would enter _toRelease
        // twice and be released once too often.
        if (listener->isRegistered()) unregister(listener);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    forEachTarget(target, recursive, [](EventListener* listener) { listener->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    forEachTarget(target, recursive, [](EventListener* listener) { listener->_paused = false; });
}

std::vector<EventListener*>
EventDispatcher::sortedListeners(const EventListener::ListenerID& listenerID) const
{
    auto found = _listenerMap.find(listenerID);
    if (found == _listenerMap.end()) return {};
    return sortedListeners(found->second);
}

std::vector<EventListener*> EventDispatcher::sortedListeners(const std::vector<EventListener*>& registered)
{
    std::vector<EventListener*> before;
    std::vector<std::pair<EventListener*, std::vector<Node*>>> sceneGraph;
    std::vector<EventListener*> after;
    for (EventListener* listener : registered) {
        // A nested dispatch can meet entries removed during the outer one. Their nodes may be
        // destroyed already, and pathFromRoot() would follow a dead pointer.
        if (!listener->isRegistered()) continue;
        if (listener->_node) {
            sceneGraph.emplace_back(listener, pathFromRoot(listener->_node));
        } else if (listener->_fixedPriority < 0) {
            before.push_back(listener);
        } else {
            after.push_back(listener);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    // Stable sorts keep registration order among equal priorities. Given one node listener and the
    // priorities 5, -2, 1 and -10, the final order is -10, -2, the node listener, 1, 5.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Reverse draw order; higher global z draws later, so it comes first.
    std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [](const auto& a, const auto& b) {
        const float za = a.second.back()->getGlobalZOrder();
        const float zb = b.second.back()->getGlobalZOrder();
        if (za != zb) return za > zb;
        // The swapped arguments reverse the draw order: a parent P draws before its child C with
        // local z 0, so C's listener hears the event before P's.
        return drawnBefore(b.second, a.second);
    });

    std::vector<EventListener*> ordered = std::move(before);
    for (auto& entry : sceneGraph)
        ordered.push_back(entry.first);
    ordered.insert(ordered.end(), after.begin(), after.end());
    return ordered;
}

void EventDispatcher::flushPendingChanges()
{
    if (_toRelease.empty() && _toAdd.empty()) return;
    // Removals go before additions. A listener removed and added again within one dispatch is in
    // both lists; the other order would erase its new entry along with the old one.
    for (EventListener* listener : _toRelease) {
        auto found = _listenerMap.find(listener->getListenerID());
        if (found != _listenerMap.end()) {
            auto& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _listenerMap.erase(found);
        }
        listener->release();
    }
    _toRelease.clear();
    std::vector<EventListener*> added;
    added.swap(_toAdd);
    for (EventListener* listener : added)
        _listenerMap[listener->getListenerID()].push_back(listener);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) return;
    const EventListener::ListenerID& listenerID = listenerIDForEvent(event);
    const auto found = _listenerMap.find(listenerID);
    // The entry and its list stay valid through the callbacks: while _inDispatch is above 0,
    // additions and removals leave _listenerMap alone.
    if (found == _listenerMap.end()) return;

    // Events are reused (a controller keeps its own), so a stop from an earlier dispatch
    // must not cut this one short.
    event->_isStopped = false;
    ++_inDispatch;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        dispatchToListeners(event, found->second);
    }
    event->_currentTarget = nullptr;
    // A callback may dispatch another event, taking the count from 1 to 2 and back. Pending
    // changes wait for 0 because the outer dispatch is still using its list.
    if (--_inDispatch == 0) flushPendingChanges();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    // The event lives on the stack, so a listener must not keep the pointer after its callback
    // returns.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchToListeners(Event* event, const std::vector<EventListener*>& registered)
{
    // A lone listener has no order to work out (the physics contacts, dispatched several times a
    // step for every touching pair, have one): it is called without building a sorted copy. The
    // list cannot change under it, as changes wait until the dispatch ends.
    if (registered.size() == 1) {
        EventListener* listener = registered.front();
        if (!canReceive(listener)) return;
        event->_currentTarget = listener->_node;
        listener->onEvent(event);
        return;
    }
    // The order is worked out once, before the first callback; a z change made by a listener
    // counts from the next dispatch on.
    for (EventListener* listener : sortedListeners(registered)) {
        if (!canReceive(listener)) continue;
        event->_currentTarget = listener->_node;
        listener->onEvent(event);
        if (event->isStopped()) return;
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    const std::vector<EventListener*> listeners = sortedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    const EventTouch::EventCode code = event->getEventCode();
    const bool touchEnds = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // The event does not own its touches; hold them while listeners run.
    const Vector<Touch*> touches = [&] {
        Vector<Touch*> held;
        for (Touch* touch : event->getTouches())
            held.pushBack(touch);
        return held;
    }();

    // Each touch passes through the listeners on its own. If A claims and swallows touch 1 but
    // declines touch 2, the listener B after it hears of touch 2 only.
    for (Touch* touch : touches) {
        for (EventListener* base : listeners) {
            if (!canReceive(base)) continue;
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            event->_currentTarget = listener->_node;
            bool claimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                claimed = listener->onTouchBegan && listener->onTouchBegan(touch, event);
                // A listener may remove itself inside onTouchBegan; unregister() has then cleared
                // its claims, and no new one may be added. Its true result still counts for the
                // swallow test below.
                if (claimed && listener->isRegistered()) listener->_claimedTouches.pushBack(touch);
            } else if (listener->_claimedTouches.contains(touch)) {
                claimed = true;
                switch (code) {
                case EventTouch::EventCode::MOVED:
                    if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                    break;
                case EventTouch::EventCode::ENDED:
                    if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                    break;
                case EventTouch::EventCode::BEGAN:
                    break;
                }
                if (touchEnds) listener->_claimedTouches.eraseObject(touch);
            }
            // Leaves just the listener loop, so the claims on an ended touch are still cleared
            // below before the method returns.
            if (event->isStopped()) break;
            if (claimed && listener->_needSwallow) break;
        }
        if (touchEnds) {
            // A listener that was paused or disabled while it held the touch never saw the end;
            // it must not keep the claim.
            for (EventListener* base : listeners) {
                static_cast<EventListenerTouchOneByOne*>(base)->_claimedTouches.eraseObject(touch);
            }
        }
        if (event->isStopped()) return;
    }
}

} // namespace fw

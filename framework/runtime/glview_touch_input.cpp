// GLView's touch entry points. A process-wide table maps the platform's touch ids to the
// touches that are down (at most kMaxTouches at once; a touch's ID is its slot, lowest free
// first). Window pixels become design points and each phase goes out as one EventTouch through
// the Director's dispatcher. Ids that were never begun, or were begun twice, are ignored.
#include "framework/base/log.h"
#include "framework/base/vector.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_touch.h"
#include "framework/runtime/touch.h"
#include "framework/window/glview.h"

#include <unordered_map>
#include <vector>

namespace fw {

namespace {

constexpr int kMaxTouches = 15;

struct TouchTable
{
    std::unordered_map<intptr_t, int> slotById;
    Touch* slots[kMaxTouches] = {};

    int freeSlot() const
    {
        for (int slot = 0; slot < kMaxTouches; ++slot) {
            if (!slots[slot]) return slot;
        }
        return -1;
    }
};

// Never destroyed: views released by the autorelease pool at process exit still reach it.
TouchTable& touchTable()
{
    static TouchTable* table = new TouchTable();
    return *table;
}

bool validInput(int num, const intptr_t* ids, const float* xs, const float* ys)
{
    return num > 0 && ids && xs && ys;
}

void dispatchTouches(EventTouch::EventCode code, const Vector<Touch*>& touches)
{
    if (touches.empty()) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches.data());
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// Updates the known touches among ids and takes them out of the table; they stay alive in the
// returned vector until the end or cancel has been dispatched.
Vector<Touch*> finishTouches(const GLView& view, int num, const intptr_t ids[], const float xs[],
                             const float ys[])
{
    Vector<Touch*> finished;
    if (!validInput(num, ids, xs, ys)) return finished;
    TouchTable& table = touchTable();
    for (int i = 0; i < num; ++i) {
        auto found = table.slotById.find(ids[i]);
        if (found == table.slotById.end()) continue;
        const int slot = found->second;
        Touch* touch = table.slots[slot];
        const Vec2 point = view.convertFramePointToDesign(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        finished.pushBack(touch);
        table.slots[slot] = nullptr;
        table.slotById.erase(found);
        touch->release();
    }
    return finished;
}

} // namespace

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    if (!validInput(num, ids, xs, ys)) return;
    TouchTable& table = touchTable();
    Vector<Touch*> began;
    for (int i = 0; i < num; ++i) {
        if (table.slotById.count(ids[i])) continue;
        const int slot = table.freeSlot();
        if (slot < 0) {
            log("GLView: more than %d touches at once; touch %ld ignored", kMaxTouches,
                static_cast<long>(ids[i]));
            continue;
        }
        auto* touch = new Touch();
        const Vec2 point = convertFramePointToDesign(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        table.slots[slot] = touch;
        table.slotById[ids[i]] = slot;
        began.pushBack(touch);
    }
    dispatchTouches(EventTouch::EventCode::BEGAN, began);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    if (!validInput(num, ids, xs, ys)) return;
    TouchTable& table = touchTable();
    Vector<Touch*> moved;
    for (int i = 0; i < num; ++i) {
        auto found = table.slotById.find(ids[i]);
        if (found == table.slotById.end()) continue;
        Touch* touch = table.slots[found->second];
        const Vec2 point = convertFramePointToDesign(xs[i], ys[i]);
        touch->setTouchInfo(found->second, point.x, point.y);
        moved.pushBack(touch);
    }
    dispatchTouches(EventTouch::EventCode::MOVED, moved);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    dispatchTouches(EventTouch::EventCode::ENDED, finishTouches(*this, num, ids, xs, ys));
}

void GLView::releaseHeldTouches()
{
    TouchTable& table = touchTable();
    for (Touch*& touch : table.slots) {
        if (touch) touch->release();
        touch = nullptr;
    }
    table.slotById.clear();
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    dispatchTouches(EventTouch::EventCode::CANCELLED, finishTouches(*this, num, ids, xs, ys));
}

} // namespace fw

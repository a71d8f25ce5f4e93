// GLViewHeadless: frame maths without a window, and the scripted input queue.
#include "framework/window/glview_headless.h"

#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/mouse_input.h"

#include <new>

namespace fw {

// Stands in for a window: the queue methods wrap input in callables, and pollInputEvents() runs
// them in the order they were queued. Touches go to the GLView touch handlers, mouse input to the
// MouseInput bound to this view, pad input to controllers made on demand, and keys straight to the
// Director's dispatcher. Closures that need the view hold a raw pointer to it, so the view has to
// outlive a poll in progress.
GLViewHeadless::GLViewHeadless() : _mouse(std::make_unique<MouseInput>(this)) {}

GLViewHeadless::~GLViewHeadless() = default;

GLViewHeadless* GLViewHeadless::create(const std::string& viewName)
{
    return createWithRect(viewName, Rect(0.0f, 0.0f, 960.0f, 640.0f));
}

GLViewHeadless* GLViewHeadless::createWithRect(const std::string& viewName, const Rect& rect,
                                               float frameZoomFactor, bool /*resizable*/)
{
    auto* view = new (std::nothrow) GLViewHeadless();
    if (view && view->initWithRect(viewName, rect, frameZoomFactor)) {
        view->autorelease();
        return view;
    }
    // Reached with null when the allocation failed, which delete accepts, or with a view whose
    // size or zoom was refused.
    delete view;
    return nullptr;
}

bool GLViewHeadless::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor)
{
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f || frameZoomFactor <= 0.0f) return false;
    setViewName(viewName);
    setFrameZoomFactor(frameZoomFactor);
    // The rectangle's origin is not used, and the zoom is recorded without scaling the frame: 960
    // x 640 at zoom 2 still reports 960 x 640.
    setFrameSize(rect.size.width, rect.size.height);
    return true;
}

void GLViewHeadless::pollInputEvents()
{
    // Input queued while delivering waits for the next poll.
    std::deque<std::function<void()>> pending;
    // The swap empties the queue before anything runs, so a callback that queues more input
    // neither invalidates the loop's iterators nor keeps this poll going without end.
    pending.swap(_queue);
    for (auto& deliver : pending)
        deliver();
}

void GLViewHeadless::queueTouch(void (GLView::*handler)(int, intptr_t*, float*, float*), intptr_t id, float x,
                                float y)
{
    // The handlers take arrays, so the copied values are put into one-element arrays when the
    // closure runs. The call through the member pointer still reaches an override of a virtual
    // handler.
    _queue.push_back([this, handler, id, x, y]() {
        intptr_t ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {y};
        (this->*handler)(1, ids, xs, ys);
    });
}

void GLViewHeadless::queueTouchBegin(intptr_t id, float x, float y)
{
    queueTouch(&GLView::handleTouchesBegin, id, x, y);
}
void GLViewHeadless::queueTouchMove(intptr_t id, float x, float y)
{
    queueTouch(&GLView::handleTouchesMove, id, x, y);
}
void GLViewHeadless::queueTouchEnd(intptr_t id, float x, float y)
{
    queueTouch(&GLView::handleTouchesEnd, id, x, y);
}
void GLViewHeadless::queueTouchCancel(intptr_t id, float x, float y)
{
    queueTouch(&GLView::handleTouchesCancel, id, x, y);
}

void GLViewHeadless::queueMouseDown(EventMouse::MouseButton button, float x, float y)
{
    _queue.push_back([this, button, x, y]() { _mouse->onButtonDown(button, x, y); });
}

void GLViewHeadless::queueMouseUp(EventMouse::MouseButton button, float x, float y)
{
    _queue.push_back([this, button, x, y]() { _mouse->onButtonUp(button, x, y); });
}

void GLViewHeadless::queueMouseMove(float x, float y)
{
    _queue.push_back([this, x, y]() { _mouse->onMove(x, y); });
}

void GLViewHeadless::queueMouseWheel(float wheelX, float wheelY)
{
    _queue.push_back([this, wheelX, wheelY]() { _mouse->onWheel(wheelX, wheelY); });
}

void GLViewHeadless::queueKey(EventKeyboard::KeyCode keyCode, bool isPressed)
{
    _queue.push_back([keyCode, isPressed]() {
        // The event lives on the stack for this dispatch only, so a listener must not keep its
        // address.
        EventKeyboard event(keyCode, isPressed);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    });
}

HeadlessController* GLViewHeadless::getController(int deviceId)
{
    // A new id gets an empty slot here, filled on the next line. Slots are not removed, so the
    // returned pointer stays valid while the view lives.
    auto& slot = _controllers[deviceId];
    if (!slot) slot = std::make_unique<HeadlessController>(deviceId);
    return slot.get();
}

void GLViewHeadless::queueControllerConnect(int deviceId)
{
    _queue.push_back([this, deviceId]() { getController(deviceId)->connect(); });
}

void GLViewHeadless::queueControllerButton(int deviceId, int keyCode, bool isPressed, float value)
{
    // The pad is looked up when the event is delivered, so a button for an unknown id makes the
    // pad without calling its connect().
    _queue.push_back([this, deviceId, keyCode, isPressed, value]() {
        getController(deviceId)->button(keyCode, isPressed, value);
    });
}

void GLViewHeadless::queueControllerAxis(int deviceId, int axisCode, float value)
{
    _queue.push_back([this, deviceId, axisCode, value]() { getController(deviceId)->axis(axisCode, value); });
}

void GLViewHeadless::queueCloseRequest()
{
    _queue.push_back([this]() { _shouldClose = true; });
}

void GLViewHeadless::queueCallback(std::function<void()> callback)
{
    // The callback must not be empty: the poll calls it unchecked, and an empty std::function
    // throws.
    _queue.push_back(std::move(callback));
}

} // namespace fw

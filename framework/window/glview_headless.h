// GLViewHeadless: a view with no window and no GL context, for tests and headless runs. It
// has a frame size, policies and all the size maths of GLView; swapBuffers only counts, and
// input comes from a scripted queue that pollEvents() delivers in order: touches and mouse in
// window pixels (y down), keys, game-pad events, a close request, or any callable.
#pragma once

#include "framework/runtime/controller.h"
#include "framework/runtime/event_keyboard.h"
#include "framework/runtime/event_mouse.h"
#include "framework/window/glview.h"

#include <deque>
#include <map>
#include <memory>

namespace fw {

class MouseInput;

// A game pad driven by a script: its reports go out through the Director's dispatcher.
class HeadlessController : public Controller
{
public:
    explicit HeadlessController(int deviceId) { _deviceId = deviceId; }

    void connect() { onConnected(); }
    void button(int keyCode, bool isPressed, float value) { onButtonEvent(keyCode, isPressed, value, false); }
    void axis(int axisCode, float value) { onAxisEvent(axisCode, value, true); }
};

class GLViewHeadless : public GLView
{
public:
    // A 960 x 640 view.
    static GLViewHeadless* create(const std::string& viewName);
    static GLViewHeadless* createWithRect(const std::string& viewName, const Rect& rect,
                                          float frameZoomFactor = 1.0f, bool resizable = false);
    ~GLViewHeadless() override;

    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);

    void end() override { _shouldClose = true; }
    // There is no GL context, so the renderer stays headless.
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override { ++_swapCount; }
    void setIMEKeyboardState(bool open) override { _imeOpen = open; }
    bool windowShouldClose() override { return _shouldClose; }

    unsigned int getSwapCount() const { return _swapCount; }
    bool isIMEKeyboardOpen() const { return _imeOpen; }

    // ---- Scripted input, delivered at the next pollEvents() ----------------------------------
    void queueTouchBegin(intptr_t id, float windowX, float windowY);
    void queueTouchMove(intptr_t id, float windowX, float windowY);
    void queueTouchEnd(intptr_t id, float windowX, float windowY);
    void queueTouchCancel(intptr_t id, float windowX, float windowY);
    void queueMouseDown(EventMouse::MouseButton button, float windowX, float windowY);
    void queueMouseUp(EventMouse::MouseButton button, float windowX, float windowY);
    void queueMouseMove(float windowX, float windowY);
    // Wheel steps as a window system reports them (y > 0 away from the user).
    void queueMouseWheel(float wheelX, float wheelY);
    void queueKey(EventKeyboard::KeyCode keyCode, bool isPressed);
    void queueControllerConnect(int deviceId);
    void queueControllerButton(int deviceId, int keyCode, bool isPressed, float value);
    void queueControllerAxis(int deviceId, int axisCode, float value);
    // The user closing the window.
    void queueCloseRequest();
    void queueCallback(std::function<void()> callback);
    std::size_t getPendingInputCount() const { return _queue.size(); }

    // The pad with that id, made on first use; it lives as long as the view.
    HeadlessController* getController(int deviceId);

protected:
    GLViewHeadless();
    void pollInputEvents() override;

private:
    void queueTouch(void (GLView::*handler)(int, intptr_t*, float*, float*), intptr_t id, float x, float y);

    bool _shouldClose = false;
    bool _imeOpen = false;
    unsigned int _swapCount = 0;
    std::deque<std::function<void()>> _queue;
    std::unique_ptr<MouseInput> _mouse;
    std::map<int, std::unique_ptr<HeadlessController>> _controllers;
};

} // namespace fw

// HeadlessDirector: a fresh Director for one test, with a headless view (960 x 640 design
// points, SHOW_ALL unless told otherwise) and a scripted frame clock, so frames are drawn with
// exact time steps and no window. frame() runs one turn of the run loop: the Director's
// mainLoop (draw, then drain the autorelease pool) followed by the view's event poll.
// Destroying it ends the Director (scenes exited and cleaned up) and drains the pool.
//
// HeadlessDirectorTest wraps it as a GoogleTest fixture.
#pragma once

#include "framework/runtime/director.h"
#include "framework/runtime/event_keyboard.h"
#include "framework/window/glview_headless.h"

#include <gtest/gtest.h>

namespace fwtest {

// One frame of a game drawn 60 times a second: the step frame() takes unless told otherwise.
constexpr float kFrameSeconds = 1.0f / 60.0f;

class HeadlessDirector
{
public:
    explicit HeadlessDirector(float width = 960.0f, float height = 640.0f,
                              fw::ResolutionPolicy policy = fw::ResolutionPolicy::SHOW_ALL);
    ~HeadlessDirector();
    HeadlessDirector(const HeadlessDirector&) = delete;
    HeadlessDirector& operator=(const HeadlessDirector&) = delete;

    fw::Director* director() const { return fw::Director::getInstance(); }
    // The view stays valid for the fixture's lifetime, also after the Director has ended.
    fw::GLViewHeadless* view() const { return _view; }

    // Advances the clock by dt seconds, then runs one turn of the run loop. The first frame
    // after a scene starts (or the animation restarts) steps by 0, as the Director does.
    void frame(float dt = kFrameSeconds);
    void frames(int count, float dt = kFrameSeconds);
    // Text as the window reports it, delivered with one frame.
    void typeText(const char* text);
    // A key pressed and released, delivered with one frame.
    void pressKey(fw::EventKeyboard::KeyCode key);
    // Moves the scripted clock without drawing.
    void advanceClock(double seconds) { _clock += seconds; }
    double now() const { return _clock; }

private:
    fw::GLViewHeadless* _view = nullptr;
    double _clock = 0.0;
};

class HeadlessDirectorTest : public ::testing::Test
{
protected:
    HeadlessDirector headless;
};

} // namespace fwtest

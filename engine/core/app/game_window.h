// The game window: the desktop window the engine draws into, and the poll queue.
//
// vyk_GLViewImpl extends the framework's SDL window with the engine's reactions: a close
// request that the application's exit request sets (the run loop ends at its next turn),
// the diagnostic console's close requests (terminal signals) handled at each event poll,
// the screen metrics recomputed when the window is resized, and the poll queue run after
// each event poll.
//
// The poll queue holds callables in the order they were queued; each runs once, at the next
// event poll. A poll runs the callables that were waiting when it began; one queued while
// they run (a scene load queues its scene start, a scene start may queue a load) waits for
// the next poll, so one poll's work is bounded. Code that must not run inside a handler (a
// scene load asked for by a proc, a scene's start, the movie's end, the game's level
// changes) goes through it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/app/option_string_window.h"
#include "engine/core/input/game_pads.h"
#include "framework/base/geometry.h"
#include "framework/window/glview_sdl.h"

class vyk_GLViewImpl : public fw::GLViewImpl
{
public:
    // A full-screen window at the desktop's current mode, autoreleased; null on failure.
    static vyk_GLViewImpl* createWithFullScreen(const std::string& name);
    // A resizable window of rect's size times frameZoom, autoreleased; null on failure.
    // adjustEdit is accepted for the option string's sake and changes nothing.
    static vyk_GLViewImpl* createWithRect(const std::string& name, const fw::Rect& rect, float frameZoom,
                                          bool adjustEdit);

    // True when the user closed the window, the application asked it to close or the
    // application has shut down.
    bool windowShouldClose() override;
    // The framework's event poll, the raw key records, then the console close requests, then
    // the poll queue.
    void pollEvents() override;
    // Makes the run loop end at its next turn.
    void SetCloseRequest() { _closeRequest = true; }
    bool IsCloseRequested() const { return _closeRequest; }

    // The framework's handling, then the engine's screen metrics for the new size.
    void onGLFWWindowSizeFunCallback(SDL_Window* window, int width, int height) override;
    // Focus lost: raw keyboard input is unregistered (its switch kept) and raw records are
    // dropped; focus back: the switch is applied again. Either way no key socket stays pressed.
    void onGLFWWindowFocusCallback(SDL_Window* window, int focused) override;

    // The window's four game pads, slots 0 to 3, polled by the input layer's tick.
    Win32Controller& GetPad(int slot) { return _pads[slot]; }

protected:
    vyk_GLViewImpl();

private:
    bool _closeRequest = false;
    Win32Controller _pads[platform::PAD_SLOTS];
};

// The window makers the program installs with vykcom_SetGLViewFactory: every game window is
// a vyk_GLViewImpl.
vykcom_GLViewFactory vykcom_GameWindowFactory();

// Appends callback to the poll queue. An empty callable empties the queue instead.
void vykcom_SetPollCallback(std::function<void()> callback);
// Inserts callback at position of the queue (0 the front; a position beyond the end
// appends). The loader puts a scene's start before the work queued during its load.
void vykcom_InsertPollCallback(std::size_t position, std::function<void()> callback);
// How many callables wait in the queue.
std::size_t vykcom_PollCallbackCount();
// True while a callable waits in the queue.
bool vykcom_HasPollCallback();
// Runs, in order, the callables that wait when it is called; those queued meanwhile wait for
// the next call. After the application's shutdown the callables are dropped without being
// called. The game window calls it after each event poll; a headless run calls it from its
// view's poll hook.
void vykcom_RunPollCallback();

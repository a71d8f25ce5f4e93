// GLViewSDL: the desktop window. It opens an SDL2 window (windowed or full-screen desktop)
// with an OpenGL 2.1 compatibility context of the bit depths in GLView::getGLContextAttrs()
// (8 bits per colour and alpha, 24-bit depth and 8-bit stencil by default), initialises GLEW
// and tells the renderer's GL state cache that a context is ready.
//
// pollEvents() turns SDL events into framework events: the left mouse button is touch 0
// (moves go out while it is held) and every mouse action an EventMouse (through MouseInput);
// keys become EventKeyboard with the framework's KeyCodes (OS auto-repeat is dropped; while
// key events are suppressed, only the keys that edit text, and only while the IME keyboard
// state is open); typed text is dispatched as the custom event EVENT_TEXT_INPUT while the
// IME keyboard state is open. Game controllers are left to their
// owner, which polls them: the view sends no controller events of its own. Window events
// keep the frame size, the close flag and the focus and minimise hooks up to date. A window
// that another client destroys closes the view as the user's close does.
//
// One GL view per process: GL objects (textures, programs) outlive no context.
#pragma once

#include "framework/window/glview.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace fw {

class MouseInput;
class X11WindowWatch;

class GLViewSDL : public GLView
{
public:
    // Name of the custom event carrying typed text; its user data is a const char* (UTF-8).
    static const char* const EVENT_TEXT_INPUT;

    // A 960 x 640 window.
    static GLViewSDL* create(const std::string& viewName);
    // A window of rect's size times frameZoomFactor; null (and a log line) when SDL, the
    // window or the GL context cannot be made.
    static GLViewSDL* createWithRect(const std::string& viewName, const Rect& rect,
                                     float frameZoomFactor = 1.0f, bool resizable = false);
    static GLViewSDL* createWithFullScreen(const std::string& viewName);

    ~GLViewSDL() override;

    bool isOpenGLReady() override { return _context != nullptr; }
    void end() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    bool windowShouldClose() override;
    // Asks the X server whether the window still exists (a round trip).
    bool isWindowAlive() override;
    void setCursorVisible(bool visible) override;
    void setViewName(const std::string& viewName) override;
    void setFrameZoomFactor(float zoomFactor) override;
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;
    void setScissorEnabled(bool enabled) override;

    // Waits for this many vertical blanks per swap (0 off, 1 vsync); false when refused.
    bool setSwapInterval(int interval);
    bool isFullScreen() const { return _fullScreen; }
    bool isFocused() const { return _focused; }
    bool isMinimized() const { return _minimized; }

    SDL_Window* getWindow() const { return _window; }
    // The X11 window id (0 on other window systems).
    unsigned long getX11Window() const;

    // Reads the colour buffer (bottom-left origin) into RGBA rows, top row first; false without
    // a context or for a rectangle outside the frame.
    bool readPixels(int x, int y, int width, int height, unsigned char* rgbaOut) const;

    // Window callbacks, run from pollEvents(). Subclasses that override them call these first:
    // the size one keeps the frame size and viewport, the focus one the focus flag, and the
    // minimise pair tells the Application it goes to the background and comes back.
    virtual void onGLFWWindowSizeFunCallback(SDL_Window* window, int width, int height);
    virtual void onGLFWWindowFocusCallback(SDL_Window* window, int focused);
    virtual void onGLFWWindowIconifyCallback(SDL_Window* window, int iconified);

protected:
    GLViewSDL();
    // Open the window; false (and a log line) when SDL, the window or the context fails.
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);
    bool initWithFullScreen(const std::string& viewName);

    void pollInputEvents() override;

private:
    bool initWindow(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable,
                    bool fullScreen);
    // Keeps an eye on the X11 window, so that its destruction by another client closes the view.
    void watchWindow();
    void handleEvent(const SDL_Event& event);
    void applyViewport();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _shouldClose = false;
    bool _fullScreen = false;
    bool _focused = true;
    bool _minimized = false;
    bool _textInputOpen = false;
    Rect _appliedViewport;
    std::unique_ptr<MouseInput> _mouse;
    std::unique_ptr<X11WindowWatch> _windowWatch;
};

// The desktop view under the framework's usual name, for subclasses written against it.
using GLViewImpl = GLViewSDL;

// Shows a message box (SDL's, or the platform's replacement hook) with text under title.
void MessageBox(const char* text, const char* title);

} // namespace fw

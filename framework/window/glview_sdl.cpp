// GLViewSDL: SDL2 window, GL context and the translation of SDL events into framework events.
#include "framework/window/glview_sdl.h"

#include "framework/window/x11_window_watch.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/runtime/application.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_keyboard.h"
#include "framework/runtime/mouse_input.h"
#include "framework/runtime/sdl_key_map.h"
#include "platform/message_box.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <new>
#include <vector>

namespace fw {

// Opens an SDL2 window with an OpenGL 2.1 context and turns SDL events into framework events. The
// create functions lead to initWindow(), which brings up SDL, the window, the context, GLEW and
// then the frame size, each step needing the one before. On a poll, handleEvent() sends mouse
// input to MouseInput, keys and typed text to the Director's dispatcher, and window changes to the
// frame size or the Application. The frame size is the window size divided by the zoom factor, and
// the GL viewport and scissor calls multiply by that factor again.
const char* const GLViewSDL::EVENT_TEXT_INPUT = "fw.glview.text_input";

namespace {

constexpr float DEFAULT_WIDTH = 960.0f;
constexpr float DEFAULT_HEIGHT = 640.0f;

// Callers pass events from their own stack, so nothing may hold the pointer after this returns.
// Without a dispatcher the event is dropped.
void dispatch(Event* event)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher) dispatcher->dispatchEvent(event);
}

// The keys that edit typed text.
bool isTextEditingKey(EventKeyboard::KeyCode key)
{
    return key == EventKeyboard::KeyCode::KEY_BACKSPACE || key == EventKeyboard::KeyCode::KEY_ENTER ||
           key == EventKeyboard::KeyCode::KEY_KP_ENTER || key == EventKeyboard::KeyCode::KEY_RETURN;
}

} // namespace

GLViewSDL* GLViewSDL::create(const std::string& viewName)
{
    return createWithRect(viewName, Rect(0.0f, 0.0f, DEFAULT_WIDTH, DEFAULT_HEIGHT));
}

GLViewSDL* GLViewSDL::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                     bool resizable)
{
    auto* view = new (std::nothrow) GLViewSDL();
    if (view && view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        view->autorelease();
        return view;
    }
    // Also cleans up after an initWindow() that stopped halfway: the destructor frees whichever of
    // the window and the context exist.
    delete view;
    return nullptr;
}

GLViewSDL* GLViewSDL::createWithFullScreen(const std::string& viewName)
{
    auto* view = new (std::nothrow) GLViewSDL();
    if (view && view->initWithFullScreen(viewName)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

GLViewSDL::GLViewSDL() : _mouse(std::make_unique<MouseInput>(this)) {}

GLViewSDL::~GLViewSDL()
{
    // The ready flag drops before the context is deleted, and the context goes before the window
    // it draws into.
    if (_context) {
        GL::setContextReady(false);
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    _windowWatch.reset();
}

bool GLViewSDL::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                             bool resizable)
{
    return initWindow(viewName, rect, frameZoomFactor, resizable, false);
}

bool GLViewSDL::initWithFullScreen(const std::string& viewName)
{
    // The size is only a request: desktop full screen takes the display's size, which initWindow()
    // reads back afterwards.
    return initWindow(viewName, Rect(0.0f, 0.0f, DEFAULT_WIDTH, DEFAULT_HEIGHT), 1.0f, false, true);
}

bool GLViewSDL::initWindow(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                           bool resizable, bool fullScreen)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        log("GLViewSDL: SDL cannot start: %s", SDL_GetError());
        return false;
    }
    // SDL may have switched the locale; numbers in data files are read with a "." decimal.
    std::setlocale(LC_NUMERIC, "C");

    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    // SDL uses these attributes when it creates the window and the context, so they all have to be
    // set before SDL_CreateWindow().
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (attrs.multisamplingCount > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
    }

    // A zoom of zero or less falls back to 1, which keeps the later divisions by it valid.
    _frameZoomFactor = frameZoomFactor > 0.0f ? frameZoomFactor : 1.0f;
    _fullScreen = fullScreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Rounded to the nearest pixel and at least 1, so a tiny rectangle still gives a window: 960 x
    // 640 at zoom 0.75 asks for 720 x 480.
    const int width = std::max(1, static_cast<int>(std::lround(rect.size.width * _frameZoomFactor)));
    const int height = std::max(1, static_cast<int>(std::lround(rect.size.height * _frameZoomFactor)));
    _window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!_window) {
        log("GLViewSDL: cannot open a window: %s", SDL_GetError());
        return false;
    }
    watchWindow();
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log("GLViewSDL: cannot make an OpenGL 2.1 context: %s", SDL_GetError());
        return false;
    }
    // GLEW looks up the GL functions through the current context, so this must come before
    // glewInit().
    SDL_GL_MakeCurrent(_window, _context);
    // Makes GLEW load entry points even when the driver does not list their extension.
    glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    // GLEW reports a missing GLX display, as happens under Wayland, only after loading the core
    // functions, so that status is let through and the version check below decides.
    if (glewStatus != GLEW_OK && glewStatus != GLEW_ERROR_NO_GLX_DISPLAY) {
        log("GLViewSDL: GLEW cannot start: %s",
            reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
        return false;
    }
    if (!GLEW_VERSION_2_1) {
        log("GLViewSDL: OpenGL 2.1 is not available (found %s)",
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return false;
    }
    int stencilBits = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits);
    // Too few stencil bits are only logged; the window is kept, since drawing without the stencil
    // still works.
    if (stencilBits < attrs.stencilBits) {
        log("GLViewSDL: asked for %d stencil bits, got %d; clipping may not work", attrs.stencilBits,
            stencilBits);
    }
    // Raised only after the context, GLEW and the GL version have passed their checks.
    GL::setContextReady(true);
    // Interval 1 ties swaps to the display's refresh. A refusal is logged and start-up goes on.
    setSwapInterval(1);
    // Text input runs only while an edit box asks for it.
    SDL_StopTextInput();

    _viewName = viewName;
    int windowWidth = width, windowHeight = height;
    // The system may grant another size than the one asked for, so the frame is built from the
    // real one: a 1920 x 1080 window at zoom 1.5 gives a 1280 x 720 frame.
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    setFrameSize(static_cast<float>(windowWidth) / _frameZoomFactor,
                 static_cast<float>(windowHeight) / _frameZoomFactor);
    applyViewport();
    return true;
}

// Only an X11 window gets a watch. Elsewhere _windowWatch stays null, which the callers take to
// mean that the window still exists.
void GLViewSDL::watchWindow()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo() reads this version to learn the layout of the struct, and fails when
    // it is not filled in.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(_window, &info) && info.subsystem == SDL_SYSWM_X11)
        _windowWatch = std::make_unique<X11WindowWatch>(info.info.x11.display, info.info.x11.window);
#endif
}

bool GLViewSDL::isWindowAlive()
{
    return !_windowWatch || _windowWatch->isWindowThere();
}

bool GLViewSDL::windowShouldClose()
{
    // The finding is stored, so a window destroyed from outside closes the view in the same way as
    // end() or a quit event.
    if (_windowWatch && _windowWatch->isWindowGone()) _shouldClose = true;
    return _shouldClose;
}

void GLViewSDL::end()
{
    _shouldClose = true;
}

void GLViewSDL::swapBuffers()
{
    // On X11, drawing into a destroyed window raises an error whose default handler ends the
    // program, so the frame is dropped.
    if (_windowWatch && _windowWatch->isWindowGone()) return;
    if (_window && _context) SDL_GL_SwapWindow(_window);
}

bool GLViewSDL::setSwapInterval(int interval)
{
    // SDL applies the interval to the current GL context, so without one there is nothing to set.
    if (!_context) return false;
    // SDL answers 0 on success.
    if (SDL_GL_SetSwapInterval(interval) != 0) {
        log("GLViewSDL: swap interval %d refused: %s", interval, SDL_GetError());
        return false;
    }
    return true;
}

void GLViewSDL::setIMEKeyboardState(bool open)
{
    // Repeated calls with the same state do nothing. The flag also decides in handleEvent()
    // whether typed text, and editing keys while key events are suppressed, get through.
    if (open == _textInputOpen) return;
    _textInputOpen = open;
    if (open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void GLViewSDL::setCursorVisible(bool visible)
{
    GLView::setCursorVisible(visible);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void GLViewSDL::setViewName(const std::string& viewName)
{
    GLView::setViewName(viewName);
    if (_window) SDL_SetWindowTitle(_window, viewName.c_str());
}

void GLViewSDL::setFrameZoomFactor(float zoomFactor)
{
    if (zoomFactor <= 0.0f) return;
    // The new zoom is stored before the window is resized, because the size event that follows
    // divides by it. A 960 x 640 frame at zoom 2 asks for a 1920 x 1280 window, and the event
    // turns that back into 960 x 640.
    GLView::setFrameZoomFactor(zoomFactor);
    // A full-screen window keeps its size; only the viewport is applied again.
    if (_window && !_fullScreen) {
        SDL_SetWindowSize(_window, static_cast<int>(std::lround(_screenSize.width * zoomFactor)),
                          static_cast<int>(std::lround(_screenSize.height * zoomFactor)));
    }
    applyViewport();
}

void GLViewSDL::setViewPortInPoints(float x, float y, float w, float h)
{
    GLView::setViewPortInPoints(x, y, w, h);
    if (!_context) return;
    const Rect& r = _lastViewPortInPixels;
    glViewport(static_cast<GLint>(r.origin.x * _frameZoomFactor),
               static_cast<GLint>(r.origin.y * _frameZoomFactor),
               static_cast<GLsizei>(std::ceil(r.size.width * _frameZoomFactor)),
               static_cast<GLsizei>(std::ceil(r.size.height * _frameZoomFactor)));
    // Records the layout rectangle, not the one just given to GL, so pollInputEvents() sees no
    // difference and leaves this viewport in place.
    _appliedViewport = _viewPortRect;
}

void GLViewSDL::setScissorInPoints(float x, float y, float w, float h)
{
    GLView::setScissorInPoints(x, y, w, h);
    if (!_context) return;
    const Rect& r = _scissorRectInPixels;
    // Rounding the origin down and the size up keeps partly covered edge pixels: x 10.4 and width
    // 20.2 at zoom 1 become 10 and 21, so the edge at 30.6 stays inside.
    glScissor(static_cast<GLint>(std::floor(r.origin.x * _frameZoomFactor)),
              static_cast<GLint>(std::floor(r.origin.y * _frameZoomFactor)),
              static_cast<GLsizei>(std::ceil(r.size.width * _frameZoomFactor)),
              static_cast<GLsizei>(std::ceil(r.size.height * _frameZoomFactor)));
}

void GLViewSDL::setScissorEnabled(bool enabled)
{
    GLView::setScissorEnabled(enabled);
    if (!_context) return;
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLViewSDL::applyViewport()
{
    if (!_context) return;
    const Rect& r = _viewPortRect;
    // The rectangle is empty until a resolution policy has been set; GL then covers the whole
    // drawable, which can have more pixels than the window size says on a high-DPI display.
    if (r.size.width <= 0.0f || r.size.height <= 0.0f) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        glViewport(0, 0, w, h);
    } else {
        glViewport(static_cast<GLint>(std::lround(r.origin.x * _frameZoomFactor)),
                   static_cast<GLint>(std::lround(r.origin.y * _frameZoomFactor)),
                   static_cast<GLsizei>(std::lround(r.size.width * _frameZoomFactor)),
                   static_cast<GLsizei>(std::lround(r.size.height * _frameZoomFactor)));
    }
    // Remembered so that pollInputEvents() applies the viewport again only after the layout
    // rectangle has changed.
    _appliedViewport = r;
}

// Returns 0 when no window is open, when SDL cannot describe it, or when it belongs to another
// window system.
unsigned long GLViewSDL::getX11Window() const
{
    if (!_window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

// The position counts from the bottom-left corner in drawable pixels, as in GL, while the output
// starts with the top row. The caller's buffer must hold width * height * 4 bytes; a region that
// reaches outside the drawable is refused and leaves it untouched.
bool GLViewSDL::readPixels(int x, int y, int width, int height, unsigned char* rgbaOut) const
{
    if (!_context || !rgbaOut || width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(_window, &drawableWidth, &drawableHeight);
    if (x + width > drawableWidth || y + height > drawableHeight) return false;
    std::vector<unsigned char> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Turns row padding off, so a row takes exactly width * 4 bytes. The setting stays in the
    // context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom-up; hand them out top row first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // With height 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (int row = 0; row < height; ++row) {
        std::copy_n(&rows[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes,
                    rgbaOut + static_cast<std::size_t>(row) * rowBytes);
    }
    return true;
}

void GLViewSDL::pollInputEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    // A new design resolution changes _viewPortRect in the base class without a GL call; this
    // comparison brings GL up to date once the events are handled.
    if (!(_appliedViewport.equals(_viewPortRect))) applyViewport();
}

void GLViewSDL::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        _shouldClose = true;
        break;
    case SDL_WINDOWEVENT:
        // SDL has one queue for all windows of the program, so events of other windows are
        // skipped.
        if (event.window.windowID != SDL_GetWindowID(_window)) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            _shouldClose = true;
            break;
        // SDL sends this for resizes made by the program as well as by the user.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            onGLFWWindowSizeFunCallback(_window, event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            onGLFWWindowFocusCallback(_window, 1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            onGLFWWindowFocusCallback(_window, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            onGLFWWindowIconifyCallback(_window, 1);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // SDL also reports RESTORED when a maximized window returns to normal size, so the
            // application hears of it only after a real minimize.
            if (_minimized) onGLFWWindowIconifyCallback(_window, 0);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        _mouse->onButtonDown(mouseButtonFromSdl(event.button.button), static_cast<float>(event.button.x),
                             static_cast<float>(event.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        _mouse->onButtonUp(mouseButtonFromSdl(event.button.button), static_cast<float>(event.button.x),
                           static_cast<float>(event.button.y));
        break;
    case SDL_MOUSEMOTION:
        _mouse->onMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        float wheelX = static_cast<float>(event.wheel.x);
        float wheelY = static_cast<float>(event.wheel.y);
        // A flipped wheel, as with natural scrolling, reports reversed signs; turning them back
        // keeps y > 0 meaning away from the user.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            wheelX = -wheelX;
            wheelY = -wheelY;
        }
        _mouse->onWheel(wheelX, wheelY);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL repeats key-down events while a key is held. Dropping them means one press and one
        // release per stroke, so holding Backspace gives a single press.
        if (event.key.repeat) break;
        const EventKeyboard::KeyCode key = keyCodeFromSdl(event.key.keysym.sym);
        // The keys that edit typed text come with the text, whatever source the other keys
        // are read from while they are suppressed.
        if (_keyEventsSuppressed && !(_textInputOpen && isTextEditingKey(key))) break;
        EventKeyboard keyEvent(key, event.type == SDL_KEYDOWN);
        dispatch(&keyEvent);
        break;
    }
    case SDL_TEXTINPUT: {
        // Drops text that was still queued when text input was closed.
        if (!_textInputOpen) break;
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        // The text lies inside the SDL event, which the next poll step overwrites, so a listener
        // must copy it before returning and must not write to it.
        if (dispatcher) dispatcher->dispatchCustomEvent(EVENT_TEXT_INPUT, const_cast<char*>(event.text.text));
        break;
    }
    default:
        break;
    }
}

void GLViewSDL::onGLFWWindowSizeFunCallback(SDL_Window*, int width, int height)
{
    // An empty size is ignored, so the last usable frame size and scale stay.
    if (width <= 0 || height <= 0) return;
    setFrameSize(static_cast<float>(width) / _frameZoomFactor, static_cast<float>(height) / _frameZoomFactor);
    applyViewport();
}

void GLViewSDL::onGLFWWindowFocusCallback(SDL_Window*, int focused)
{
    _focused = focused != 0;
}

void GLViewSDL::onGLFWWindowIconifyCallback(SDL_Window*, int iconified)
{
    // Stored even when there is no Application, because the RESTORED case in handleEvent() depends
    // on it.
    _minimized = iconified != 0;
    Application* application = Application::getInstance();
    if (!application) return;
    if (_minimized) {
        application->applicationDidEnterBackground();
    } else {
        application->applicationWillEnterForeground();
    }
}

void MessageBox(const char* text, const char* title)
{
    // Null pointers become empty strings, so the platform call gets two valid C strings.
    platform::showMessageBox(text ? text : "", title ? title : "");
}

} // namespace fw

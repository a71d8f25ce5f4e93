// GLView: the window a Director draws into, and the maths from its frame (pixels) to the
// design resolution (points). The base knows no window system and makes no GL call; the SDL2
// window and the headless view derive from it. Touch input arrives through handleTouches*
// in screen pixels (y down) and is handed on in design points (y up).
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

enum class ResolutionPolicy {
    // The design size fills the frame; x and y scale independently (the picture may stretch).
    EXACT_FIT = 0,
    // One scale that covers the frame; the overflow is cut off.
    NO_BORDER = 1,
    // One scale that shows the whole design size; bars fill the rest.
    SHOW_ALL = 2,
    // The design height fills the frame height; the design width follows the frame's shape.
    FIXED_HEIGHT = 3,
    // The design width fills the frame width; the design height follows the frame's shape.
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

// Bit depths asked of the GL context.
struct GLContextAttrs
{
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class GLView : public Ref
{
public:
    ~GLView() override;

    // Closes the view: windowShouldClose() turns true.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    // True once the view was closed (by the user or end()).
    virtual bool windowShouldClose() { return false; }
    // False once the window the view draws into is gone (another program destroyed it): the
    // director then neither draws nor shows frames.
    virtual bool isWindowAlive() { return true; }
    // Delivers pending input, then runs the poll hook when one is set.
    virtual void pollEvents();
    // A callable run at the end of every pollEvents(); empty for none.
    void setPollHook(std::function<void()> hook) { _pollHook = std::move(hook); }
    // While suppressed, the view dispatches no keyboard events (typed text still arrives, and
    // so do the keys that edit it while text input is open: Backspace, Return and the keypad's
    // Enter): keys then reach the program through another source, such as raw keyboards.
    void setKeyEventsSuppressed(bool suppressed) { _keyEventsSuppressed = suppressed; }
    bool areKeyEventsSuppressed() const { return _keyEventsSuppressed; }

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // ---- Sizes ------------------------------------------------------------------------------
    virtual Size getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float zoomFactor) { _frameZoomFactor = zoomFactor; }
    virtual float getFrameZoomFactor() const { return _frameZoomFactor; }
    virtual void setCursorVisible(bool visible) { _cursorVisible = visible; }
    bool isCursorVisible() const { return _cursorVisible; }
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float scaleFactor);
    virtual float getContentScaleFactor() const { return _contentScaleFactor; }
    virtual bool isRetinaDisplay() const { return false; }

    // The part of the design area that shows in the frame, in points.
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Sets the design size and policy and recomputes scale and viewport. Zero sizes are ignored.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    // Recomputes scale, viewport and (for the fixed policies) the design size from the frame.
    void updateDesignResolutionSize();

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The viewport in frame pixels.
    const Rect& getViewPortRect() const { return _viewPortRect; }

    // Rectangles in design points, stored in frame pixels. The base only records them; a view
    // with a GL context applies them too.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled() { return _scissorEnabled; }
    virtual void setScissorEnabled(bool enabled) { _scissorEnabled = enabled; }
    // The scissor rectangle in design points.
    virtual Rect getScissorRect() const;
    // The last viewport set through setViewPortInPoints, in frame pixels.
    const Rect& getLastViewPortInPixels() const { return _lastViewPortInPixels; }

    virtual void setViewName(const std::string& viewName) { _viewName = viewName; }
    const std::string& getViewName() const { return _viewName; }

    // Screen pixels (y down) to design points (y up): (pixel - viewport origin) / scale.
    Vec2 convertFramePointToDesign(float x, float y) const;

    // Touches in screen pixels; each event goes to the Director's event dispatcher.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    // Forgets every touch still held, without dispatching; a view that goes away while a
    // touch is down must not leave its id taken for the next view.
    static void releaseHeldTouches();

protected:
    GLView();

    // Reads pending input (window events, scripted events); called first by pollEvents().
    virtual void pollInputEvents() {}

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    Rect _lastViewPortInPixels;
    Rect _scissorRectInPixels;
    bool _scissorEnabled = false;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _frameZoomFactor = 1.0f;
    float _contentScaleFactor = 1.0f;
    bool _cursorVisible = true;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    std::function<void()> _pollHook;
    bool _keyEventsSuppressed = false;
};

} // namespace fw

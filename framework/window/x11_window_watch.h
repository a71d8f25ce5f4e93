// X11WindowWatch: notices that another client destroyed the window a view shows (a window
// tool's "close", a window manager that kills it). The view's next requests on the window then
// fail, and Xlib's default reaction to such an error ends the program. While a watch is alive,
// errors saying that its window no longer exists are held back and mark the window gone, so
// the view can close as if the user had closed it; every other error goes on to the handler
// that was in place before.
//
// The error handler is process-wide and stays installed once set; a watch ends by draining the
// display's pending errors, so that none about its window arrives after it.
#pragma once

namespace fw {

class X11WindowWatch
{
public:
    // display is the Xlib Display* the window was made on; a null display or a window of 0
    // watches nothing.
    X11WindowWatch(void* display, unsigned long window);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // True once an error said the window no longer exists.
    bool isWindowGone() const;
    // Asks the server about the window (a round trip): false when it is gone. Drawing right
    // after this answer keeps the software renderer from reading the size of a window that
    // vanished, which it does not survive.
    bool isWindowThere();

private:
    void* _display;
    int _slot = -1;
};

} // namespace fw

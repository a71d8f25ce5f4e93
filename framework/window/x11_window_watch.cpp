// The watched windows and the X error handler that holds back errors about them.
#include "framework/window/x11_window_watch.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace fw {

namespace {

// A few views at most exist at once; each takes a slot while it watches its window.
constexpr int kSlotCount = 8;

// The GLX protocol's errors for a drawable and a window it does not know, counted from the
// extension's first error number.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;

struct Slot
{
    std::atomic<unsigned long> window{0};
    std::atomic<bool> gone{false};
};

Slot slots[kSlotCount];
std::mutex installLock;
XErrorHandler previousHandler = nullptr;
std::atomic<int> glxErrorBase{-1};

// True for the errors that name a window (or drawable) the server no longer knows.
bool saysNoSuchWindow(const XErrorEvent& error)
{
    if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
    const int glxBase = glxErrorBase.load();
    return glxBase >= 0 &&
           (error.error_code == glxBase + kGlxBadDrawable || error.error_code == glxBase + kGlxBadWindow);
}

int onXError(Display* display, XErrorEvent* error)
{
    if (error && saysNoSuchWindow(*error)) {
        for (Slot& slot : slots) {
            if (error->resourceid != 0 && slot.window.load() == error->resourceid) {
                slot.gone = true;
                return 0;
            }
        }
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

void installHandler(Display* display)
{
    const std::lock_guard<std::mutex> guard(installLock);
    int errorBase = 0;
    int eventBase = 0;
    if (glxErrorBase.load() < 0 && glXQueryExtension(display, &errorBase, &eventBase)) glxErrorBase = errorBase;
    const XErrorHandler old = XSetErrorHandler(onXError);
    if (old != onXError) previousHandler = old;
}

} // namespace

X11WindowWatch::X11WindowWatch(void* display, unsigned long window) : _display(display)
{
    if (!display || window == 0) return;
    installHandler(static_cast<Display*>(display));
    for (int i = 0; i < kSlotCount; ++i) {
        unsigned long free = 0;
        if (slots[i].window.compare_exchange_strong(free, window)) {
            slots[i].gone = false;
            _slot = i;
            return;
        }
    }
}

X11WindowWatch::~X11WindowWatch()
{
    if (_slot < 0) return;
    // Errors about the window that are still on their way are handled while it is watched.
    XSync(static_cast<Display*>(_display), False);
    slots[_slot].window = 0;
    slots[_slot].gone = false;
}

bool X11WindowWatch::isWindowGone() const
{
    return _slot >= 0 && slots[_slot].gone.load();
}

bool X11WindowWatch::isWindowThere()
{
    if (_slot < 0) return true;
    if (isWindowGone()) return false;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(static_cast<Display*>(_display), slots[_slot].window.load(), &root, &x, &y, &width, &height,
                 &border, &depth);
    return !isWindowGone();
}

} // namespace fw

// The game window and the poll queue.
#include "engine/core/app/game_window.h"

#include <deque>
#include <utility>

#include "engine/core/app/application.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "platform/console.h"
#include "platform/raw_input.h"

namespace {

// The queue is built on first use, so it exists even when something queues work during static
// initialisation.
std::deque<std::function<void()>>& pollQueue()
{
    static std::deque<std::function<void()>> queue;
    return queue;
}

// The new window autoreleased, or null (the window released) when it could not be opened.
vyk_GLViewImpl* autoreleasedOrNull(vyk_GLViewImpl* view, bool opened)
{
    // A new window starts with one reference held here. Both paths give it up: at once on failure,
    // through the autorelease on success.
    if (!opened) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

} // namespace

vyk_GLViewImpl* vyk_GLViewImpl::createWithFullScreen(const std::string& name)
{
    auto* view = new vyk_GLViewImpl();
    return autoreleasedOrNull(view, view->initWithFullScreen(name));
}

vyk_GLViewImpl* vyk_GLViewImpl::createWithRect(const std::string& name, const fw::Rect& rect, float frameZoom,
                                               bool /*adjustEdit*/)
{
    // Every game window can be resized.
    auto* view = new vyk_GLViewImpl();
    return autoreleasedOrNull(view, view->initWithRect(name, rect, frameZoom, true));
}

bool vyk_GLViewImpl::windowShouldClose()
{
    // After the shutdown nothing of the game may run, whatever window is open by then.
    return fw::GLViewImpl::windowShouldClose() || _closeRequest || vykcom_IsShutDown();
}

vyk_GLViewImpl::vyk_GLViewImpl()
{
    // Ties each pad to its slot number, so GetPad(2) is the pad with user index 2.
    for (int slot = 0; slot < platform::PAD_SLOTS; ++slot) _pads[slot].userIndex = static_cast<uint32_t>(slot);
}

void vyk_GLViewImpl::pollEvents()
{
    // The order matters: the framework's events come first, then the raw records and close
    // requests. Queued work runs last, outside the handlers that may have queued it.
    fw::GLViewImpl::pollEvents();
    platform::pumpRawInput();
    platform::pollConsoleClose();
    vykcom_RunPollCallback();
}

void vyk_GLViewImpl::onGLFWWindowSizeFunCallback(SDL_Window* window, int width, int height)
{
    // The framework takes in the new size first, because the metrics are then worked out from this
    // window.
    fw::GLViewImpl::onGLFWWindowSizeFunCallback(window, width, height);
    vykcom_ScreenResize(this);
}

void vyk_GLViewImpl::onGLFWWindowFocusCallback(SDL_Window* window, int focused)
{
    fw::GLViewImpl::onGLFWWindowFocusCallback(window, focused);
    platform::setRawInputWindowFocused(focused != 0);
    if (focused) {
        vykcom_ApplyRawKeyboard();
    } else {
        vykcom_SetRawKeyboard(false, true);
    }
    // A key released while another window has the focus may send no release here, so a socket left
    // pressed could stay down for good.
    vykcom_ConkeyClearPressed();
}

vykcom_GLViewFactory vykcom_GameWindowFactory()
{
    vykcom_GLViewFactory factory;
    factory.createWithFullScreen = [](const std::string& name) -> fw::GLView* {
        return vyk_GLViewImpl::createWithFullScreen(name);
    };
    factory.createWithRect = [](const std::string& name, const fw::Rect& frame, float frameZoom,
                                bool adjustEdit) -> fw::GLView* {
        return vyk_GLViewImpl::createWithRect(name, frame, frameZoom, adjustEdit);
    };
    return factory;
}

void vykcom_SetPollCallback(std::function<void()> callback)
{
    // An empty callable is the clear command and is not stored, so the queue holds nothing that
    // would throw when called.
    if (!callback) {
        pollQueue().clear();
        return;
    }
    pollQueue().push_back(std::move(callback));
}

void vykcom_InsertPollCallback(std::size_t position, std::function<void()> callback)
{
    // Unlike vykcom_SetPollCallback, an empty callable here leaves the queue as it is.
    if (!callback) return;
    auto& queue = pollQueue();
    // Held to the queue's length, since an iterator past the end would be undefined: with 3
    // waiting, position 10 becomes 3 and appends.
    const std::size_t at = position < queue.size() ? position : queue.size();
    queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), std::move(callback));
}

std::size_t vykcom_PollCallbackCount()
{
    // During a run this counts just the callables queued since the run began, because the running
    // batch has already been taken out.
    return pollQueue().size();
}

bool vykcom_HasPollCallback()
{
    return !pollQueue().empty();
}

void vykcom_RunPollCallback()
{
    // Swapping leaves the shared queue empty before the first call. Callables may then queue or
    // clear work without disturbing this loop, and a clear made during the run does not cancel the
    // rest of the batch.
    std::deque<std::function<void()>> batch;
    batch.swap(pollQueue());
    // The shutdown test is repeated before each call because the previous callable may have caused
    // the shutdown. Whatever remains is destroyed with the batch.
    for (std::function<void()>& pending : batch) {
        // Work deferred before a shutdown (a scene start, a load) would run on released state.
        if (vykcom_IsShutDown()) return;
        pending();
    }
}

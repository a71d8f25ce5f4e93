// Message boxes through SDL, or standard error when there is no display.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
bool enabled = true;

MessageBoxHandler& customHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

bool hasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

void showDefault(const std::string& text, const std::string& title)
{
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    if (hasDisplay()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}
} // namespace

void showMessageBox(const std::string& text, const std::string& title)
{
    if (!enabled) return;
    if (customHandler()) {
        customHandler()(text, title);
        return;
    }
    showDefault(text, title);
}

void setMessageBoxesEnabled(bool on) { enabled = on; }

bool areMessageBoxesEnabled() { return enabled; }

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(customHandler());
    customHandler() = std::move(handler);
    return old;
}

} // namespace platform

// Console close requests from terminal signals.
#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// Turns asynchronous close requests into a handler call on the polling thread. Signals and
// requestConsoleClose() just raise this flag, and pollConsoleClose() consumes it.
std::atomic<bool> closeRequested{false};

ConsoleCloseHandler& installedHandler()
{
    static ConsoleCloseHandler handler;
    return handler;
}

extern "C" void onCloseSignal(int) { closeRequested.store(true); }
} // namespace

bool allocConsole() { return fcntl(STDERR_FILENO, F_GETFD) != -1; }

bool setConsoleCloseHandler(ConsoleCloseHandler handler)
{
    installedHandler() = std::move(handler);
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    // The call stands before "&& ok", so one failure does not keep later signals from being
    // hooked.
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) ok = sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

void requestConsoleClose() { closeRequested.store(true); }

bool isConsoleCloseRequested()
{
    return closeRequested.load();
}

bool pollConsoleClose()
{
    // Reads and clears in one step: several requests before a poll count as one.
    if (!closeRequested.exchange(false)) return false;
    if (installedHandler()) installedHandler()(CONSOLE_CLOSE_EVENT);
    return true;
}

} // namespace platform

// The program's diagnostic console and its close handler.
// On Linux the console is the terminal the program runs in. Closing it (SIGHUP), or asking
// the program to stop (SIGTERM, SIGINT), only records a close request: the signal handler
// does nothing else. The main loop calls pollConsoleClose() each frame, which runs the
// installed handler on the main thread, once per request.
#pragma once

#include <functional>

namespace platform {

// The close event number passed to the handler, as the console reports a closed window.
constexpr int CONSOLE_CLOSE_EVENT = 2;

using ConsoleCloseHandler = std::function<void(int controlType)>;

// Makes the console available for diagnostics. Returns true when standard error is usable.
bool allocConsole();

// Installs the handler and the signal hooks that request it. Returns false when the signal
// hooks could not be installed.
bool setConsoleCloseHandler(ConsoleCloseHandler handler);

// Records a close request, as the signal hooks do (safe to call from a signal handler).
void requestConsoleClose();

// Runs the handler on the calling thread if a close was requested since the last call.
// Returns true when it ran.
bool pollConsoleClose();

// True while a close request waits for pollConsoleClose (the request is left in place).
bool isConsoleCloseRequested();

} // namespace platform

// The program's diagnostic lines on the console (standard error), buffered: a line costs a
// copy into memory, and the buffer is written out when it fills, when flushConsoleLog() is
// called (the frame loop does so each frame, a message box before it shows), at exit, and,
// once the program asked for it, when a fatal signal ends the program.
#pragma once

#include <cstddef>

namespace platform {

// Adds text and a newline to the buffer.
void writeConsoleLine(const char* text, std::size_t length);

// Writes out what the buffer holds.
void flushConsoleLog();

// Makes the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) write out the buffer
// before the reaction they had takes its course. Returns false when a hook could not be set.
bool flushConsoleLogOnFatalSignals();

} // namespace platform

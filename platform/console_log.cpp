// Buffered console lines, written to standard error with write(2) so that the fatal-signal
// path can write them too.
#include "platform/console_log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

char buffer[kBufferSize];
// Bytes of buffer in use. Written under the lock; the fatal-signal path reads it without.
volatile std::size_t used = 0;
std::mutex lock;
struct sigaction previousReactions[kFatalSignalCount];

// Writes all of length bytes, going on after interruptions; gives up on an error.
void writeAll(const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void flushLocked()
{
    const std::size_t length = used;
    used = 0;
    writeAll(buffer, length);
}

void flushAtExit()
{
    flushConsoleLog();
}

// Writes out the buffer and puts the signal's previous reaction back, so that the signal ends
// the program (or reaches a handler installed before this one) as it would have: a fault of an
// instruction comes again when the handler returns; a signal sent by a process or by raise()
// or abort() is sent again.
extern "C" void flushOnFatalSignal(int signal, siginfo_t* info, void*)
{
    writeAll(buffer, used);
    used = 0;
    for (std::size_t i = 0; i < kFatalSignalCount; ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &previousReactions[i], nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

} // namespace

void writeConsoleLine(const char* text, std::size_t length)
{
    static const bool flushesAtExit = std::atexit(flushAtExit) == 0;
    (void)flushesAtExit;
    const std::lock_guard<std::mutex> guard(lock);
    if (used + length + 1 > kBufferSize) flushLocked();
    if (length + 1 > kBufferSize) {
        writeAll(text, length);
        writeAll("\n", 1);
        return;
    }
    std::memcpy(buffer + used, text, length);
    buffer[used + length] = '\n';
    used = used + length + 1;
}

void flushConsoleLog()
{
    const std::lock_guard<std::mutex> guard(lock);
    flushLocked();
}

bool flushConsoleLogOnFatalSignals()
{
    // Installed once: a second time would keep this handler as its own previous reaction.
    static const bool ok = [] {
        struct sigaction action {};
        action.sa_sigaction = flushOnFatalSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        bool all = true;
        for (std::size_t i = 0; i < kFatalSignalCount; ++i)
            all = sigaction(kFatalSignals[i], &action, &previousReactions[i]) == 0 && all;
        return all;
    }();
    return ok;
}

} // namespace platform

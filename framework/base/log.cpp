// Log output and printf-style formatting.
#include "framework/base/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console_log.h"

namespace fw {

namespace {
LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

// Formats into text, whose storage is reused: once text has held a line as long, formatting
// allocates nothing.
void formatInto(std::string& text, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0) {
        text.clear();
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof(small)) {
        text.assign(small, static_cast<std::size_t>(length));
        return;
    }
    text.resize(static_cast<std::size_t>(length));
    // The string's terminating character is writable storage too (C++11 and later).
    std::vsnprintf(&text[0], text.size() + 1, format, args);
}

std::string formatArgs(const char* format, va_list args)
{
    std::string text;
    formatInto(text, format, args);
    return text;
}
} // namespace

void log(const char* format, ...)
{
    // A scene load logs one line for each of the hundreds of rows of every place, so the line
    // is formatted into storage each thread keeps from call to call. A line logged while another
    // is being handed out (a sink that logs) gets storage of its own.
    thread_local std::string kept;
    thread_local bool keptInUse = false;
    std::string nested;
    std::string& line = keptInUse ? nested : kept;
    const bool usesKept = !keptInUse;
    keptInUse = true;
    va_list args;
    va_start(args, format);
    formatInto(line, format, args);
    va_end(args);
    if (currentSink()) {
        currentSink()(line);
    } else {
        platform::writeConsoleLine(line.data(), line.size());
    }
    if (usesKept) keptInUse = false;
}

LogSink setLogSink(LogSink sink)
{
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void flushLog()
{
    platform::flushConsoleLog();
}

namespace StringUtils {
std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatArgs(format, args);
    va_end(args);
    return text;
}
} // namespace StringUtils

} // namespace fw

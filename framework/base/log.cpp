// Log output and printf-style formatting.
#include "framework/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/console_log.h"

namespace fw {

namespace {
LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

std::string formatArgs(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < sizeof(small)) return std::string(small, static_cast<std::size_t>(length));
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return std::string(large.data(), static_cast<std::size_t>(length));
}
} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = formatArgs(format, args);
    va_end(args);
    if (currentSink()) {
        currentSink()(line);
    } else {
        platform::writeConsoleLine(line.data(), line.size());
    }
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

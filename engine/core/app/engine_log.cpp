// The engine log on top of the framework log.
#include "engine/core/app/engine_log.h"

#include <cstdio>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "framework/base/log.h"

// Formats the line in full before it reaches the framework log, so one call gives one log entry.
// Lines of up to 511 characters need no heap memory.
void vykutils_LogV(const char* format, va_list args)
{
    va_list copy;
    // vsnprintf uses up the va_list it is given. The first pass therefore runs on a copy, which
    // leaves args unread for the second pass over a long line.
    va_copy(copy, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    // A negative length means the format could not be converted; the line is dropped.
    if (length < 0)
        return;
    if (static_cast<std::size_t>(length) < sizeof(small)) {
        // Passed through "%s" because the finished text may itself contain percent signs.
        fw::log("%s", small);
        return;
    }
    // The length excludes the terminator: a 600-character line needs 601 bytes.
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    fw::log("%s", large.data());
}

void vykutils_Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vykutils_LogV(format, args);
    va_end(args);
}

bool vykutils_TraceEnabled()
{
    return (vykcom_Settings().messageFlags & vykcom_MessageExtLog) != 0;
}

void vykutils_Trace(const char* format, ...)
{
    if (!vykutils_TraceEnabled())
        return;
    va_list args;
    va_start(args, format);
    vykutils_LogV(format, args);
    va_end(args);
}

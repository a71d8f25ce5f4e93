// The engine log on top of the framework log.
#include "engine/core/app/engine_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "framework/base/log.h"

void vykutils_Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof(small)) {
        va_end(args);
        fw::log("%s", small);
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    fw::log("%s", large.data());
}

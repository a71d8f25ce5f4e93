// The framework's one printf-style log call. Lines go to the console's buffered standard error
// (platform/console_log.h), or to a sink a program or test installs (tests capture log lines
// to check that bad data was reported).
#pragma once

#include <functional>
#include <string>

namespace fw {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go; an empty sink restores the console. Returns the old sink.
LogSink setLogSink(LogSink sink);

// Writes out the console lines that wait in its buffer (the director does so after each frame).
void flushLog();

namespace StringUtils {
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace StringUtils

} // namespace fw

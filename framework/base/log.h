// The framework's one printf-style log call. Lines go to standard error, or to a sink a
// program or test installs (tests capture log lines to check that bad data was reported).
#pragma once

#include <functional>
#include <string>

namespace fw {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go; an empty sink restores standard error. Returns the old sink.
LogSink setLogSink(LogSink sink);

namespace StringUtils {
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace StringUtils

} // namespace fw

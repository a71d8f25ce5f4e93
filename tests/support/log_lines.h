// LogLines: collects the framework's log lines while it lives, so a test can check that bad
// data was reported.
#pragma once

#include <string>
#include <vector>

#include "framework/base/log.h"

namespace vyktest {

class LogLines
{
public:
    LogLines()
    {
        previous = fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { fw::setLogSink(previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    fw::LogSink previous;
};

} // namespace vyktest

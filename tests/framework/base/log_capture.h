// Collects the framework's log lines for the lifetime of one object, so a test can check
// that bad data was reported.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/base/log.h"

namespace fw {

class LogCapture
{
public:
    LogCapture()
    {
        _previous = setLogSink([this](const std::string& line) { _lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(std::move(_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    // Number of lines that contain the text.
    std::size_t count(const std::string& text) const
    {
        std::size_t found = 0;
        for (const std::string& line : _lines)
            if (line.find(text) != std::string::npos) ++found;
        return found;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    LogSink _previous;
};

} // namespace fw

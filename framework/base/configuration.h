// The framework's version text and a short report of how it is built, for diagnostic output.
#pragma once

#include <string>

namespace fw {

// The framework's name and version, e.g. "fw 1.0".
const char* cocos2dVersion();

class Configuration
{
public:
    static Configuration* getInstance();

    // Lines of "key: value": the framework's version, the window and input layer (SDL, the
    // version it was built against and the one running) and the renderer it drives.
    std::string getInfo() const;

private:
    Configuration() = default;
};

} // namespace fw

// The framework's version text and build report.
#include "framework/base/configuration.h"

#include <SDL.h>

#include "framework/base/log.h"

namespace fw {

// Builds a short diagnostic text from a fixed version string and the SDL versions, which are read
// afresh at each call.
const char* cocos2dVersion()
{
    return "fw 1.0";
}

Configuration* Configuration::getInstance()
{
    static Configuration instance;
    return &instance;
}

std::string Configuration::getInfo() const
{
    SDL_version compiled;
    SDL_version linked;
    // The macro records the headers used at build time, while SDL_GetVersion() asks the library
    // that is running.
    SDL_VERSION(&compiled);
    SDL_GetVersion(&linked);
    return StringUtils::format("framework.version: %s\nwindow: SDL %d.%d.%d (built against %d.%d.%d)\n"
                               "renderer: OpenGL 2.1 compatibility profile",
                               cocos2dVersion(), linked.major, linked.minor, linked.patch, compiled.major,
                               compiled.minor, compiled.patch);
}

} // namespace fw

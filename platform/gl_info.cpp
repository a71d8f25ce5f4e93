// The OpenGL version string, read through the function pointer SDL finds for the current
// context, so that this library needs no OpenGL headers or link of its own.
#include "platform/gl_info.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr unsigned int GL_VERSION_NAME = 0x1F02; // GL_VERSION
using GetStringFunction = const unsigned char* (*)(unsigned int name);

} // namespace

std::string glVersionString()
{
    if (!SDL_GL_GetCurrentContext()) return std::string();
    auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return std::string();
    const unsigned char* version = getString(GL_VERSION_NAME);
    return version ? std::string(reinterpret_cast<const char*>(version)) : std::string();
}

} // namespace platform

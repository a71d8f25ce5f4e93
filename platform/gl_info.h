// What the OpenGL context current on the calling thread reports about itself.
#pragma once

#include <string>

namespace platform {

// The context's version string (GL_VERSION), for example "2.1 Mesa 22.3.6"; empty when no
// context is current.
std::string glVersionString();

} // namespace platform

// AudioProfile: limits shared by every sound played under one profile name (at most
// maxInstances live at once, 0 meaning no limit; no new start within minDelay seconds of the
// previous one). Handed to AudioEngine::play2d; the engine keeps its own copy per name.
#pragma once

#include <string>

namespace fw {
namespace experimental {

struct AudioProfile
{
    std::string name;
    unsigned int maxInstances = 0;
    double minDelay = 0.0;
};

} // namespace experimental
} // namespace fw

// GLProgramCache: the named programs, starting with the standard ones (position-texture-
// colour with and without the model-view matrix, position-colour, the alpha test pair and
// grey scale). Built on first use; headless the programs exist but are compiled only once a
// GL context appears.
#pragma once

#include "framework/render/glprogram.h"

#include <string>
#include <unordered_map>

namespace fw {

class GLProgramCache
{
public:
    static GLProgramCache* getInstance();
    // Releases every program (tests; and before the GL context goes away).
    static void destroyInstance();

    // Null (and a log line) for an unknown key.
    GLProgram* getGLProgram(const std::string& key) const;
    // Adds or replaces a program under key; the cache retains it.
    void addGLProgram(GLProgram* program, const std::string& key);

private:
    GLProgramCache();
    ~GLProgramCache();
    void loadDefaultGLPrograms();

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace fw

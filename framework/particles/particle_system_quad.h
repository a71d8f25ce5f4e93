// ParticleSystemQuad: a ParticleSystem drawn as one textured quad per live particle (sized,
// spun and tinted as the particle is), all of a system's quads going out in one quad command
// so that a whole effect is one draw call.
#pragma once

#include "framework/particles/particle_system.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"

#include <string>
#include <vector>

namespace fw {

class GLProgramState;

class ParticleSystemQuad : public ParticleSystem
{
public:
    // A system read from a particle property list; null (and a log line) when the file is
    // missing or malformed.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // A system read from the keys of a property list (textures named in it are looked for
    // through the search paths).
    static ParticleSystemQuad* create(ValueMap& dictionary);
    // An empty system for up to numberOfParticles particles, set up by code.
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

    bool initWithTotalParticles(int numberOfParticles) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The quads of the last draw (node space), one per live particle.
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

private:
    // Fills _quads from the live particles.
    void updateQuads();

    std::vector<V3F_C4B_T2F_Quad> _quads;
    GLProgramState* _glProgramState = nullptr; // retained
    QuadCommand _quadCommand;
};

} // namespace fw

// ParticleSystemQuad: turns live particles into quads and hands them to the renderer as one
// quad command.
#include "framework/particles/particle_system_quad.h"

#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"

#include <cmath>

namespace fw {

namespace {

// Each draw rebuilds one quad per live particle from the state the base class simulates, then
// submits the whole set as a single command. The factories construct, initialise and autorelease a
// system, and initialisation also obtains the shader state that drawing needs. Positions, sizes
// and colours are worked out here on the CPU in node space, and the node's transform travels with
// the command.
constexpr float kRadiansPerDegree = 0.01745329252f;

// A colour channel as a byte; NaN (from a list with non-numbers) counts as 0.
unsigned char toByte(float channel)
{
    // The negated test is deliberate: a comparison with NaN is false, so NaN returns here instead
    // of reaching the cast, where its conversion would be undefined.
    if (!(channel > 0.0f)) return 0;
    const float clamped = channel > 1.0f ? 1.0f : channel;
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
    return static_cast<unsigned char>(clamped * 255.0f + 0.5f);
}

template <typename Init> ParticleSystemQuad* makeSystem(Init init)
{
    auto* system = new ParticleSystemQuad();
    if (!init(system)) {
        // The object has not been autoreleased yet, so a failed init must delete it directly.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    return makeSystem([&](ParticleSystemQuad* s) { return s->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(ValueMap& dictionary)
{
    return makeSystem([&](ParticleSystemQuad* s) { return s->initWithDictionary(dictionary, ""); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    return makeSystem([&](ParticleSystemQuad* s) { return s->initWithTotalParticles(numberOfParticles); });
}

ParticleSystemQuad::ParticleSystemQuad() = default;

ParticleSystemQuad::~ParticleSystemQuad()
{
    safeRelease(_glProgramState);
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles)
{
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    // A repeated init keeps the state already held, so the single release in the destructor still
    // balances the retain.
    if (!_glProgramState) {
        _glProgramState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        safeRetain(_glProgramState);
    }
    return true;
}

void ParticleSystemQuad::updateQuads()
{
    _quads.resize(static_cast<std::size_t>(_particleCount));
    const Vec2 emitter = currentEmitterPosition();
    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        // FREE and RELATIVE particles undo the emitter's moves since their birth.
        Vec2 at = p.pos;
        // Example in x: born with the emitter at 100, pos 5, emitter now at 130. The result is 5 -
        // 30 = -25, which puts the particle at 105, where it would be had the emitter stayed.
        if (_positionType != PositionType::GROUPED) at = p.pos - (emitter - p.startPos);

        Color4B color(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a));
        // The product is taken before clamping, so red 2.0 at alpha 0.5 gives 255, not 128.
        if (_opacityModifyRGB) {
            color.r = toByte(p.color.r * p.color.a);
            color.g = toByte(p.color.g * p.color.a);
            color.b = toByte(p.color.b * p.color.a);
        }

        const float half = p.size * 0.5f;
        V3F_C4B_T2F_Quad& quad = _quads[static_cast<std::size_t>(i)];
        if (p.rotation != 0.0f) {
            // Negated because the matrix below turns counter-clockwise while rotation is
            // clockwise: at 90 degrees the top right corner (h, h) lands at (h, -h).
            const float radians = -p.rotation * kRadiansPerDegree;
            const float c = std::cos(radians);
            const float s = std::sin(radians);
            auto corner = [&](float x, float y) {
                return Vec3(x * c - y * s + at.x, x * s + y * c + at.y, 0.0f);
            };
            quad.bl.vertices = corner(-half, -half);
            quad.br.vertices = corner(half, -half);
            quad.tl.vertices = corner(-half, half);
            quad.tr.vertices = corner(half, half);
        } else {
            quad.bl.vertices = Vec3(at.x - half, at.y - half, 0.0f);
            quad.br.vertices = Vec3(at.x + half, at.y - half, 0.0f);
            quad.tl.vertices = Vec3(at.x - half, at.y + half, 0.0f);
            quad.tr.vertices = Vec3(at.x + half, at.y + half, 0.0f);
        }
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
        // The whole texture, its first row at the top.
        quad.tl.texCoords = Tex2F{0.0f, 0.0f};
        quad.bl.texCoords = Tex2F{0.0f, 1.0f};
        quad.tr.texCoords = Tex2F{1.0f, 0.0f};
        quad.br.texCoords = Tex2F{1.0f, 1.0f};
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_texture || !_glProgramState || _particleCount == 0) return;
    // Must precede the command's init: resizing _quads can move its storage, and init takes the
    // data pointer and count.
    updateQuads();
    _quadCommand.init(_globalZOrder, _texture, _glProgramState, _blendFunc, _quads.data(), _quads.size(),
                      transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace fw

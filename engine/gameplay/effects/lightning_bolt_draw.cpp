// Lightning bolt set-up and drawing: the shaders and glow texture, the mesh of one wide
// textured quad per piece, and the custom draw command that binds its own buffers and
// attribute arrays and puts the arrays back as it found them.
#include "engine/gameplay/effects/lightning_bolt.h"

#include "engine/core/data/geometry_utils.h"
#include "engine/gameplay/effects/lightning_mesh.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"

namespace {

// Loads what the bolt draws with and turns its tree into quads. init stores the endpoints, loads
// shaders and texture, creates mesh and buffer, and generates the tree last; a missing resource
// stops it early with false. BuildMesh then fills the mesh from _segments and hands it to the
// buffer whenever the tree has changed. Each frame draw only queues a command, and onDraw does the
// GL work when the renderer runs it.
constexpr const char* glowTexture = "shaders/lightingSeg.png";
constexpr const char* vertexShader = "shaders/lightningBolt.vsh";
constexpr const char* fragmentShader = "shaders/lightningBolt.fsh";
constexpr float mainLineWidth = 12.0f;
constexpr float widthFalloff = 0.3f;
constexpr float alphaFalloff = 0.4f;
constexpr float glowSpread = 8.0f;

// The text of a resource file; empty (logged) when it is missing.
std::string readShader(const char* name)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    const std::string text =
        files->isFileExist(name) ? files->getStringFromFile(files->fullPathForFilename(name)) : std::string();
    if (text.empty()) fw::log("Lightning shader %s not found", name);
    return text;
}

} // namespace

bool ClightningBoltSprite::LoadShaders()
{
    const std::string vertex = readShader(vertexShader);
    const std::string fragment = readShader(fragmentShader);
    if (vertex.empty() || fragment.empty()) return false;
    CGLProgramWithUnifos* program =
        CGLProgramWithUnifos::createWithByteArrays(vertex.c_str(), fragment.c_str());
    if (program == nullptr) {
        fw::log("Lightning shaders %s, %s do not build", vertexShader, fragmentShader);
        return false;
    }
    program->AddUniform("u_opacity");
    // Releasing the old program first lets a repeated load replace it without leaking a reference.
    fw::safeRelease(_program);
    _program = program;
    _program->retain();
    return true;
}

bool ClightningBoltSprite::init()
{
    // No tree exists yet, so this only stores the endpoints and the pass count that Generate needs
    // below.
    SetStartAndEnd(fw::Vec2(0, 0), fw::Vec2(100, 100));
    if (!LoadShaders()) return false;
    if (!fw::FileUtils::getInstance()->isFileExist(glowTexture) || !fw::Sprite::initWithFile(glowTexture)) {
        fw::log("Lightning texture %s not found", glowTexture);
        return false;
    }
    setAnchorPoint(fw::Vec2(0, 0));
    // Adds the source colour times its alpha to what is already drawn, so overlapping quads
    // brighten each other and their order does not matter.
    setBlendFunc(fw::BlendFunc{GL_SRC_ALPHA, GL_ONE});
    if (getTexture() != nullptr) getTexture()->setAntiAliasTexParameters();
    _mesh = Cmesh::create();
    _mesh->retain();
    _vbo = CindexVBO::create();
    _vbo->retain();
    Generate();
    return true;
}

void ClightningBoltSprite::BuildMesh()
{
    if (_mesh == nullptr || _vbo == nullptr) return;
    _mesh->Clear();
    for (const vyk_LevinClineSeg* segment : _segments) {
        const fw::Vec2 normal = segment->Normal();
        // Deeper branches are thinner and fainter: levels 0, 1 and 2 get half-widths 6, 1.8 and
        // 0.54, and alphas 1, 0.4 and 0.16.
        const float halfWidth = vykutils_PowInt(widthFalloff, segment->branchLevel) * mainLineWidth * 0.5f;
        const float alpha = vykutils_PowInt(alphaFalloff, segment->branchLevel);
        const fw::Vec2 mid = segment->Midpoint();
        const fw::Vec2 corners[4] = {segment->end + normal * halfWidth, segment->end - normal * halfWidth,
                                     segment->start - normal * halfWidth,
                                     segment->start + normal * halfWidth};
        static const fw::Vec2 texCoords[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Read before the corners are added. For the third piece it is 8, giving triangles 8, 9,
        // 10 and 8, 10, 11, which share a diagonal.
        const auto first = static_cast<std::uint16_t>(_mesh->positions.size());
        for (int i = 0; i < 4; ++i) {
            // Pushes the corner away from the midpoint both along and across the piece: a main
            // line piece 10 long and 12 wide gets a quad of 80 by 96, so neighbouring quads
            // overlap.
            _mesh->positions.push_back(mid + (corners[i] - mid) * glowSpread);
            _mesh->texCoords.push_back(texCoords[i]);
            _mesh->colors.push_back(fw::Color4F(1, 1, 1, alpha));
        }
        _mesh->triangles.push_back(
            {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
        _mesh->triangles.push_back(
            {first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
    }
    _vbo->SetMesh(*_mesh);
}

void ClightningBoltSprite::draw(fw::Renderer* renderer, const fw::Mat4& transform, uint32_t)
{
    _drawCommand.init(getGlobalZOrder());
    // The renderer is given a pointer to the member command and runs it later, so transform is
    // captured by value and the bolt must still exist at that time.
    _drawCommand.func = [this, transform] { onDraw(transform); };
    renderer->addCommand(&_drawCommand);
}

void ClightningBoltSprite::onDraw(const fw::Mat4& transform)
{
    if (getOpacity() == 0 || _program == nullptr || _vbo == nullptr) return;
    if (!_vbo->Prepare(*_mesh)) return;
    fw::GL::blendFunc(getBlendFunc().src, getBlendFunc().dst);
    _program->use();
    _program->setUniformsForBuiltins(transform);
    // The gain takes the value above 1 near full opacity: 255 gives 1.2, 212 about 1.0 and 127
    // about 0.6.
    vykutils_SetUniformFloat(_program, "u_opacity", _opacityGain * static_cast<float>(getOpacity()) / 255.0f);

    const GLuint attributes[3] = {fw::GLProgram::VERTEX_ATTRIB_POSITION, fw::GLProgram::VERTEX_ATTRIB_COLOR,
                                  fw::GLProgram::VERTEX_ATTRIB_TEX_COORD};
    // The flags are read before any array is enabled; otherwise the loop at the end would restore
    // this draw's own settings instead of the earlier ones.
    GLint wasEnabled[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        glGetVertexAttribiv(attributes[i], GL_VERTEX_ATTRIB_ARRAY_ENABLED, &wasEnabled[i]);
    glEnableVertexAttribArray(fw::GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(fw::GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glEnableVertexAttribArray(fw::GLProgram::VERTEX_ATTRIB_COLOR);
    fw::GL::bindTexture2D(getTexture() != nullptr ? getTexture()->getName() : 0);

    _vbo->BindAttributes();
    _vbo->Draw(GL_TRIANGLES);

    for (int i = 0; i < 3; ++i) {
        if (wasEnabled[i] != 0)
            glEnableVertexAttribArray(attributes[i]);
        else
            glDisableVertexAttribArray(attributes[i]);
    }
    fw::GL::bindTexture2D(0);
}

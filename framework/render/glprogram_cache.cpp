// GLProgramCache: the standard shader sources and the name-to-program table.
#include "framework/render/glprogram_cache.h"

#include "framework/base/log.h"
#include "framework/render/glprogram_state.h"

namespace fw {

namespace {

// Serves GL programs by name from one lazily made cache that holds a reference to each program in
// its table. The first getInstance call builds the standard programs from the sources below and
// registers them through addGLProgram, the same route later additions take. Lookups hand out
// borrowed pointers, so a caller that keeps a program past its replacement or destroyInstance must
// retain it. The shared GLProgramState objects hold references to programs too, which is why
// teardown drops them before the cache.
GLProgramCache* instance = nullptr;

// The CC_ names are not declared here because every shader gets a prelude that declares them. The
// colour passes through unscaled, so whether it is premultiplied is up to whoever fills the
// vertices.
const char* const VERT_POSITION_TEXTURE_COLOR = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Vertices already in world space: only the projection is applied.
const char* const VERT_POSITION_TEXTURE_COLOR_NO_MVP = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// With a premultiplied texture the vertex colour must be premultiplied too: (c1 * a1) * (c2 * a2)
// is then the product colour times the product alpha.
const char* const FRAG_POSITION_TEXTURE_COLOR = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// Drops fragments whose alpha is not above CC_alpha_value (stencil shapes from images).
const char* const FRAG_ALPHA_TEST = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// The weights add up to 1, so white stays 1.0, while pure green becomes 0.7152. The sum is linear,
// so a premultiplied texel gives a premultiplied grey. The vertex colour is applied afterwards and
// can still tint the result.
const char* const FRAG_GRAYSCALE = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    gl_FragColor = v_fragmentColor * vec4(grey, grey, grey, c.a);
}
)";

const char* const VERT_POSITION_COLOR = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const FRAG_POSITION_COLOR = R"(
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!instance) {
        instance = new GLProgramCache();
        instance->loadDefaultGLPrograms();
    }
    return instance;
}

void GLProgramCache::destroyInstance()
{
    // States retain their programs, so releasing the cache alone would leave those programs alive.
    GLProgramState::purgeSharedStates();
    delete instance;
    instance = nullptr;
}

GLProgramCache::GLProgramCache() = default;

GLProgramCache::~GLProgramCache()
{
    // Gives up only the cache's own reference; a program retained elsewhere lives on.
    for (auto& entry : _programs)
        entry.second->release();
}

void GLProgramCache::loadDefaultGLPrograms()
{
    struct Standard
    {
        const char* key;
        const char* vertex;
        const char* fragment;
    };
    // Rows may share a source, but each row gets a program of its own. The NO_MVP vertex source
    // also serves the NO_MV alpha test and the grey scale program, so vertices for those must
    // already be in world space.
    const Standard standards[] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, VERT_POSITION_TEXTURE_COLOR,
         FRAG_POSITION_TEXTURE_COLOR},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, VERT_POSITION_TEXTURE_COLOR_NO_MVP,
         FRAG_POSITION_TEXTURE_COLOR},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, VERT_POSITION_TEXTURE_COLOR, FRAG_ALPHA_TEST},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, VERT_POSITION_TEXTURE_COLOR_NO_MVP,
         FRAG_ALPHA_TEST},
        {GLProgram::SHADER_NAME_POSITION_COLOR, VERT_POSITION_COLOR, FRAG_POSITION_COLOR},
        {GLProgram::SHADER_NAME_POSITION_GRAYSCALE, VERT_POSITION_TEXTURE_COLOR_NO_MVP, FRAG_GRAYSCALE},
    };
    for (const Standard& standard : standards) {
        GLProgram* program = GLProgram::createWithByteArrays(standard.vertex, standard.fragment);
        // One failure does not stop the rest: its key stays absent and getGLProgram returns null
        // for it. Headless, a shader error cannot show up here, since nothing is compiled yet.
        if (program) {
            addGLProgram(program, standard.key);
        } else {
            log("GLProgramCache: the standard program %s could not be built", standard.key);
        }
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const
{
    auto found = _programs.find(key);
    if (found == _programs.end()) {
        log("GLProgramCache: no program named %s", key.c_str());
        return nullptr;
    }
    return found->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    if (!program) return;
    // Retaining before releasing the old entry matters when the same program is added again under
    // its key: a count of 1 goes to 2 and back to 1 instead of reaching 0.
    program->retain();
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        found->second->release();
        found->second = program;
    } else {
        _programs.emplace(key, program);
    }
}

} // namespace fw

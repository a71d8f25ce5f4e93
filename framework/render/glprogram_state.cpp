// GLProgramState: stored uniform values and their application at draw time.
#include "framework/render/glprogram_state.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/texture2d.h"

#include <cstring>
#include <unordered_map>

namespace fw {

namespace {

// The shared state of each program, retained here. Never destroyed: states alive at exit are
// held, not lost.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates()
{
    // Only the pointer is static, so no destructor runs on the table at exit.
    static auto* states = new std::unordered_map<GLProgram*, GLProgramState*>();
    return *states;
}

} // namespace

// The state is autoreleased, so the caller must retain it to keep it. It never enters the shared
// table, so getOrCreateWithGLProgram cannot return it.
GLProgramState* GLProgramState::create(GLProgram* program)
{
    if (!program) return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

// Returns a borrowed pointer to the state that every caller with this program receives, so a
// uniform set through one is seen by the others. The key is the program, not its name: once a name
// is given a new program, looking it up yields a different state.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto found = states.find(program);
    if (found != states.end()) return found->second;
    // There is no autorelease here: the reference from new belongs to the table until
    // purgeSharedStates releases it. The state in turn retains the program, so the key cannot
    // dangle.
    auto* state = new GLProgramState(program);
    states.emplace(program, state);
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name)
{
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::purgeSharedStates()
{
    auto& states = sharedStates();
    // A state retained elsewhere survives this, but the next request for its program makes a fresh
    // one without the stored values.
    for (auto& entry : states)
        entry.second->release();
    states.clear();
}

GLProgramState::GLProgramState(GLProgram* program) : _program(program)
{
    _program->retain();
}

GLProgramState::~GLProgramState()
{
    // Looks at every entry whatever its kind, because a name switched from a texture to another
    // kind still holds its texture.
    for (auto& entry : _uniforms)
        safeRelease(entry.second.texture);
    _program->release();
}

// Finds or creates the entry for name, so setting a name twice replaces its value. Numbers left
// over from a wider kind stay in values, but apply reads only as many as the current kind needs.
GLProgramState::Uniform& GLProgramState::slot(const std::string& name, Uniform::Kind kind)
{
    Uniform& uniform = _uniforms[name];
    uniform.kind = kind;
    return uniform;
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    slot(name, Uniform::Kind::INT).intValue = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    slot(name, Uniform::Kind::FLOAT).values[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    Uniform& uniform = slot(name, Uniform::Kind::VEC2);
    uniform.values[0] = value.x;
    uniform.values[1] = value.y;
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value)
{
    Uniform& uniform = slot(name, Uniform::Kind::VEC3);
    uniform.values[0] = value.x;
    uniform.values[1] = value.y;
    uniform.values[2] = value.z;
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    Uniform& uniform = slot(name, Uniform::Kind::VEC4);
    uniform.values[0] = value.x;
    uniform.values[1] = value.y;
    uniform.values[2] = value.z;
    uniform.values[3] = value.w;
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    std::memcpy(slot(name, Uniform::Kind::MAT4).values, value.m, sizeof(value.m));
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture, int unit)
{
    Uniform& uniform = slot(name, Uniform::Kind::TEXTURE);
    // Retain comes before release so that setting the same texture again cannot drop its last
    // reference.
    safeRetain(texture);
    safeRelease(uniform.texture);
    uniform.texture = texture;
    uniform.intValue = unit;
}

// Runs at draw time. The program must be in use first, because the glUniform calls below write to
// whichever program is current. Built-ins go first, so a stored uniform with a built-in's name
// overrides it.
void GLProgramState::apply(const Mat4& modelView)
{
    _program->use();
    _program->setUniformsForBuiltins(modelView);
    // Tested after use(), which may have just built the program. Headless, the stored values
    // simply wait for a later apply.
    if (!GL::isContextReady() || !_program->isLinked()) return;
    for (auto& entry : _uniforms) {
        // Looked up on each apply, since a program rebuilt for a new context may have different
        // locations. A name the linked program does not use gives -1 and is skipped.
        const GLint location = _program->getUniformLocation(entry.first);
        if (location == -1) continue;
        const Uniform& uniform = entry.second;
        switch (uniform.kind) {
        case Uniform::Kind::INT:
            glUniform1i(location, uniform.intValue);
            break;
        case Uniform::Kind::FLOAT:
            glUniform1f(location, uniform.values[0]);
            break;
        case Uniform::Kind::VEC2:
            glUniform2fv(location, 1, uniform.values);
            break;
        case Uniform::Kind::VEC3:
            glUniform3fv(location, 1, uniform.values);
            break;
        case Uniform::Kind::VEC4:
            glUniform4fv(location, 1, uniform.values);
            break;
        case Uniform::Kind::MAT4:
            // GL_FALSE means the 16 floats are uploaded as column-major, without transposing.
            glUniformMatrix4fv(location, 1, GL_FALSE, uniform.values);
            break;
        case Uniform::Kind::TEXTURE:
            // The sampler receives the unit number, not the texture name: with unit 1, the texture
            // is bound to unit 1 and the uniform is set to 1. Two textures on one unit would both
            // sample the one bound last, so each needs its own. A null texture binds name 0.
            GL::bindTexture2DN(static_cast<GLuint>(uniform.intValue),
                               uniform.texture ? uniform.texture->getName() : 0);
            glUniform1i(location, uniform.intValue);
            break;
        }
    }
}

} // namespace fw

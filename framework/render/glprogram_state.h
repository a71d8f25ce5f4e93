// GLProgramState: a GLProgram plus values for its own uniforms, set by name and applied each
// time the state is used to draw. Built-in uniforms are set by the program itself.
// States made with getOrCreateWithGLProgram(Name) are shared per program; create() makes a
// private one (needed when one node's uniform values must not reach other nodes).
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/mat4.h"
#include "framework/base/ref.h"
#include "framework/base/vec3.h"

#include <map>
#include <string>

namespace fw {

class GLProgram;
class Texture2D;

class GLProgramState : public Ref
{
public:
    static GLProgramState* create(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // Null (and a log line) for an unknown program name.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Drops the shared states (tests, and when the program cache is rebuilt).
    static void purgeSharedStates();

    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // Binds texture to the given unit and points the sampler uniform at it.
    void setUniformTexture(const std::string& name, Texture2D* texture, int unit = 1);

    // Uses the program, sets its built-ins for modelView and every stored uniform.
    void apply(const Mat4& modelView);

    // Number of uniforms stored (tests).
    std::size_t getUniformCount() const { return _uniforms.size(); }

private:
    explicit GLProgramState(GLProgram* program);

    struct Uniform
    {
        enum class Kind { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE } kind = Kind::FLOAT;
        float values[16] = {};
        int intValue = 0;
        Texture2D* texture = nullptr; // retained
    };
    Uniform& slot(const std::string& name, Uniform::Kind kind);

    GLProgram* _program; // retained
    std::map<std::string, Uniform> _uniforms;
};

} // namespace fw

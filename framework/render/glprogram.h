// GLProgram: a GL shader program built from vertex and fragment source text.
//
// Every shader gets a prelude of the built-in uniforms (CC_PMatrix, CC_MVMatrix, CC_MVPMatrix,
// CC_NormalMatrix, CC_Time, CC_SinTime, CC_CosTime, CC_Random01, CC_Texture0..3) and empty
// lowp/mediump/highp defines. The attributes a_position, a_color and a_texCoord are bound to
// slots 0, 1 and 2 before linking.
//
// Sources are checked at once; compiling and linking wait for a GL context, so programs can
// be made (and used as batching keys) headless. With a context, initWithByteArrays compiles
// and link() links at once and report GL's errors. A program built under a context that has
// since gone is built again from its sources on its next use.
#pragma once

#include "framework/base/mat4.h"
#include "framework/base/ref.h"

#include <GL/glew.h>

#include <string>

namespace fw {

class GLProgram : public Ref
{
public:
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_GRAYSCALE;

    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;

    // Null when a source is null or empty, or (with a context) when it fails to compile or link.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    GLProgram();
    ~GLProgram() override;

    // Keeps the sources (a null or empty one fails); with a context, compiles them.
    virtual bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Links the program (with a context; headless it is linked on first use).
    bool link();
    // Looks up the built-in uniforms and points the samplers at texture units 0..3.
    void updateUniforms();
    // Binds the program, building it first if a context has appeared since init.
    void use();
    // Sets the built-in matrices from the current projection and the given model-view
    // (identity for the form without one), and the time uniforms the program uses.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // The GL program name; 0 until it is built.
    GLuint getProgram() const { return _program; }
    // -1 when the uniform does not exist or the program is not built.
    GLint getUniformLocation(const std::string& name) const;
    GLint getAttribLocation(const std::string& name) const;
    bool isLinked() const { return _linked; }

    // Uniform setters on this program (it must be in use); no-ops when location is -1.
    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith1f(GLint location, GLfloat value);
    void setUniformLocationWith2f(GLint location, GLfloat a, GLfloat b);
    void setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned count);

private:
    bool compile();
    bool compileShader(GLuint* shader, GLenum type, const std::string& source);
    bool linkNow();
    void lookUpBuiltins();

    enum Builtin {
        P_MATRIX,
        MV_MATRIX,
        MVP_MATRIX,
        NORMAL_MATRIX,
        TIME,
        SIN_TIME,
        COS_TIME,
        RANDOM01,
        SAMPLER0,
        SAMPLER1,
        SAMPLER2,
        SAMPLER3,
        BUILTIN_COUNT
    };

    std::string _vertexSource;
    std::string _fragmentSource;
    GLuint _program = 0;
    GLuint _vertexShader = 0;
    GLuint _fragmentShader = 0;
    bool _linkRequested = false;
    bool _linked = false;
    unsigned int _contextGeneration = 0; // the context the GL objects belong to
    GLint _builtins[BUILTIN_COUNT];
};

} // namespace fw

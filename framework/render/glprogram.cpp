// GLProgram: source checks, the built-in uniform prelude, compiling, linking and the
// built-in uniforms.
#include "framework/render/glprogram.h"

#include "framework/base/log.h"
#include "framework/base/time_utils.h"
#include "framework/render/gl_state_cache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace fw {

// Builds shader programs from source text and feeds their built-in uniforms. Sources are stored
// with a common prelude; with a context ready they are compiled and linked at once, otherwise
// use() does it on first need. use() also rebuilds from the stored sources when the context
// generation has changed. The uniform setters write to whichever program is bound, so use() has to
// come before them.
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

namespace {

// The empty defines remove precision qualifiers, which older desktop GLSL does not know. The
// declarations let shaders use the CC_ uniforms without declaring them; those a shader leaves
// unused get location -1.
const char* const PRELUDE = "#define lowp\n"
                            "#define mediump\n"
                            "#define highp\n"
                            "uniform mat4 CC_PMatrix;\n"
                            "uniform mat4 CC_MVMatrix;\n"
                            "uniform mat4 CC_MVPMatrix;\n"
                            "uniform mat3 CC_NormalMatrix;\n"
                            "uniform vec4 CC_Time;\n"
                            "uniform vec4 CC_SinTime;\n"
                            "uniform vec4 CC_CosTime;\n"
                            "uniform vec4 CC_Random01;\n"
                            "uniform sampler2D CC_Texture0;\n"
                            "uniform sampler2D CC_Texture1;\n"
                            "uniform sampler2D CC_Texture2;\n"
                            "uniform sampler2D CC_Texture3;\n"
                            "//CC INCLUDES END\n";

// The order is binding: lookUpBuiltins() stores the location of name i in _builtins[i], which is
// then read through constants such as MV_MATRIX. The four textures must stay consecutive, as they
// are reached by SAMPLER0 + unit.
const char* const BUILTIN_NAMES[] = {"CC_PMatrix",  "CC_MVMatrix", "CC_MVPMatrix", "CC_NormalMatrix",
                                     "CC_Time",     "CC_SinTime",  "CC_CosTime",   "CC_Random01",
                                     "CC_Texture0", "CC_Texture1", "CC_Texture2",  "CC_Texture3"};

// Puts the prelude after a leading #version line (GLSL wants that line first).
std::string withPrelude(const std::string& source)
{
    std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        const std::size_t lineEnd = source.find('\n', start);
        // A version line with no newline gets one, since the prelude would otherwise continue that
        // line.
        if (lineEnd == std::string::npos) return source + "\n" + PRELUDE;
        return source.substr(0, lineEnd + 1) + PRELUDE + source.substr(lineEnd + 1);
    }
    return PRELUDE + source;
}

std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character is allocated, so an absent log still reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, text.data());
    return text.data();
}

} // namespace

// Also succeeds without a context, because init and link then only record what to do;
// updateUniforms() does nothing until the program is linked. Shader errors in that case first
// appear in use().
GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    auto* program = new GLProgram();
    if (program->initWithByteArrays(vertexSource, fragmentSource) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    program->release();
    return nullptr;
}

GLProgram::GLProgram()
{
    // With -1, GL's answer for an unknown uniform, the setters skip every built-in until the
    // locations are looked up.
    for (GLint& location : _builtins)
        location = -1;
}

GLProgram::~GLProgram()
{
    // Names from an older context died with it and may now denote other objects, so they must not
    // be deleted in the current one.
    if (!GL::isContextReady() || _contextGeneration != GL::getContextGeneration()) return;
    if (_vertexShader) glDeleteShader(_vertexShader);
    if (_fragmentShader) glDeleteShader(_fragmentShader);
    GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    if (!vertexSource || !*vertexSource || !fragmentSource || !*fragmentSource) {
        log("GLProgram: a %s shader source is missing or empty",
            (!vertexSource || !*vertexSource) ? "vertex" : "fragment");
        return false;
    }
    _vertexSource = withPrelude(vertexSource);
    _fragmentSource = withPrelude(fragmentSource);
    // The sources are already stored at this point, which is what lets use() compile them later.
    if (!GL::isContextReady()) return true;
    return compile();
}

bool GLProgram::compile()
{
    // linkNow() always calls compile(), also after initWithByteArrays() has compiled, so a second
    // call must not create new objects.
    if (_program) return true;
    // Recorded before any GL object is made, so that use() and the destructor can tell whether the
    // names belong to the current context.
    _contextGeneration = GL::getContextGeneration();
    if (!compileShader(&_vertexShader, GL_VERTEX_SHADER, _vertexSource) ||
        !compileShader(&_fragmentShader, GL_FRAGMENT_SHADER, _fragmentSource)) {
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, _vertexShader);
    glAttachShader(_program, _fragmentShader);
    // Attribute bindings take effect only at the next link, so they have to be set before
    // linkNow() runs.
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    return true;
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const std::string& source)
{
    *shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(*shader, 1, &text, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        log("GLProgram: the %s shader failed to compile: %s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(*shader).c_str());
        // The log is read before the shader is deleted. Clearing the name keeps the destructor
        // from deleting it again.
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

bool GLProgram::link()
{
    if (_vertexSource.empty()) {
        log("GLProgram: link() before a successful initWithByteArrays()");
        return false;
    }
    // Remembered even without a context; use() links later because of this flag.
    _linkRequested = true;
    if (!GL::isContextReady()) return true;
    return linkNow();
}

bool GLProgram::linkNow()
{
    if (_linked) return true;
    if (!compile()) return false;
    glLinkProgram(_program);
    // A linked program no longer needs its shader objects. Detaching them first lets the deletes
    // free them at once, and this happens whether or not the link succeeded.
    glDetachShader(_program, _vertexShader);
    glDetachShader(_program, _fragmentShader);
    glDeleteShader(_vertexShader);
    glDeleteShader(_fragmentShader);
    _vertexShader = _fragmentShader = 0;
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        log("GLProgram: the program failed to link: %s", programLog(_program).c_str());
        GL::deleteProgram(_program);
        _program = 0;
        return false;
    }
    _linked = true;
    // Locations are valid only for the link that produced them, so they are fetched anew after
    // each one.
    lookUpBuiltins();
    return true;
}

void GLProgram::updateUniforms()
{
    if (_linked) lookUpBuiltins();
}

void GLProgram::lookUpBuiltins()
{
    for (int i = 0; i < BUILTIN_COUNT; ++i)
        _builtins[i] = glGetUniformLocation(_program, BUILTIN_NAMES[i]);
    // glUniform calls act on the current program, so it must be bound before the samplers are set.
    // It stays bound afterwards.
    GL::useProgram(_program);
    // Ties each sampler to the unit of its number: CC_Texture2 reads unit 2.
    for (int unit = 0; unit < 4; ++unit)
        setUniformLocationWith1i(_builtins[SAMPLER0 + unit], unit);
}

void GLProgram::use()
{
    if (!GL::isContextReady()) return;
    if (_contextGeneration != GL::getContextGeneration() && (_program || _linked)) {
        // Built under a context that is gone: its names mean nothing now.
        _program = _vertexShader = _fragmentShader = 0;
        _linked = false;
    }
    // A failed build withdraws the request, so the same errors are not compiled and logged on
    // every draw. Another link() call allows a new attempt. After a context change the request
    // still stands, which triggers the rebuild.
    if (!_linked && _linkRequested && !linkNow()) _linkRequested = false;
    if (_linked) GL::useProgram(_program);
}

void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(Mat4::IDENTITY);
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    if (!_linked || !GL::isContextReady()) return;
    const Mat4& projection = GL::getProjection();
    setUniformLocationWithMatrix4fv(_builtins[P_MATRIX], projection.m, 1);
    setUniformLocationWithMatrix4fv(_builtins[MV_MATRIX], modelView.m, 1);
    // The product is computed only for shaders that use it. The model-view stands on the right, so
    // it is applied to a vertex first.
    if (_builtins[MVP_MATRIX] != -1) {
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtins[MVP_MATRIX], mvp.m, 1);
    }
    if (_builtins[NORMAL_MATRIX] != -1) {
        // The normal matrix is the inverse transpose of the model-view's upper 3x3.
        const Mat4 normal = modelView.getInversed().getTransposed();
        // Mat4 stores columns of four, so the upper 3x3 skips every fourth element: 0 to 2, 4 to 6
        // and 8 to 10.
        const GLfloat upper[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                                  normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
        glUniformMatrix3fv(_builtins[NORMAL_MATRIX], 1, GL_FALSE, upper);
    }
    // One clock reading serves all three vectors. At t = 8, CC_Time is (0.8, 8, 16, 32) and
    // CC_SinTime holds the sines of 1, 2, 4 and 8.
    if (_builtins[TIME] != -1 || _builtins[SIN_TIME] != -1 || _builtins[COS_TIME] != -1) {
        const float t = static_cast<float>(utils::gettime());
        setUniformLocationWith4f(_builtins[TIME], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformLocationWith4f(_builtins[SIN_TIME], std::sin(t / 8.0f), std::sin(t / 4.0f),
                                 std::sin(t / 2.0f), std::sin(t));
        setUniformLocationWith4f(_builtins[COS_TIME], std::cos(t / 8.0f), std::cos(t / 4.0f),
                                 std::cos(t / 2.0f), std::cos(t));
    }
    if (_builtins[RANDOM01] != -1) {
        // Gives values from 0 to 1, both included; each call to this method draws four new ones.
        auto unit = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
        setUniformLocationWith4f(_builtins[RANDOM01], unit(), unit(), unit(), unit());
    }
}

GLint GLProgram::getUniformLocation(const std::string& name) const
{
    // The same -1 that GL returns for an unknown name, so the result can go straight to the
    // setters, which ignore it.
    if (!_linked || !GL::isContextReady()) return -1;
    return glGetUniformLocation(_program, name.c_str());
}

GLint GLProgram::getAttribLocation(const std::string& name) const
{
    if (!_linked || !GL::isContextReady()) return -1;
    return glGetAttribLocation(_program, name.c_str());
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint value)
{
    if (location != -1 && GL::isContextReady()) glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat value)
{
    if (location != -1 && GL::isContextReady()) glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat a, GLfloat b)
{
    if (location != -1 && GL::isContextReady()) glUniform2f(location, a, b);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    if (location != -1 && GL::isContextReady()) glUniform4f(location, a, b, c, d);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned count)
{
    // GL_FALSE means no transposing: the data must be column by column, 16 floats for each of the
    // count matrices.
    if (location != -1 && GL::isContextReady())
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

} // namespace fw

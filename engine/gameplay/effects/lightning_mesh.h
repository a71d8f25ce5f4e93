// What a lightning bolt draws with: Cmesh, its vertex lists on the CPU side (one textured,
// coloured quad per bolt piece); CindexVBO, the GL buffers those lists go into and the one
// indexed draw call; CGLProgramWithUnifos, a GL program that keeps named uniform locations.
//
// The buffers are made on the first draw with a GL context, and a changed mesh is uploaded
// at the next draw, so a bolt can be built, changed and measured without a window.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/base/ref.h"
#include "framework/render/glprogram.h"

class Cmesh : public fw::Ref
{
public:
    static Cmesh* create();

    void Clear();

    std::vector<fw::Vec2> positions;
    std::vector<fw::Vec2> texCoords;
    std::vector<fw::Color4F> colors;
    std::vector<std::array<std::uint16_t, 3>> triangles;
};

class CindexVBO : public fw::Ref
{
public:
    static CindexVBO* create();
    ~CindexVBO() override;

    // Takes the sizes of mesh's lists; their data goes to GL at the next Prepare.
    void SetMesh(const Cmesh& mesh);
    // With a GL context: makes the buffers when missing and uploads a mesh given since the
    // last upload. False without a context.
    bool Prepare(const Cmesh& mesh);
    // Points attributes 0 (positions), 1 (colours) and 2 (texture coordinates) at the buffers.
    void BindAttributes() const;
    // One indexed draw of every triangle; nothing when there are none.
    void Draw(GLenum mode) const;

    int GetIndexCount() const { return _indexCount; }
    int GetPositionFloatCount() const { return _positionFloats; }
    int GetTexCoordFloatCount() const { return _texCoordFloats; }
    int GetColorFloatCount() const { return _colorFloats; }
    bool HasBuffers() const { return _positionBuffer != 0; }

private:
    void MakeBuffers();
    void DeleteBuffers();

    GLuint _positionBuffer = 0;
    GLuint _texCoordBuffer = 0;
    GLuint _indexBuffer = 0;
    GLuint _colorBuffer = 0;
    int _indexCount = 0;
    int _positionFloats = 0;
    int _texCoordFloats = 0;
    int _colorFloats = 0;
    bool _uploadPending = false;
    unsigned int _contextGeneration = 0; // the context the buffers belong to
};

class CGLProgramWithUnifos : public fw::GLProgram
{
public:
    // A program from the two shader texts, linked (with a GL context, compiled and linked at
    // once); null when a text is empty or, with a context, the shaders do not build.
    static CGLProgramWithUnifos* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    ~CGLProgramWithUnifos() override;

    // Remembers the uniform's location (looked up again while the program is not built).
    void AddUniform(const std::string& name);
    // The remembered location, -1 for a name never added or not in the program.
    GLint GetUniform(const std::string& name);

private:
    std::map<std::string, GLint> _uniforms;
};

// Sets the float uniform name of program (which must be in use); nothing for an unknown name.
void vykutils_SetUniformFloat(CGLProgramWithUnifos* program, const std::string& name, float value);

// Vertex lists, GL buffers and the uniform-keeping program of lightning bolts.
#include "engine/gameplay/effects/lightning_mesh.h"

#include "framework/render/gl_state_cache.h"

namespace {

// Carries a bolt's vertex lists from the CPU to GL and draws them, and keeps uniform locations by
// name. SetMesh only records sizes and flags an upload; Prepare then makes or remakes the buffers
// and sends the lists, after which BindAttributes and Draw work from the buffers alone. The sizes
// come from SetMesh but the data from the mesh given to Prepare, so both calls need the same mesh
// with its lists unchanged in between. Buffer names count only within the context generation they
// were made in.
template <typename T> void upload(GLenum target, GLuint buffer, const std::vector<T>& list, GLenum usage)
{
    // An empty list leaves the buffer's earlier contents in place; for triangles that does not
    // matter, as Draw returns on an index count of 0.
    if (list.empty()) return;
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(list.size() * sizeof(T)), list.data(), usage);
    glBindBuffer(target, 0);
}

void pointAttribute(GLuint attribute, GLuint buffer, GLint size)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The values are tightly packed, so size 4 gives a stride of 16 bytes. The null pointer means
    // offset 0 in the buffer bound at this call; GL remembers that buffer, so it can be unbound
    // afterwards.
    glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(size * sizeof(float)),
                          nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

Cmesh* Cmesh::create()
{
    auto* mesh = new Cmesh();
    mesh->autorelease();
    return mesh;
}

void Cmesh::Clear()
{
    positions.clear();
    texCoords.clear();
    colors.clear();
    triangles.clear();
}

CindexVBO* CindexVBO::create()
{
    auto* vbo = new CindexVBO();
    vbo->autorelease();
    return vbo;
}

CindexVBO::~CindexVBO()
{
    DeleteBuffers();
}

void CindexVBO::SetMesh(const Cmesh& mesh)
{
    // A single quad of 4 vertices and 2 triangles gives 6 indices, 8 position floats, 8 texture
    // coordinate floats and 16 colour floats.
    _indexCount = static_cast<int>(mesh.triangles.size() * 3);
    _positionFloats = static_cast<int>(mesh.positions.size() * 2);
    _texCoordFloats = static_cast<int>(mesh.texCoords.size() * 2);
    _colorFloats = static_cast<int>(mesh.colors.size() * 4);
    _uploadPending = true;
}

void CindexVBO::MakeBuffers()
{
    // Only names that are still 0 are generated, so a repeated call does not lose a buffer.
    for (GLuint* name : {&_positionBuffer, &_texCoordBuffer, &_indexBuffer, &_colorBuffer})
        if (*name == 0) glGenBuffers(1, name);
    _contextGeneration = fw::GL::getContextGeneration();
}

void CindexVBO::DeleteBuffers()
{
    // In a newer context the same numbers may name other objects, so stale names are only zeroed,
    // not deleted.
    const bool live = fw::GL::isContextReady() && _contextGeneration == fw::GL::getContextGeneration();
    for (GLuint* name : {&_positionBuffer, &_texCoordBuffer, &_indexBuffer, &_colorBuffer}) {
        if (*name != 0 && live) glDeleteBuffers(1, name);
        *name = 0;
    }
}

bool CindexVBO::Prepare(const Cmesh& mesh)
{
    // Returning before the pending flag is touched keeps a mesh set without a context waiting for
    // the first call that has one.
    if (!fw::GL::isContextReady()) return false;
    if (HasBuffers() && _contextGeneration != fw::GL::getContextGeneration()) {
        // Made under a context that has gone: the names mean nothing now.
        DeleteBuffers();
        // The new buffers will be empty, so the lists must go up again even if the mesh has not
        // changed.
        _uploadPending = true;
    }
    if (!HasBuffers()) MakeBuffers();
    if (_uploadPending) {
        upload(GL_ARRAY_BUFFER, _positionBuffer, mesh.positions, GL_STREAM_DRAW);
        upload(GL_ARRAY_BUFFER, _texCoordBuffer, mesh.texCoords, GL_STREAM_DRAW);
        upload(GL_ARRAY_BUFFER, _colorBuffer, mesh.colors, GL_STATIC_DRAW);
        upload(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer, mesh.triangles, GL_STREAM_DRAW);
        _uploadPending = false;
    }
    return true;
}

void CindexVBO::BindAttributes() const
{
    pointAttribute(fw::GLProgram::VERTEX_ATTRIB_POSITION, _positionBuffer, 2);
    pointAttribute(fw::GLProgram::VERTEX_ATTRIB_COLOR, _colorBuffer, 4);
    pointAttribute(fw::GLProgram::VERTEX_ATTRIB_TEX_COORD, _texCoordBuffer, 2);
}

void CindexVBO::Draw(GLenum mode) const
{
    if (_indexCount == 0) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The count is in indices, not triangles, and the type must match the 16-bit integers of
    // Cmesh::triangles.
    glDrawElements(mode, _indexCount, GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

CGLProgramWithUnifos* CGLProgramWithUnifos::createWithByteArrays(const char* vertexSource,
                                                                 const char* fragmentSource)
{
    auto* program = new CGLProgramWithUnifos();
    if (!program->initWithByteArrays(vertexSource, fragmentSource) || !program->link()) {
        // Not yet handed to autorelease, so a failed program has to be released by hand.
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

CGLProgramWithUnifos::~CGLProgramWithUnifos()
{
    _uniforms.clear();
}

void CGLProgramWithUnifos::AddUniform(const std::string& name)
{
    // A location of -1 is stored too: the entry marks the name as added, which lets GetUniform
    // look it up again later.
    _uniforms[name] = getUniformLocation(name);
}

GLint CGLProgramWithUnifos::GetUniform(const std::string& name)
{
    const auto found = _uniforms.find(name);
    if (found == _uniforms.end()) return -1;
    // Headless the program is built only at its first use: look again then.
    if (found->second < 0) found->second = getUniformLocation(name);
    return found->second;
}

void vykutils_SetUniformFloat(CGLProgramWithUnifos* program, const std::string& name, float value)
{
    if (program == nullptr) return;
    program->setUniformLocationWith1f(program->GetUniform(name), value);
}

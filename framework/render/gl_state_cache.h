// A small cache of GL state (bound program, texture, blend function, enabled vertex
// attributes) so that repeated binds cost no GL call, plus the process-wide facts every draw
// needs: whether a GL context is current, and the projection of the frame being drawn.
// Code that makes its own GL calls (custom commands) should go through these functions, or
// call invalidateStateCache() afterwards. Every function here is a no-op without a context.
#pragma once

#include "framework/base/mat4.h"

#include <GL/glew.h>

#include <cstdint>

namespace fw {
namespace GL {

enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

// Set by the GL view once its context is current and GLEW is initialised.
void setContextReady(bool ready);
bool isContextReady();
// Counts the contexts made ready so far; GL objects made under an older one are stale.
unsigned int getContextGeneration();

void useProgram(GLuint program);
void deleteProgram(GLuint program);
void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint unit, GLuint textureId);
void deleteTexture(GLuint textureId);
void blendFunc(GLenum sfactor, GLenum dfactor);
void blendResetToCache();
// Enables exactly the attributes in flags (positions 0, colours 1, texture coordinates 2).
void enableVertexAttribs(uint32_t flags);
// Forgets every cached value, so the next call of each kind reaches GL.
void invalidateStateCache();

// The projection of the frame being drawn (the renderer sets it before drawing).
void setProjection(const Mat4& projection);
const Mat4& getProjection();

} // namespace GL
} // namespace fw

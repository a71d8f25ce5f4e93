// GL state cache: remembers the last bound program, textures, blend function and enabled
// vertex attributes, and skips calls that would not change them.
#include "framework/render/gl_state_cache.h"

namespace fw {
namespace GL {

namespace {

// Filters GL calls: the binding functions compare a request with the file-level state, and only a
// difference is recorded and sent. The value ~0u means unknown, so the first request after
// invalidateStateCache() gets through. Until setContextReady(true) has run, they neither call GL
// nor record anything.
constexpr int MAX_TEXTURE_UNITS = 4;

bool contextReady = false;
unsigned int contextGeneration = 0;
GLuint currentProgram = ~0u;
GLuint boundTextures[MAX_TEXTURE_UNITS] = {~0u, ~0u, ~0u, ~0u};
GLuint activeUnit = ~0u;
GLenum blendSrc = ~0u;
GLenum blendDst = ~0u;
uint32_t enabledAttribs = 0;
bool attribsKnown = false;
Mat4 projection;

void setBlending(GLenum sfactor, GLenum dfactor)
{
    // One and zero copy the source unchanged, so blending can be off.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

} // namespace

void setContextReady(bool ready)
{
    // Only a change from not ready to ready counts as a new context; repeating true just empties
    // the cache.
    if (ready && !contextReady) ++contextGeneration;
    contextReady = ready;
    invalidateStateCache();
}

bool isContextReady()
{
    return contextReady;
}

unsigned int getContextGeneration()
{
    return contextGeneration;
}

void useProgram(GLuint program)
{
    if (!contextReady || program == currentProgram) return;
    currentProgram = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program)
{
    if (!contextReady || program == 0) return;
    // GL may reuse a deleted name; a stale entry would then make useProgram() skip the new
    // program.
    if (program == currentProgram) currentProgram = ~0u;
    glDeleteProgram(program);
}

void bindTexture2D(GLuint textureId)
{
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint unit, GLuint textureId)
{
    if (!contextReady || unit >= MAX_TEXTURE_UNITS || boundTextures[unit] == textureId) return;
    boundTextures[unit] = textureId;
    // glBindTexture acts on the active unit, so the unit has to be switched first.
    if (activeUnit != unit) {
        activeUnit = unit;
        glActiveTexture(GL_TEXTURE0 + unit);
    }
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId)
{
    if (!contextReady || textureId == 0) return;
    for (GLuint& bound : boundTextures) {
        if (bound == textureId) bound = ~0u;
    }
    glDeleteTextures(1, &textureId);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (!contextReady || (sfactor == blendSrc && dfactor == blendDst)) return;
    blendSrc = sfactor;
    blendDst = dfactor;
    setBlending(sfactor, dfactor);
}

void blendResetToCache()
{
    // Sends the remembered blending again without comparing, for use after outside changes. With
    // nothing remembered there is nothing to restore.
    if (!contextReady || blendSrc == ~0u) return;
    glBlendEquation(GL_FUNC_ADD);
    setBlending(blendSrc, blendDst);
}

void enableVertexAttribs(uint32_t flags)
{
    if (!contextReady) return;
    for (GLuint attrib = 0; attrib < 3; ++attrib) {
        const uint32_t bit = 1u << attrib;
        const bool wanted = (flags & bit) != 0;
        const bool enabled = (enabledAttribs & bit) != 0;
        // While the GL side is unknown, all three attributes are sent, even those that seem
        // unchanged.
        if (attribsKnown && wanted == enabled) continue;
        if (wanted) {
            glEnableVertexAttribArray(attrib);
        } else {
            glDisableVertexAttribArray(attrib);
        }
    }
    enabledAttribs = flags;
    attribsKnown = true;
}

void invalidateStateCache()
{
    currentProgram = ~0u;
    for (GLuint& bound : boundTextures)
        bound = ~0u;
    activeUnit = ~0u;
    blendSrc = blendDst = ~0u;
    attribsKnown = false;
}

void setProjection(const Mat4& value)
{
    projection = value;
}

const Mat4& getProjection()
{
    return projection;
}

} // namespace GL
} // namespace fw

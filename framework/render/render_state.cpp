// RenderState: state blocks from material files, merged per level and applied to GL.
#include "framework/render/render_state.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/properties.h"

#include <strings.h>

namespace fw {

namespace {

// Turns the words of a state namespace into GL enums and flags and applies them to GL.
// readStateBlock() hands each pair to setState(), which looks the words up in the tables below and
// calls a setter; the setter stores the value and marks its bit in _bits. mergeFrom() and bind()
// go by those bits, so an unmarked state is neither passed on nor sent to GL.
// getCombinedStateBlock() climbs to the outermost level first and merges inwards.
struct NamedEnum
{
    const char* name;
    GLenum value;
};

const NamedEnum BLEND_FACTORS[] = {
    {"ZERO", GL_ZERO},
    {"ONE", GL_ONE},
    {"SRC_COLOR", GL_SRC_COLOR},
    {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
    {"DST_COLOR", GL_DST_COLOR},
    {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
    {"SRC_ALPHA", GL_SRC_ALPHA},
    {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
    {"DST_ALPHA", GL_DST_ALPHA},
    {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
    {"CONSTANT_ALPHA", GL_CONSTANT_ALPHA},
    {"ONE_MINUS_CONSTANT_ALPHA", GL_ONE_MINUS_CONSTANT_ALPHA},
    {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
};
const NamedEnum CULL_SIDES[] = {{"BACK", GL_BACK}, {"FRONT", GL_FRONT}, {"FRONT_AND_BACK", GL_FRONT_AND_BACK}};
const NamedEnum WINDINGS[] = {{"CW", GL_CW}, {"CCW", GL_CCW}};
const NamedEnum DEPTH_FUNCTIONS[] = {{"NEVER", GL_NEVER},   {"LESS", GL_LESS},         {"EQUAL", GL_EQUAL},
                                     {"LEQUAL", GL_LEQUAL}, {"GREATER", GL_GREATER},   {"NOTEQUAL", GL_NOTEQUAL},
                                     {"GEQUAL", GL_GEQUAL}, {"ALWAYS", GL_ALWAYS}};

// Compares whole words and leaves out untouched when nothing matches. N is deduced from the array,
// so a table can grow without a count to keep in step.
template <std::size_t N>
bool lookUp(const NamedEnum (&table)[N], const std::string& text, GLenum& out)
{
    for (const NamedEnum& entry : table)
        if (strcasecmp(entry.name, text.c_str()) == 0) {
            out = entry.value;
            return true;
        }
    return false;
}

// Takes just the words true and false, in upper or lower case; text such as "1" or "yes" fails and
// leaves out as it was.
bool readBool(const std::string& text, bool& out)
{
    if (strcasecmp(text.c_str(), "true") == 0) {
        out = true;
        return true;
    }
    if (strcasecmp(text.c_str(), "false") == 0) {
        out = false;
        return true;
    }
    return false;
}

void enableCap(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

void RenderState::StateBlock::setBlend(bool enabled)
{
    _blend = enabled;
    _bits |= RS_BLEND;
}

// Source and destination share one bit, so setting one on a fresh block also brings the other's
// default into force: blendSrc = SRC_ALPHA alone binds (GL_SRC_ALPHA, GL_ZERO).
void RenderState::StateBlock::setBlendSrc(GLenum factor)
{
    _blendSrc = factor;
    _bits |= RS_BLEND_FUNC;
}

void RenderState::StateBlock::setBlendDst(GLenum factor)
{
    _blendDst = factor;
    _bits |= RS_BLEND_FUNC;
}

void RenderState::StateBlock::setCullFace(bool enabled)
{
    _cullFace = enabled;
    _bits |= RS_CULL_FACE;
}

void RenderState::StateBlock::setCullFaceSide(GLenum side)
{
    _cullFaceSide = side;
    _bits |= RS_CULL_FACE_SIDE;
}

void RenderState::StateBlock::setFrontFace(GLenum winding)
{
    _frontFace = winding;
    _bits |= RS_FRONT_FACE;
}

void RenderState::StateBlock::setDepthTest(bool enabled)
{
    _depthTest = enabled;
    _bits |= RS_DEPTH_TEST;
}

void RenderState::StateBlock::setDepthWrite(bool enabled)
{
    _depthWrite = enabled;
    _bits |= RS_DEPTH_WRITE;
}

void RenderState::StateBlock::setDepthFunction(GLenum function)
{
    _depthFunction = function;
    _bits |= RS_DEPTH_FUNC;
}

// Each branch tests the key and parses the value in one condition, so a known key with a bad value
// matches no later branch either and ends in the log: "cullFace = maybe" reaches no setter. A new
// state needs a branch here, a bit, a setter, and lines in mergeFrom() and bind().
bool RenderState::StateBlock::setState(const std::string& name, const std::string& value)
{
    bool flag = false;
    GLenum number = 0;
    const char* key = name.c_str();
    if (strcasecmp(key, "blend") == 0 && readBool(value, flag)) {
        setBlend(flag);
    } else if (strcasecmp(key, "blendSrc") == 0 && lookUp(BLEND_FACTORS, value, number)) {
        setBlendSrc(number);
    } else if (strcasecmp(key, "blendDst") == 0 && lookUp(BLEND_FACTORS, value, number)) {
        setBlendDst(number);
    } else if (strcasecmp(key, "cullFace") == 0 && readBool(value, flag)) {
        setCullFace(flag);
    } else if (strcasecmp(key, "cullFaceSide") == 0 && lookUp(CULL_SIDES, value, number)) {
        setCullFaceSide(number);
    } else if (strcasecmp(key, "frontFace") == 0 && lookUp(WINDINGS, value, number)) {
        setFrontFace(number);
    } else if (strcasecmp(key, "depthTest") == 0 && readBool(value, flag)) {
        setDepthTest(flag);
    } else if (strcasecmp(key, "depthWrite") == 0 && readBool(value, flag)) {
        setDepthWrite(flag);
    } else if (strcasecmp(key, "depthFunc") == 0 && lookUp(DEPTH_FUNCTIONS, value, number)) {
        setDepthFunction(number);
    } else {
        log("Render state \"%s = %s\" is not known; ignored", name.c_str(), value.c_str());
        return false;
    }
    return true;
}

void RenderState::StateBlock::mergeFrom(const StateBlock& other)
{
    if (other._bits & RS_BLEND) _blend = other._blend;
    if (other._bits & RS_BLEND_FUNC) {
        _blendSrc = other._blendSrc;
        _blendDst = other._blendDst;
    }
    if (other._bits & RS_CULL_FACE) _cullFace = other._cullFace;
    if (other._bits & RS_CULL_FACE_SIDE) _cullFaceSide = other._cullFaceSide;
    if (other._bits & RS_FRONT_FACE) _frontFace = other._frontFace;
    if (other._bits & RS_DEPTH_TEST) _depthTest = other._depthTest;
    if (other._bits & RS_DEPTH_WRITE) _depthWrite = other._depthWrite;
    if (other._bits & RS_DEPTH_FUNC) _depthFunction = other._depthFunction;
    // Joins the marks: 1 (RS_BLEND) here and 2 (RS_BLEND_FUNC) in other give 3, and both states
    // are then in force.
    _bits |= other._bits;
}

void RenderState::StateBlock::bind() const
{
    if (!GL::isContextReady()) return;
    // Blending off is the cache's (ONE, ZERO); a blend function alone turns blending on.
    if ((_bits & RS_BLEND) && !_blend)
        GL::blendFunc(GL_ONE, GL_ZERO);
    else if (_bits & (RS_BLEND | RS_BLEND_FUNC))
        GL::blendFunc(_blendSrc, _blendDst);
    // From here on the calls go straight to GL and are not undone here, so a state bound now stays
    // until other code changes it.
    if (_bits & RS_CULL_FACE) enableCap(GL_CULL_FACE, _cullFace);
    if (_bits & RS_CULL_FACE_SIDE) glCullFace(_cullFaceSide);
    if (_bits & RS_FRONT_FACE) glFrontFace(_frontFace);
    if (_bits & RS_DEPTH_TEST) enableCap(GL_DEPTH_TEST, _depthTest);
    if (_bits & RS_DEPTH_WRITE) glDepthMask(_depthWrite ? GL_TRUE : GL_FALSE);
    if (_bits & RS_DEPTH_FUNC) glDepthFunc(_depthFunction);
}

RenderState::StateBlock RenderState::getCombinedStateBlock() const
{
    // The recursion ends at the level without a parent. The block is built afresh on each call, so
    // a change to an outer level shows up the next time.
    StateBlock combined = _parent ? _parent->getCombinedStateBlock() : StateBlock();
    combined.mergeFrom(_state);
    return combined;
}

void RenderState::bindStateBlock() const { getCombinedStateBlock().bind(); }

void RenderState::readStateBlock(Properties* renderState)
{
    // The walk position lives in the Properties object, so an earlier walk would otherwise hide
    // pairs. The result of setState() is ignored below so that one bad pair does not stop the
    // rest.
    renderState->rewind();
    while (const char* name = renderState->getNextProperty()) _state.setState(name, renderState->getString());
}

} // namespace fw

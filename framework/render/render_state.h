// RenderState: the GL render state (blending, face culling, depth) a material, a technique
// or a pass asks for. Each level holds a StateBlock with only the states its file set; a
// pass binds its material's block, then its technique's, then its own, so the nearer level
// wins for every state it sets, and states no level sets are left as GL has them.
#pragma once

#include "framework/base/ref.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>

namespace fw {

class Properties;

class RenderState : public Ref
{
public:
    class StateBlock
    {
    public:
        enum : uint32_t {
            RS_BLEND = 1 << 0,
            RS_BLEND_FUNC = 1 << 1,
            RS_CULL_FACE = 1 << 2,
            RS_DEPTH_TEST = 1 << 3,
            RS_DEPTH_WRITE = 1 << 4,
            RS_DEPTH_FUNC = 1 << 5,
            RS_CULL_FACE_SIDE = 1 << 6,
            RS_FRONT_FACE = 1 << 7,
        };

        void setBlend(bool enabled);
        void setBlendSrc(GLenum factor);
        void setBlendDst(GLenum factor);
        void setCullFace(bool enabled);
        void setCullFaceSide(GLenum side);
        void setFrontFace(GLenum winding);
        void setDepthTest(bool enabled);
        void setDepthWrite(bool enabled);
        void setDepthFunction(GLenum function);

        // Sets one state from its file form ("blend", "blendSrc", "blendDst", "cullFace",
        // "cullFaceSide", "frontFace", "depthTest", "depthWrite", "depthFunc"; values as the
        // GL names without "GL_", e.g. ONE_MINUS_SRC_ALPHA, BACK, CCW, LEQUAL, and true or
        // false; case is ignored). False (logged) for an unknown name or value, which then
        // changes nothing.
        bool setState(const std::string& name, const std::string& value);

        // The states set so far (RS_ bits).
        uint32_t getSetBits() const { return _bits; }
        bool isBlend() const { return _blend; }
        GLenum getBlendSrc() const { return _blendSrc; }
        GLenum getBlendDst() const { return _blendDst; }
        bool isCullFace() const { return _cullFace; }
        GLenum getCullFaceSide() const { return _cullFaceSide; }
        GLenum getFrontFace() const { return _frontFace; }
        bool isDepthTest() const { return _depthTest; }
        bool isDepthWrite() const { return _depthWrite; }
        GLenum getDepthFunction() const { return _depthFunction; }

        // Takes every state other sets, keeping the rest.
        void mergeFrom(const StateBlock& other);
        // Applies the set states to GL (nothing without a GL context). Blending goes through
        // the GL state cache, so it stays in step with the renderer's blend function.
        void bind() const;

    private:
        uint32_t _bits = 0;
        bool _blend = false;
        GLenum _blendSrc = GL_ONE;
        GLenum _blendDst = GL_ZERO;
        bool _cullFace = false;
        GLenum _cullFaceSide = GL_BACK;
        GLenum _frontFace = GL_CCW;
        bool _depthTest = false;
        bool _depthWrite = false;
        GLenum _depthFunction = GL_LESS;
    };

    StateBlock& getStateBlock() { return _state; }
    const StateBlock& getStateBlock() const { return _state; }
    // The block in force at this level: the enclosing levels' blocks with this one on top.
    StateBlock getCombinedStateBlock() const;
    // Applies getCombinedStateBlock().
    void bindStateBlock() const;

protected:
    RenderState() = default;
    // Reads the pairs of a "renderState" namespace into this level's block; every bad pair
    // is logged and skipped.
    void readStateBlock(Properties* renderState);

    RenderState* _parent = nullptr; // the enclosing level (not retained: it owns this one)
    StateBlock _state;
};

} // namespace fw

// ClippingNode: a group of commands that sets up one stencil bit, draws the stencil into it,
// draws the children where it is set and puts the stencil state back.
#include "framework/scene/clipping_node.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/scene/sprite.h"

#include <GL/glew.h>

#include <new>

namespace fw {

namespace {

// Stencil bits in use by clipping nodes being drawn (one per nesting level).
int stencilLayer = -1;
// stencilLayer is -1 while nothing clips, so layers run from 0 to 7 and their masks from 0x01 to
// 0x80.
constexpr int STENCIL_BITS = 8;

} // namespace

ClippingNode* ClippingNode::create()
{
    auto* node = new (std::nothrow) ClippingNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new (std::nothrow) ClippingNode();
    if (node && node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode()
{
    // The stencil is held by its own reference and is not a child, so it has to be exited and
    // released here.
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    // Without this return, setting the same node again would release it, perhaps for the last
    // time, before retaining it.
    if (stencil == _stencil) return;
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil) {
        _stencil->retain();
        // A stencil given to a node that is already running has missed the enter events, so they
        // are sent now.
        if (_running) {
            _stencil->onEnter();
            if (_isTransitionFinished) _stencil->onEnterTransitionDidFinish();
        }
        if (_alphaThreshold < 1.0f) applyAlphaTest(_stencil);
    }
}

void ClippingNode::setAlphaThreshold(float alphaThreshold)
{
    _alphaThreshold = alphaThreshold;
    if (_stencil && _alphaThreshold < 1.0f) applyAlphaTest(_stencil);
}

void ClippingNode::applyAlphaTest(Node* node)
{
    // Nodes that are not sprites keep their program, but the walk still goes on into their
    // children.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        GLProgramState* state = GLProgramState::create(program);
        if (state) {
            state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
            sprite->setGLProgramState(state);
        }
    }
    for (Node* child : node->getChildren())
        applyAlphaTest(child);
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    // Node::onEnter() does not reach the stencil, which is not in _children. The other three hooks
    // forward for the same reason; on exit the stencil goes first, the reverse of entering.
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

// Only queues commands. The three callbacks touch GL when the renderer runs them, so the queue
// order matters: set up the bit, draw the stencil, switch to testing, draw the children, restore.
void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    if (!_stencil) {
        // Nothing to clip with: the children draw as usual.
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCommand.init(_globalZOrder);
    _beforeVisitCommand.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCommand);

    _stencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCommand.init(_globalZOrder);
    _afterDrawStencilCommand.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCommand);

    sortAllChildren();
    // The loops walk a copy, so a visit that adds or removes children cannot upset the index. The
    // parent test skips a child that an earlier visit removed.
    const Vector<Node*> children = _children;
    std::size_t i = 0;
    for (; i < children.size(); ++i) {
        Node* child = children.at(i);
        // Needs the sorted order. With local z of -2, -1, 0 and 3, the first loop visits two
        // children, then draw() runs, and the second loop carries on from index 2.
        if (child->getLocalZOrder() >= 0) break;
        if (child->getParent() == this) child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < children.size(); ++i) {
        Node* child = children.at(i);
        if (child->getParent() == this) child->visit(renderer, _modelViewTransform, flags);
    }

    _afterVisitCommand.init(_globalZOrder);
    _afterVisitCommand.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCommand);

    renderer->popGroup();
}

void ClippingNode::onBeforeVisit()
{
    // At layer 7 the next level would be 8, so a ninth nested node is refused. The counter is not
    // raised, and _layer = -1 makes onAfterVisit() return without lowering it.
    if (stencilLayer + 1 >= STENCIL_BITS) {
        log("ClippingNode: more than %d nested clipping nodes; this one does not clip", STENCIL_BITS);
        _layer = -1;
        return;
    }
    _layer = ++stencilLayer;
    const GLuint mask = 1u << _layer;

    // Read back from GL, not assumed, because an enclosing clipping node may have its own test
    // active that must go on working afterwards.
    _previousStencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    // GL returns the mask as a signed integer; the cast keeps its bit pattern.
    _previousWriteMask = static_cast<unsigned int>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &_previousFunc);
    glGetIntegerv(GL_STENCIL_REF, &_previousRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _previousValueMask = static_cast<unsigned int>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &_previousFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_previousDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_previousPass);

    glEnable(GL_STENCIL_TEST);
    // Start this level's bit from "inside" when inverted, "outside" otherwise.
    glStencilMask(mask);
    // glClear obeys the write mask set above, so even a clear value of all ones changes just this
    // level's bit and the outer levels keep theirs.
    glClearStencil(_inverted ? static_cast<GLint>(~0u) : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);

    // Every stencil fragment fails the test and writes its bit; nothing reaches the colours.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // GL_NEVER makes the fail operation apply to each fragment. Normally that sets the bit where
    // the stencil draws; inverted, the bit starts set and is zeroed there. Fragments discarded by
    // the alpha test leave it alone.
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void ClippingNode::onAfterDrawStencil()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (_layer < 0) {
        glStencilMask(_previousWriteMask);
        return;
    }
    const GLuint mask = 1u << _layer;
    // For layer 2, mask is 4 and mask - 1 is 3, so the test compares bits 0, 1 and 2 with 7.
    const GLuint maskAndBelow = mask | (mask - 1);
    // Draw where this bit and every outer clipping node's bit are set.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(maskAndBelow), maskAndBelow);
    // Drawing the children must not alter the bits they are tested against.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit()
{
    if (_layer < 0) return;
    glStencilFunc(static_cast<GLenum>(_previousFunc), _previousRef, _previousValueMask);
    glStencilOp(static_cast<GLenum>(_previousFail), static_cast<GLenum>(_previousDepthFail),
                static_cast<GLenum>(_previousPass));
    glStencilMask(_previousWriteMask);
    // Stays enabled inside another clipping node, whose test was just put back.
    if (!_previousStencilEnabled) glDisable(GL_STENCIL_TEST);
    // Frees the bit for the next clipping node at this depth. Each raise in onBeforeVisit() needs
    // this matching step, or later nodes would run out of layers.
    --stencilLayer;
    _layer = -1;
}

} // namespace fw

// ClippingNode: draws its children only where its stencil node draws. The stencil is drawn
// into the stencil buffer alone (colour writes off); with an alpha threshold below 1, only
// stencil pixels whose alpha is above the threshold count, otherwise the stencil's whole
// quads do. Inverted, the children show outside the stencil instead. Clipping nodes nest
// (one stencil bit each, 8 levels at most).
#pragma once

#include "framework/render/render_command.h"
#include "framework/scene/node.h"

namespace fw {

class ClippingNode : public Node
{
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    bool hasContent() const { return !_children.empty(); }

    // Default 1 (whole quads).
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingNode();

private:
    // Gives the stencil (and its sprites below) the alpha-test program for the threshold.
    void applyAlphaTest(Node* node);
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr; // retained
    float _alphaThreshold = 1.0f;
    bool _inverted = false;

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;

    // The GL stencil state found before this node changed it.
    bool _previousStencilEnabled = false;
    int _previousFunc = 0, _previousRef = 0, _previousFail = 0, _previousDepthFail = 0, _previousPass = 0;
    unsigned int _previousValueMask = 0, _previousWriteMask = 0;
    int _layer = -1;
};

} // namespace fw

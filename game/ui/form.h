// vyk_Form: a coloured layer that swallows every touch that reaches it, so that while it is on
// screen nothing under it (the head-up display, the scene's places) is touched; the form's own
// children, drawn above it, still get their touches first.
#pragma once

#include "framework/scene/layer_color.h"

class vyk_Form : public fw::LayerColor
{
public:
    // Autoreleased; null when the layer cannot be made.
    static vyk_Form* create(const fw::Color4B& color);

private:
    vyk_Form() = default;
    void SwallowTouches();
};

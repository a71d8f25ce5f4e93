// BlendProtocol: the interface of nodes whose blend function can be set from outside (the
// engine sets it on any node that has one, through a dynamic_cast to this interface).
#pragma once

#include "framework/base/color.h"

namespace fw {

class BlendProtocol
{
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace fw

// Technique: one way of drawing a material, a list of passes drawn in order. Read from a
// "technique" namespace of a material file, whose id is the technique's name:
//
//     technique glow
//     {
//         renderState { ... }      (optional; under the passes' own render state)
//         pass { ... }             (see Pass)
//     }
#pragma once

#include "framework/base/vector.h"
#include "framework/render/pass.h"
#include "framework/render/render_state.h"

#include <string>

namespace fw {

class Material;
class Properties;

class Technique : public RenderState
{
public:
    const std::string& getName() const { return _name; }
    // The pass at index in file order; null when there is none.
    Pass* getPassByIndex(long index) const;
    long getPassCount() const { return static_cast<long>(_passes.size()); }
    const Vector<Pass*>& getPasses() const { return _passes; }
    Material* getMaterial() const;

private:
    friend class Material;
    // Reads a "technique" namespace; null (logged) when it or one of its passes is not valid.
    static Technique* createWithProperties(Material* material, Properties* techniqueProperties);
    Technique() = default;

    std::string _name;
    Vector<Pass*> _passes;
};

} // namespace fw

// Material: how to draw something, read from a ".material" file: named techniques, each a
// list of passes with their shaders, uniform values, textures and render state.
//
//     material [id]
//     {
//         renderState { ... }      (optional; under the techniques' and passes' own)
//         technique name { ... }   (see Technique)
//     }
//
// A file may hold several materials; "file#id" picks one by its id.
#pragma once

#include "framework/base/vector.h"
#include "framework/render/render_state.h"
#include "framework/render/technique.h"

#include <string>

namespace fw {

class Properties;

class Material : public RenderState
{
public:
    // The material of "file" (its first namespace) or "file#id"; null (logged) when the file
    // is missing or malformed or the material is not valid. Autoreleased.
    static Material* createWithFilename(const std::string& path);
    // The material of a "material" namespace, or of the first namespace of a file's top
    // level; null (logged) when it is not valid. The properties stay the caller's.
    static Material* createWithProperties(Properties* materialProperties);

    // The material's id ("" when it has none).
    const std::string& getName() const { return _name; }
    // The first technique of that name; null when there is none.
    Technique* getTechniqueByName(const std::string& name) const;
    // The technique at index in file order; null when there is none.
    Technique* getTechniqueByIndex(long index) const;
    long getTechniqueCount() const { return static_cast<long>(_techniques.size()); }

private:
    Material() = default;
    bool initWithProperties(Properties* materialProperties);

    std::string _name;
    Vector<Technique*> _techniques;
};

} // namespace fw

// Technique: reading a "technique" namespace and looking up its passes.
#include "framework/render/technique.h"

#include "framework/base/log.h"
#include "framework/render/material.h"
#include "framework/render/properties.h"

#include <cstring>

namespace fw {

// Builds a technique in one walk over its child namespaces: passes are appended in file order,
// renderState blocks go into the technique's own state, and a bad child rejects the whole
// technique. That order is the index order of getPassByIndex.
Technique* Technique::createWithProperties(Material* material, Properties* techniqueProperties)
{
    auto* technique = new Technique();
    technique->_parent = material;
    technique->_name = techniqueProperties->getId();
    techniqueProperties->rewind();
    while (Properties* space = techniqueProperties->getNextNamespace()) {
        Pass* pass = nullptr;
        // A pass that cannot be created leaves pass null and falls to the last branch, where the
        // second name check keeps it from being logged as an unknown namespace.
        if (std::strcmp(space->getNamespace(), "pass") == 0 &&
            (pass = Pass::createWithProperties(technique, space)) != nullptr) {
            technique->_passes.pushBack(pass);
        } else if (std::strcmp(space->getNamespace(), "renderState") == 0) {
            technique->readStateBlock(space);
        } else {
            if (std::strcmp(space->getNamespace(), "pass") != 0)
                log("Material: \"%s\" is not a namespace of a technique", space->getNamespace());
            log("Material: technique \"%s\" is not valid", technique->_name.c_str());
            technique->release();
            return nullptr;
        }
    }
    // Leaves the reference from new to the autorelease pool, so a caller that keeps the technique
    // must retain it.
    technique->autorelease();
    return technique;
}

Pass* Technique::getPassByIndex(long index) const
{
    if (index < 0 || index >= getPassCount()) return nullptr;
    return _passes.at(static_cast<std::size_t>(index));
}

Material* Technique::getMaterial() const { return static_cast<Material*>(_parent); }

} // namespace fw

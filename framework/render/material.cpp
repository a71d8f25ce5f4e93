// Material: loading a material file and looking up its techniques.
#include "framework/render/material.h"

#include "framework/base/log.h"
#include "framework/render/properties.h"

#include <cstring>
#include <memory>

namespace fw {

// Builds a material from a property tree, read from a file or passed in by the caller. Creation
// goes through initWithProperties, which walks the child namespaces, turning each technique into
// an object and applying render state to the material itself. One bad child rejects the whole
// material. The lookups then search the techniques in file order.
Material* Material::createWithFilename(const std::string& path)
{
    // The tree is deleted on return, so nothing built from it may keep a pointer into it.
    std::unique_ptr<Properties> properties(Properties::createNonRefCounted(path));
    if (!properties) {
        log("Material: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    return createWithProperties(properties.get());
}

Material* Material::createWithProperties(Properties* materialProperties)
{
    if (!materialProperties) {
        log("Material: no properties to read");
        return nullptr;
    }
    auto* material = new Material();
    if (!material->initWithProperties(materialProperties)) {
        material->release();
        return nullptr;
    }
    material->autorelease();
    return material;
}

bool Material::initWithProperties(Properties* materialProperties)
{
    Properties* properties = materialProperties;
    // An empty namespace marks a file's root, whose first child is then taken as the material.
    // Otherwise the node passed in must be the material.
    if (properties->getNamespace()[0] == '\0') {
        properties->rewind();
        properties = properties->getNextNamespace();
        materialProperties->rewind();
        if (!properties) {
            log("Material: the file holds no material");
            return false;
        }
    }
    if (std::strcmp(properties->getNamespace(), "material") != 0) {
        log("Material: \"%s\" is not a material", properties->getNamespace());
        return false;
    }
    _name = properties->getId();
    // getNextNamespace continues from a cursor, so an earlier reader could otherwise make the loop
    // miss children.
    properties->rewind();
    while (Properties* space = properties->getNextNamespace()) {
        if (std::strcmp(space->getNamespace(), "technique") == 0) {
            // On failure the caller releases the material along with any techniques already added.
            Technique* technique = Technique::createWithProperties(this, space);
            if (!technique) {
                log("Material: material \"%s\" is not valid", _name.c_str());
                return false;
            }
            _techniques.pushBack(technique);
        } else if (std::strcmp(space->getNamespace(), "renderState") == 0) {
            readStateBlock(space);
        } else {
            log("Material: \"%s\" is not a namespace of a material", space->getNamespace());
            return false;
        }
    }
    properties->rewind();
    return true;
}

Technique* Material::getTechniqueByName(const std::string& name) const
{
    // With duplicate names the first one wins; no match gives null without a log line.
    for (Technique* technique : _techniques)
        if (technique->getName() == name) return technique;
    return nullptr;
}

Technique* Material::getTechniqueByIndex(long index) const
{
    // Checked while still signed, since a negative index would become huge in the cast.
    if (index < 0 || index >= getTechniqueCount()) return nullptr;
    return _techniques.at(static_cast<std::size_t>(index));
}

} // namespace fw

// Feeds arbitrary text to the material file reader: the property text parser with its
// parents and namespace paths, then a material from what it read. Shader and image files
// named "f.vsh", "f.fsh" and "t.png" exist, so that inputs reach the uniform, sampler and
// render state readers. A text read as properties must be walkable to its end, and a
// material that is made must have its techniques and passes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "framework/base/autorelease_pool.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/image.h"
#include "framework/render/material.h"
#include "framework/render/properties.h"
#include "framework/render/texture_cache.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The folder of the files inputs may name, removed at exit.
struct FileFolder
{
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("material_fuzz_" + std::to_string(::getpid()));
    ~FileFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Writes the files inputs may name into a folder put first on the search path.
bool prepareFiles()
{
    static FileFolder folder;
    const std::filesystem::path& dir = folder.dir;
    fw::setLogSink([](const std::string&) {});
    std::filesystem::create_directories(dir);
    writeFile(dir / "f.vsh", "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n");
    writeFile(dir / "f.fsh", "void main() { gl_FragColor = vec4(1.0); }\n");
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    fw::Image::savePixelsToPNG((dir / "t.png").string(), pixels, 2, 2);
    fw::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    return true;
}

// Visits every pair and namespace; false when a walk hands out a null name.
bool walk(fw::Properties* properties, std::size_t& visited)
{
    properties->rewind();
    while (const char* name = properties->getNextProperty()) {
        if (!properties->getString() || !properties->exists(name)) return false;
        properties->getType();
        ++visited;
    }
    while (fw::Properties* child = properties->getNextNamespace()) {
        if (!child->getNamespace() || !child->getId() || !walk(child, visited)) return false;
        ++visited;
    }
    properties->rewind();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = prepareFiles();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    // An input may end in "#path" to pick a namespace, as a file URL does.
    std::string path;
    const std::size_t hash = text.rfind('#');
    if (hash != std::string::npos && text.find('\n', hash) == std::string::npos) {
        path = text.substr(hash + 1);
        text.resize(hash);
    }

    fw::Properties* properties = fw::Properties::createNonRefCountedFromText(text, path, "fuzz");
    if (properties) {
        std::size_t visited = 0;
        if (!walk(properties, visited)) std::abort();
        fw::Material* material = fw::Material::createWithProperties(properties);
        if (material) {
            for (long t = 0; t < material->getTechniqueCount(); ++t) {
                fw::Technique* technique = material->getTechniqueByIndex(t);
                if (!technique || technique->getMaterial() != material) std::abort();
                if (material->getTechniqueByName(technique->getName()) == nullptr) std::abort();
                for (long p = 0; p < technique->getPassCount(); ++p) {
                    fw::Pass* pass = technique->getPassByIndex(p);
                    if (!pass || pass->getTechnique() != technique) std::abort();
                    pass->getCombinedStateBlock();
                }
            }
        }
        delete properties;
    }
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    fw::TextureCache::destroyInstance();
    return 0;
}

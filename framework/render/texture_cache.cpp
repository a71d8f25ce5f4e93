// TextureCache: decode once per file, share the texture.
#include "framework/render/texture_cache.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/image.h"

namespace fw {

namespace {

// Resolves a file name to a full path, decodes that file on the first request and hands the same
// Texture2D to later callers. The map owns the reference each texture is created with, and the
// pointers returned are borrowed, so a caller that needs a texture past its removal has to retain
// it. The cache itself is created on first use, and deleting it releases its entries.
TextureCache* instance = nullptr;

} // namespace

TextureCache* TextureCache::getInstance()
{
    if (!instance) instance = new TextureCache();
    return instance;
}

void TextureCache::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

TextureCache::~TextureCache()
{
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (path.empty()) {
        log("TextureCache: no image file named");
        return nullptr;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("TextureCache: image %s not found", path.c_str());
        return nullptr;
    }
    // The key is the resolved path, so two names that lead to the same file share one texture.
    auto found = _textures.find(fullPath);
    if (found != _textures.end()) return found->second;

    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(fullPath)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            texture->setPath(fullPath);
            _textures.emplace(fullPath, texture);
        } else {
            // A failed texture is dropped and not recorded, so the next call for this path tries
            // the file again.
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    if (!texture) log("TextureCache: cannot load image %s", path.c_str());
    return texture;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key)
{
    // The key is used as given, without path resolution, and on a hit the image is not looked at.
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
    found = _textures.find(fullPath);
    return found != _textures.end() ? found->second : nullptr;
}

void TextureCache::removeTexture(Texture2D* texture)
{
    // The map is keyed by path, so finding a pointer takes a linear scan; a texture that is not
    // cached leaves the map unchanged.
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto found = _textures.find(key);
    if (found == _textures.end()) found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (found == _textures.end()) return;
    found->second->release();
    _textures.erase(found);
}

void TextureCache::removeAllTextures()
{
    for (auto& entry : _textures)
        entry.second->release();
    _textures.clear();
}

} // namespace fw

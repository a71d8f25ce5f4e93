// TextureCache: one Texture2D per image file, keyed by full path. Images are decoded on the
// CPU (no GL context needed); the GL upload happens when a texture is first drawn.
#pragma once

#include "framework/render/texture2d.h"

#include <string>
#include <unordered_map>

namespace fw {

class TextureCache
{
public:
    static TextureCache* getInstance();
    // Releases every texture and deletes the cache (tests; before the GL context goes away).
    static void destroyInstance();

    // The texture of a file (resolved through FileUtils); null and a log line when the file is
    // missing or not a readable image. The cache keeps its own reference.
    Texture2D* addImage(const std::string& path);
    // Adds a texture made from an image under key (a texture already under key wins).
    Texture2D* addImage(const Image* image, const std::string& key);
    // The texture under key (a full path, or the name as given), or null.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache() = default;
    ~TextureCache();

    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace fw

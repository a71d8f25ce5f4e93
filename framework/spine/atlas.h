// Texture atlas of a skeleton: the pages and named regions of an ".atlas" text file.
// Reading the file touches no GL and decodes no image: a page's texture is loaded the first time
// a drawer asks for it, so atlases, skeleton data and animation state work headless.
#pragma once

#include "framework/render/texture2d.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace spine {

class AtlasPage
{
public:
    AtlasPage() = default;
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    std::string name; // image file name as written in the atlas
    std::string path; // image file path: the atlas file's folder joined with the name
    int width = 0;    // page size in pixels from "size:"; 0 when the atlas leaves it out
    int height = 0;
    std::string format; // "format:" as written (informative only)
    GLuint minFilter = GL_LINEAR;
    GLuint magFilter = GL_LINEAR;
    GLuint wrapS = GL_CLAMP_TO_EDGE;
    GLuint wrapT = GL_CLAMP_TO_EDGE;

    // The page's texture, loaded from `path` on the first call (with the filters and wraps
    // above) and retained by the page; null, with one log line, when the image cannot be read.
    Texture2D* getTexture();
    bool isTextureLoaded() const { return _texture != nullptr; }

private:
    Texture2D* _texture = nullptr;
    bool _textureFailed = false;
};

// One packed image. Coordinates are in page pixels, y down. A rotated region is packed a quarter
// turn counter-clockwise: the image's top edge runs up the left side of its packed rectangle, which
// is `height` wide and `width` high on the page.
struct AtlasRegion
{
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0;                          // "xy:" top-left corner of the packed rectangle
    int width = 0, height = 0;                 // "size:" the trimmed image, unrotated
    int originalWidth = 0, originalHeight = 0; // "orig:" the image before whitespace was trimmed
    float offsetX = 0, offsetY = 0;            // "offset:" trimmed image's corner inside orig, y up
    int index = -1;                            // "index:" frame number, -1 for none
    bool rotate = false;                       // "rotate: true" (or 90)
    // "split:" left, right, top, bottom insets of a nine-patch (-1 when not given) and "pad:"
    // its content padding, where -1 stands for none (nine-patch data, kept for whoever draws the
    // region stretched).
    int splits[4] = {-1, -1, -1, -1};
    int pads[4] = {-1, -1, -1, -1};
    // Page texture coordinates of the packed rectangle: (u, v) top-left, (u2, v2) bottom-right.
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class Atlas
{
public:
    // Reads an atlas file; page images are looked for beside it. Null and a log line when the
    // file is missing or malformed.
    static std::shared_ptr<Atlas> createFromFile(const std::string& path);
    // Reads atlas text; `imagesFolder` (may be empty) is joined to each page name to make its path.
    // `nameForLog` names the source in log lines.
    static std::shared_ptr<Atlas> createFromText(const std::string& text, const std::string& imagesFolder,
                                                 const std::string& nameForLog = "atlas");

    // The first region of that name (any index), or null.
    const AtlasRegion* findRegion(const std::string& name) const;

    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }

    // Atlases alive in the process (for leak checks across scene loads).
    static std::size_t getLiveCount();

    Atlas();
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

private:
    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<AtlasRegion> _regions;
    friend class AtlasReader;
};

} // namespace spine
} // namespace fw

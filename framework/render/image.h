// Image: pixels decoded from a PNG or JPEG file (or bytes) through SDL2_image, with no GL
// context needed. Every image is held as 8-bit RGBA with premultiplied alpha (an image
// without an alpha channel is opaque, so premultiplying leaves it unchanged). Also writes
// RGBA pixels to a PNG file (screen captures).
#pragma once

#include "framework/base/ref.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace fw {

class Image : public Ref
{
public:
    Image() = default;

    // Decodes a file; false (and a log line) when it is missing or not a readable image.
    bool initWithImageFile(const std::string& path);
    // Decodes image file bytes held in memory.
    bool initWithImageData(const unsigned char* data, std::size_t size);
    // Takes straight (not premultiplied) RGBA pixels, e.g. rendered text; premultiplies them.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // Rows top to bottom, 4 bytes per pixel.
    const unsigned char* getData() const { return _pixels.data(); }
    std::size_t getDataLen() const { return _pixels.size(); }
    bool hasPremultipliedAlpha() const { return true; }
    const std::string& getFilePath() const { return _filePath; }

    // Writes the pixels as a PNG; false (and a log line) on failure.
    bool saveToFile(const std::string& path) const;
    // Writes unpremultiplied RGBA rows (top to bottom) as a PNG.
    static bool savePixelsToPNG(const std::string& path, const unsigned char* rgba, int width, int height);

private:
    bool takeSurface(SDL_Surface* surface, const char* what);

    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pixels;
    std::string _filePath;
};

} // namespace fw

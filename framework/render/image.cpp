// Image: decoding through SDL2_image into premultiplied RGBA, and PNG writing.
#include "framework/render/image.h"

#include "framework/base/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

namespace fw {

namespace {

// Turns image files, encoded bytes or raw RGBA into tightly packed premultiplied pixels, and
// writes pixels back out as PNG. Both decoding routes end in takeSurface, which owns the SDL
// surface from then on, while raw pixels are copied directly. The size and pixels change only
// after the checks have passed, so a rejected load leaves the earlier image in place. Saving works
// on a copy with the premultiplication undone, because savePixelsToPNG expects straight alpha.
void premultiply(unsigned char* rgba, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const unsigned alpha = rgba[3];
        if (alpha == 255) continue;
        // Adding 127 rounds to the nearest value: 150 at alpha 100 gives 15127 / 255 = 59, where
        // plain division would give 58. Alpha 0 turns every colour to 0.
        rgba[0] = static_cast<unsigned char>((rgba[0] * alpha + 127) / 255);
        rgba[1] = static_cast<unsigned char>((rgba[1] * alpha + 127) / 255);
        rgba[2] = static_cast<unsigned char>((rgba[2] * alpha + 127) / 255);
    }
}

} // namespace

bool Image::initWithImageFile(const std::string& path)
{
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        log("Image: cannot open %s", path.c_str());
        return false;
    }
    // The 1 makes SDL_image close the stream, even when decoding fails, so it must not be closed
    // here.
    SDL_Surface* surface = IMG_Load_RW(file, 1);
    if (!takeSurface(surface, path.c_str())) return false;
    _filePath = path;
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t size)
{
    // SDL takes the size as an int, so a larger buffer is refused before the cast below could
    // change its value.
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        log("Image: no image data to decode");
        return false;
    }
    // The bytes are read in place, so data has to stay valid only until this method returns.
    SDL_RWops* memory = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!memory) {
        log("Image: cannot read image data: %s", SDL_GetError());
        return false;
    }
    return takeSurface(IMG_Load_RW(memory, 1), "image data");
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) {
        log("Image: cannot take %dx%d raw pixels", width, height);
        return false;
    }
    // Widened before multiplying, so that large dimensions do not overflow int. The caller must
    // supply this many pixels, 4 bytes each, with no padding between rows.
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    _pixels.assign(rgba, rgba + pixelCount * 4);
    premultiply(_pixels.data(), pixelCount);
    _width = width;
    _height = height;
    return true;
}

// Frees surface on every path once it is known not to be null; what only names the source in log
// lines.
bool Image::takeSurface(SDL_Surface* surface, const char* what)
{
    if (!surface) {
        log("Image: cannot decode %s: %s", what, IMG_GetError());
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any endianness, which puts alpha at
    // index 3 where premultiply reads it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        log("Image: cannot convert %s to RGBA: %s", what, SDL_GetError());
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        log("Image: %s has no pixels", what);
        SDL_FreeSurface(rgba);
        return false;
    }
    _width = rgba->w;
    _height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(_width) * 4;
    _pixels.resize(rowBytes * static_cast<std::size_t>(_height));
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const unsigned char*>(rgba->pixels);
    for (int row = 0; row < _height; ++row) {
        // SDL may pad rows, so source rows step by pitch and stored rows by rowBytes. At width 3
        // and pitch 16, row 2 is read from byte 32 and stored at byte 24.
        std::memcpy(&_pixels[rowBytes * static_cast<std::size_t>(row)],
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch), rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    premultiply(_pixels.data(), static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    return true;
}

bool Image::saveToFile(const std::string& path) const
{
    if (_pixels.empty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    // Undo the premultiplication so the file holds ordinary straight alpha.
    std::vector<unsigned char> straight(_pixels);
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        const unsigned alpha = straight[i + 3];
        // Alpha 0 would divide by zero and its colours are already 0; at 255 nothing was scaled.
        if (alpha == 0 || alpha == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Rounds to nearest: the stored 59 at alpha 100 gives 15095 / 100 = 150 again. Low
            // alpha loses detail, as 150 at alpha 1 is stored as 1 and comes back as 255.
            const unsigned value = (straight[i + c] * 255u + alpha / 2) / alpha;
            straight[i + c] = static_cast<unsigned char>(value > 255 ? 255 : value);
        }
    }
    return savePixelsToPNG(path, straight.data(), _width, _height);
}

bool Image::savePixelsToPNG(const std::string& path, const unsigned char* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    // The surface borrows rgba instead of copying it, so freeing the surface leaves the pixels
    // alone. Saving only reads them, which is why the const_cast is acceptable.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: cannot wrap pixels for %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) log("Image: cannot write %s: %s", path.c_str(), IMG_GetError());
    return saved;
}

} // namespace fw

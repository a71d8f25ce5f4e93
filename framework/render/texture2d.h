// Texture2D: an image ready to be drawn. The pixels are kept on the CPU until the first
// getName() with a GL context current, which uploads them (and frees the CPU copy); headless,
// nothing is ever uploaded and getName() is 0. Parameters set before the upload are applied
// when it happens. A texture uploaded under a GL context that has since gone has no pixels
// left to upload again: it draws as 0 (and says so once in the log).
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/ref.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace fw {

class Image;

class Texture2D : public Ref
{
public:
    struct TexParams
    {
        GLuint minFilter = GL_LINEAR;
        GLuint magFilter = GL_LINEAR;
        GLuint wrapS = GL_CLAMP_TO_EDGE;
        GLuint wrapT = GL_CLAMP_TO_EDGE;
    };

    Texture2D() = default;
    ~Texture2D() override;

    bool initWithImage(const Image* image);
    // Premultiplied RGBA rows, top to bottom.
    bool initWithData(const unsigned char* rgba, int width, int height);

    // The GL texture name, uploading first if needed; 0 headless or for an empty texture.
    GLuint getName();
    bool isUploaded() const { return _name != 0; }

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // Size in points (the content scale is 1).
    Size getContentSize() const
    {
        return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    }
    Size getContentSizeInPixels() const { return getContentSize(); }
    bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }

    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }
    // Linear filtering.
    void setAntiAliasTexParameters();
    // Nearest filtering.
    void setAliasTexParameters();

    // The path the texture cache knows it by ("" if not from a file).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // The CPU copy of the pixels (empty after the upload).
    const std::vector<unsigned char>& getPixels() const { return _pixels; }

private:
    void applyParams();

    std::vector<unsigned char> _pixels;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    bool _premultipliedAlpha = true;
    TexParams _params;
    GLuint _name = 0;
    unsigned int _contextGeneration = 0; // the context the GL texture belongs to
    std::string _path;
};

} // namespace fw

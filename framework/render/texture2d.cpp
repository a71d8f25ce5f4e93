// Texture2D: CPU pixels until the first use with a GL context, then a GL texture.
#include "framework/render/texture2d.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/image.h"

namespace fw {

// Takes a texture from pixels in memory to a GL name with the pixels freed. The init methods fill
// the first state; getName makes the switch and applies the stored parameters. The context
// generation saved at upload tells whether the name still belongs to the current context, and it
// is compared before the name is deleted, returned or given parameters, because a new context may
// use the same number for another texture.
Texture2D::~Texture2D()
{
    if (_name != 0 && _contextGeneration == GL::getContextGeneration()) GL::deleteTexture(_name);
}

bool Texture2D::initWithImage(const Image* image)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        log("Texture2D: cannot make a texture from an empty image");
        return false;
    }
    // initWithData marks the pixels as premultiplied, so the image's own flag has to be stored
    // after it or it would be overwritten with true.
    if (!initWithData(image->getData(), image->getWidth(), image->getHeight())) return false;
    _premultipliedAlpha = image->hasPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithData(const unsigned char* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) {
        log("Texture2D: cannot make a %dx%d texture", width, height);
        return false;
    }
    _pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    _pixelsWide = width;
    _pixelsHigh = height;
    _premultipliedAlpha = true;
    return true;
}

GLuint Texture2D::getName()
{
    if (_name != 0 && _contextGeneration != GL::getContextGeneration()) {
        log("Texture2D: %s was uploaded under a GL context that is gone",
            _path.empty() ? "a texture" : _path.c_str());
        _name = 0;
    }
    // Without a context the pixels stay in place, so this returns 0 now and a later call can still
    // upload.
    if (_name != 0 || _pixels.empty() || !GL::isContextReady()) return _name;
    // Must be set before applyParams, which does nothing when the generations differ.
    _contextGeneration = GL::getContextGeneration();
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    // RGBA rows are multiples of four bytes (3 pixels make 12), so this alignment matches the
    // unpadded rows in _pixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelsWide, _pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pixels.data());
    applyParams();
    _pixels.clear();
    _pixels.shrink_to_fit();
    return _name;
}

void Texture2D::setTexParameters(const TexParams& params)
{
    _params = params;
    if (_name != 0) applyParams();
}

void Texture2D::setAntiAliasTexParameters()
{
    // Starts from the current parameters so that the wrap modes survive the filter change.
    TexParams params = _params;
    params.minFilter = GL_LINEAR;
    params.magFilter = GL_LINEAR;
    setTexParameters(params);
}

void Texture2D::setAliasTexParameters()
{
    TexParams params = _params;
    params.minFilter = GL_NEAREST;
    params.magFilter = GL_NEAREST;
    setTexParameters(params);
}

void Texture2D::applyParams()
{
    if (!GL::isContextReady() || _contextGeneration != GL::getContextGeneration()) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

} // namespace fw

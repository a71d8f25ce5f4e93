// GLView: resolution policies, visible area and the pixel <-> point conversions.
#include "framework/window/glview.h"

#include "framework/runtime/director.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fw {

namespace {
// Maps a design area in points onto a frame in pixels. Setting the frame size or the design size
// leads to updateDesignResolutionSize(), which derives two scales and a centred viewport
// rectangle; the visible-area getters, the viewport and scissor setters and the touch point
// conversion read those results. The director is told of a new size only when this view is the one
// it uses. The context attributes are held once for the whole program, so they must be set before
// a view creates its context.
GLContextAttrs& contextAttrs()
{
    static GLContextAttrs attrs;
    return attrs;
}
} // namespace

GLView::GLView() = default;
GLView::~GLView() { releaseHeldTouches(); }

void GLView::pollEvents()
{
    pollInputEvents();
    if (_pollHook) {
        // A copy, so the hook may replace itself.
        const std::function<void()> hook = _pollHook;
        hook();
    }
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return contextAttrs();
}

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    // The first frame size also becomes the design size; a later resize leaves it alone while the
    // policy is UNKNOWN.
    if (_designResolutionSize.equals(Size::ZERO)) _designResolutionSize = _screenSize;
    if (_resolutionPolicy != ResolutionPolicy::UNKNOWN) updateDesignResolutionSize();
}

bool GLView::setContentScaleFactor(float scaleFactor)
{
    _contentScaleFactor = scaleFactor;
    return true;
}

Size GLView::getVisibleSize() const
{
    // The design area overflows the frame on one axis here, and frame / scale is the part that
    // shows. Design 960 x 640 in a 1280 x 720 frame: the scale is 1.333, so 960 x 540 points show,
    // starting at (0, 50).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const
{
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    assert(policy != ResolutionPolicy::UNKNOWN && "GLView::setDesignResolutionSize: pass a known policy");
    if (width <= 0.0f || height <= 0.0f) return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    // Until both sizes are known the old scale and viewport stay, which keeps zero out of the
    // divisions.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _designResolutionSize.width <= 0.0f ||
        _designResolutionSize.height <= 0.0f)
        return;

    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // Replaces the width the caller gave, rounded up to whole points that still cover the
        // frame: a 1366 x 768 frame with design height 640 has scale 1.2 and 1138.33 becomes 1139.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
        break;
    }

    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    // Centres the viewport. With 960 x 640 in 1280 x 720, SHOW_ALL scales by 1.125 to a width of
    // 1080 and gets x = 100; NO_BORDER gets zero or negative offsets.
    _viewPortRect.setRect((_screenSize.width - viewPortWidth) / 2.0f,
                          (_screenSize.height - viewPortHeight) / 2.0f, viewPortWidth, viewPortHeight);

    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) director->updateWinSizeFromView();
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    _lastViewPortInPixels.setRect(x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y,
                                  w * _scaleX, h * _scaleY);
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    // Scales first, then shifts by the viewport origin. getScissorRect() undoes this in reverse
    // order, so the two must change together.
    _scissorRectInPixels.setRect(x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y,
                                 w * _scaleX, h * _scaleY);
}

Rect GLView::getScissorRect() const
{
    return Rect((_scissorRectInPixels.origin.x - _viewPortRect.origin.x) / _scaleX,
                (_scissorRectInPixels.origin.y - _viewPortRect.origin.y) / _scaleY,
                _scissorRectInPixels.size.width / _scaleX, _scissorRectInPixels.size.height / _scaleY);
}

Vec2 GLView::convertFramePointToDesign(float x, float y) const
{
    const float designX = (x - _viewPortRect.origin.x) / _scaleX;
    const float designYDown = (y - _viewPortRect.origin.y) / _scaleY;
    // Flips y against the design height: at height 640, a touch 100 points below the top becomes y
    // = 540.
    return Vec2(designX, _designResolutionSize.height - designYDown);
}

} // namespace fw

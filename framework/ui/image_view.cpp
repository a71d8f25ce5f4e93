// ui::ImageView: one stretched image.
#include "framework/ui/image_view.h"

#include "framework/scene/sprite.h"
#include "framework/ui/widget_texture.h"

namespace fw::ui {

ImageView* ImageView::create()
{
    // The object starts with one reference: autorelease hands it to the pool on success, and a
    // failed init deletes it here.
    auto* view = new ImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType)
{
    auto* view = new ImageView();
    if (view->init(imageFileName, texType)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ImageView::init()
{
    // The sprite is made before Widget::init, so a virtual call from there would find it, and a
    // repeated init adds no second one.
    if (!_imageRenderer) {
        _imageRenderer = Sprite::create();
        addRendererChild(_imageRenderer, -1);
    }
    return Widget::init();
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType)
{
    // The qualified name runs this class's own init even when a subclass overrides it.
    if (!ImageView::init()) return false;
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType)
{
    loadWidgetTexture(_imageRenderer, fileName, texType, "ImageView");
    // Read after loading, since the sprite's size is now that of the new image, and then offered
    // as the widget's content size.
    _imageTextureSize = _imageRenderer->getContentSize();
    updateContentSizeWithTextureSize(_imageTextureSize);
}

Node* ImageView::getVirtualRenderer()
{
    return _imageRenderer;
}

void ImageView::onSizeChanged()
{
    if (!_imageRenderer) return;
    const Size image = _imageRenderer->getContentSize();
    _imageRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _imageRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    // Each axis scales on its own: a 100 by 50 image in a 200 by 200 view gets scales 2 and 4. An
    // empty image keeps scale 1, which avoids a division by zero.
    _imageRenderer->setScale(image.width > 0.0f ? _contentSize.width / image.width : 1.0f,
                             image.height > 0.0f ? _contentSize.height / image.height : 1.0f);
}

} // namespace fw::ui

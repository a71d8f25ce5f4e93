// ui::ImageView: a widget showing one image from a file or a sprite frame. Its content size is
// the image's unless a custom size is used (ignoreContentAdaptWithSize(false)), which stretches
// the image. A missing image logs and leaves the view empty.
#pragma once
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class Sprite;
}

namespace fw::ui {

class ImageView : public Widget
{
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName,
                             TextureResType texType = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    Size getVirtualRendererSize() const override { return _imageTextureSize; }
    Node* getVirtualRenderer() override;

protected:
    ImageView() = default;
    void onSizeChanged() override;

private:
    Sprite* _imageRenderer = nullptr;
    Size _imageTextureSize;
};

} // namespace fw::ui

// ui::Button: a widget drawn from a normal, a pressed and a disabled image, with an optional
// title text in its middle. Pressed without a pressed image, the normal image grows by the
// zoom scale; disabled without a disabled image, the normal image is drawn in grey. A missing
// image logs and leaves that state empty.
#pragma once
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class Label;
class Sprite;
} // namespace fw

namespace fw::ui {

class Button : public Widget
{
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "",
                          TextureResType texType = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disableImage, TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    // The size of the normal image (zero when it is missing).
    const Size& getNormalTextureSize() const { return _normalTextureSize; }
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

    // Extra scale of the normal image while pressed with no pressed image; 0.1 by default.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    // Null until a title is set.
    Label* getTitleRenderer() const { return _titleRenderer; }

    Sprite* getRendererNormal() const { return _normalRenderer; }
    Sprite* getRendererClicked() const { return _clickedRenderer; }
    Sprite* getRendererDisabled() const { return _disabledRenderer; }

protected:
    Button() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    void makeRenderers();
    void makeTitleRenderer();
    // Fits each image to the content size and centres it and the title.
    void layoutRenderers();
    void setNormalGrey(bool grey);

    Sprite* _normalRenderer = nullptr;
    Sprite* _clickedRenderer = nullptr;
    Sprite* _disabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    Size _normalTextureSize;
    float _zoomScale = 0.1f;
    float _titleFontSize = 14.0f;
    std::string _titleFontName;
    // The scale that fits the normal image to the content size; the press zoom multiplies it.
    Vec2 _normalScale{1.0f, 1.0f};
};

} // namespace fw::ui

// ui::Layout: a container widget (anchor at its bottom-left corner, custom size) with an
// optional solid background colour and a background image centred in it. With clipping on,
// its children draw only inside its rectangle (a scissor rectangle, intersected with any
// clipping layout above) and touches outside it miss them.
#pragma once
#include "framework/render/render_command.h"
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class LayerColor;
class Sprite;
} // namespace fw

namespace fw::ui {

class Layout : public Widget
{
public:
    enum class BackGroundColorType { NONE = 0, SOLID = 1 };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _backGroundColorOpacity; }
    // Null while the colour type is NONE.
    LayerColor* getBackGroundColorRenderer() const { return _colorRenderer; }

    // A missing image logs and leaves no background image.
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    // Null while there is no background image.
    Sprite* getBackGroundImage() const { return _backGroundImage; }

    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    // The clipping rectangle in world points: this layout's box cut by clipping layouts above.
    Rect getClippingRect() const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Layout() = default;
    void onSizeChanged() override;
    bool clipsChildTouches() const override { return _clippingEnabled; }

private:
    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backGroundColor = Color3B(192, 192, 192);
    uint8_t _backGroundColorOpacity = 255;
    LayerColor* _colorRenderer = nullptr;
    Sprite* _backGroundImage = nullptr;
    Size _backGroundImageTextureSize;
    bool _clippingEnabled = false;

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterVisitCommand;
    Rect _scissorRect;
    bool _previousScissorEnabled = false;
    int _previousScissorBox[4] = {0, 0, 0, 0};
};

} // namespace fw::ui

// ui::LoadingBar: a widget showing the first <percent> of its image. Direction LEFT fills from
// the left end; RIGHT anchors the bar at the right end and mirrors the image, so it fills from
// the right. The percent is clamped to 0..100. A missing image logs and leaves an empty bar.
#pragma once
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class Sprite;
}

namespace fw::ui {

class LoadingBar : public Widget
{
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0.0f);
    static LoadingBar* create(const std::string& textureName, TextureResType texType,
                              float percentage = 0.0f);
    bool init() override;

    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setPercent(float percent);
    float getPercent() const { return _percent; }

    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }
    Node* getVirtualRenderer() override;

protected:
    LoadingBar() = default;
    void onSizeChanged() override;

private:
    // Cuts the image to the percent and places it at the bar's fixed end.
    void updateBar();

    Sprite* _barRenderer = nullptr;
    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    Size _barRendererTextureSize;
    // The whole image's rectangle in its texture; the shown part is cut from it.
    Rect _fullTextureRect;
    bool _textureRotated = false;
};

} // namespace fw::ui

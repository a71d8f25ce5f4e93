// ui::Slider: a bar with a ball the finger drags. The percent (0..max percent, whole numbers)
// places the ball along the bar and cuts the progress image. A touch on the bar or the ball
// moves the ball under the finger and reports ON_PERCENTAGE_CHANGED; setPercent from code
// reports nothing. Missing images log and leave their part empty.
#pragma once
#include "framework/ui/widget.h"
#include <functional>
#include <string>

namespace fw {
class Sprite;
}

namespace fw::ui {

class Slider : public Widget
{
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0 };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                          TextureResType resType = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "",
                              TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed,
                                    TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled,
                                     TextureResType resType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);

    // Clamped to 0..max percent.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int percent);
    int getMaxPercent() const { return _maxPercent; }

    // Replaces the slider callback.
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

    Size getVirtualRendererSize() const override { return _barTextureSize; }
    Node* getVirtualRenderer() override;
    Sprite* getSlidBallNormalRenderer() const { return _ballNormal; }
    Sprite* getSlidBallPressedRenderer() const { return _ballPressed; }
    Sprite* getSlidBallDisabledRenderer() const { return _ballDisabled; }
    Node* getSlidBallRenderer() const { return _ball; }
    Sprite* getProgressBarRenderer() const { return _progressBar; }

protected:
    Slider() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    // The percent under a point of the bar (node space).
    int percentAt(const Vec2& nodePoint) const;
    void percentChangedEvent();
    // Places the bar, the progress part and the ball for the size and percent.
    void layoutRenderers();
    void showBall(Sprite* shown);

    Sprite* _bar = nullptr;
    Sprite* _progressBar = nullptr;
    Node* _ball = nullptr;
    Sprite* _ballNormal = nullptr;
    Sprite* _ballPressed = nullptr;
    Sprite* _ballDisabled = nullptr;
    bool _ballPressedLoaded = false;
    bool _ballDisabledLoaded = false;
    Size _barTextureSize;
    Size _progressTextureSize;
    Rect _progressFullRect;
    int _percent = 0;
    int _maxPercent = 100;
    ccSliderCallback _eventCallback;
};

} // namespace fw::ui

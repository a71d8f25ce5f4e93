// The engine's own confirm button.
#include "engine/gameplay/effects/plain_confirm_button.h"

#include "framework/base/log.h"

// Builds an outer button with a hidden inner one and reroutes their touches. The outer's own
// release only toggles the inner button, while a release of the inner one runs the base class's
// release on the outer, so listeners hear of a tap only once it is confirmed.
vyk_PlainConfirmButton* vyk_PlainConfirmButton::create(const std::string& confirm, const std::string& normal,
                                                       const std::string& pressed,
                                                       const std::string& disabled,
                                                       fw::ui::TextureResType textureType)
{
    auto* button = new vyk_PlainConfirmButton();
    if (!button->init(normal, pressed, disabled, textureType) ||
        button->getNormalTextureSize().equals(fw::Size::ZERO)) {
        fw::log("Can't make confirm button: no picture %s", normal.c_str());
        delete button;
        return nullptr;
    }
    // From here on the pool owns the button, so the failure return below needs no delete.
    button->autorelease();
    fw::ui::Button* inner = fw::ui::Button::create(confirm, "", "", textureType);
    if (inner == nullptr || inner->getNormalTextureSize().equals(fw::Size::ZERO)) {
        fw::log("Can't make confirm button: no picture %s", confirm.c_str());
        return nullptr;
    }
    const fw::Size corner = button->getNormalTextureSize();
    inner->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    // Child positions count from the parent's bottom-left corner: on a 100 by 40 outer button the
    // inner one is centred on (100, 40).
    inner->setPosition(fw::Vec2(corner.width, corner.height));
    inner->addTouchEventListener(
        [button](fw::Ref*, fw::ui::Widget::TouchEventType type) { button->OnConfirmTouch(type); });
    inner->setVisible(false);
    button->addChild(inner);
    button->_confirm = inner;
    return button;
}

void vyk_PlainConfirmButton::releaseUpEvent()
{
    _confirm->setVisible(!_confirm->isVisible());
}

void vyk_PlainConfirmButton::cancelUpEvent()
{
    _confirm->setVisible(false);
    fw::ui::Button::cancelUpEvent();
}

void vyk_PlainConfirmButton::OnConfirmTouch(fw::ui::Widget::TouchEventType type)
{
    // The base version is named explicitly because this class's override would merely toggle the
    // confirm button.
    if (type == TouchEventType::ENDED)
        fw::ui::Button::releaseUpEvent();
    else if (type == TouchEventType::CANCELED)
        _confirm->setVisible(false);
}

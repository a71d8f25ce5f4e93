// The hold-to-repeat game button.
#include "game/ui/button_continue.h"

#include <cstdint>

#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"

vyk_ButtonContinue* vyk_ButtonContinue::create(const std::string& normal, const std::string& selected,
                                               const std::string& disabled, float repeatInterval)
{
    auto* button = new vyk_ButtonContinue();
    if (!button->initButton(normal, selected, disabled, fw::ui::TextureResType::LOCAL)) {
        delete button;
        return nullptr;
    }
    button->_repeatInterval = repeatInterval;
    button->_scheduleKey = std::to_string(reinterpret_cast<std::uintptr_t>(button));
    button->autorelease();
    return button;
}

void vyk_ButtonContinue::pushDownEvent()
{
    vyk_Button::pushDownEvent();
    // The node's destructor unschedules everything aimed at it, so no repeat outlives it.
    fw::Director::getInstance()->getScheduler()->schedule([this](float) { Repeat(); }, this, _repeatInterval,
                                                          false, _scheduleKey);
}

void vyk_ButtonContinue::Repeat()
{
    if (!_touchEventCallback) return;
    // The listener may release the button; it stays whole until the call returns.
    retain();
    const ccWidgetTouchCallback callback = _touchEventCallback;
    callback(this, _repeatedType);
    release();
}

void vyk_ButtonContinue::releaseUpEvent()
{
    vyk_Button::releaseUpEvent();
    StopRepeats();
}

void vyk_ButtonContinue::cancelUpEvent()
{
    fw::ui::Button::cancelUpEvent();
    StopRepeats();
}

void vyk_ButtonContinue::onExit()
{
    // A button taken off the screen while held is held no more.
    StopRepeats();
    vyk_Button::onExit();
}

void vyk_ButtonContinue::StopRepeats()
{
    fw::Director::getInstance()->getScheduler()->unschedule(_scheduleKey, this);
}

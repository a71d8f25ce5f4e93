// vyk_PlainConfirmButton: the engine's own confirm button, installed as the confirm button
// factory until the game installs its own. An outer framework button carries a hidden confirm
// button at its top-right corner: a tap on the outer button shows or hides the confirm button
// and reports nothing; a tap on the confirm button reports ENDED (and a click) to the outer
// button's listeners; a cancelled touch of either hides the confirm button, and a cancelled
// touch of the outer one reports CANCELED.
#pragma once

#include <string>

#include "framework/ui/button.h"

class vyk_PlainConfirmButton : public fw::ui::Button
{
public:
    // Outer button from normal, pressed and disabled, confirm button from confirm alone.
    // Autoreleased; null when either the normal or the confirm picture cannot be loaded.
    static vyk_PlainConfirmButton* create(const std::string& confirm, const std::string& normal,
                                          const std::string& pressed, const std::string& disabled,
                                          fw::ui::TextureResType textureType);

    // The confirm button (a child of this one).
    fw::ui::Button* GetConfirmButton() const { return _confirm; }

protected:
    void releaseUpEvent() override;
    void cancelUpEvent() override;

private:
    vyk_PlainConfirmButton() = default;
    void OnConfirmTouch(fw::ui::Widget::TouchEventType type);

    fw::ui::Button* _confirm = nullptr; // a child: owned by the tree
};

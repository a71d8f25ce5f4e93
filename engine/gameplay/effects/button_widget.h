// Button widgets of active places: the text "kind@image;image;..." of the Widget row makes a
// plain button ("BUTTON": normal, pressed, disabled images, at least one) or a confirm
// button ("BUTTONCONFBTN": at least two, up to four images). A touch that ends on the
// button calls the place's widget proc (event 0x50001, the current scene, the place and the
// widget proc's parameters).
//
// The button classes belong to the game, which hands its factories to the engine with
// vykcom_SetButtonFactories. Until it does, a plain button is a framework button with the
// same images (none when the normal image is missing), and a confirm button cannot be made.
#pragma once

#include <functional>
#include <string>

namespace fw::ui {
class Widget;
}
class vyk_ActivePlace;

struct vykcom_ButtonFactories
{
    // (normal, pressed, disabled, texture type) -> autoreleased button or null.
    std::function<fw::ui::Widget*(const std::string&, const std::string&, const std::string&, int)> button;
    // (four images, texture type) -> autoreleased confirm button or null.
    std::function<fw::ui::Widget*(const std::string&, const std::string&, const std::string&,
                                  const std::string&, int)>
        confirmButton;
};

// Replaces the factories (a missing one falls back as described above).
void vykcom_SetButtonFactories(vykcom_ButtonFactories factories);

// The widget of text for place, its touch bound to the place's widget proc; null (logged
// for too few images) when it cannot be made.
fw::ui::Widget* vykcom_CreateButtonWidget(const std::string& text, vyk_ActivePlace* place);

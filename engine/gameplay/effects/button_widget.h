// Button widgets of active places: the text "kind@image;image;..." of the Widget row makes a
// plain button ("BUTTON": normal, pressed, disabled images, at least one) or a confirm
// button ("BUTTONCONFBTN": at least two images, up to four, handed in their order to the
// confirm button factory: the confirm image, then the outer button's normal, pressed and
// disabled images). A touch that ends on the button calls the place's widget proc (event
// 0x50001, the current scene, the place and the widget proc's parameters).
//
// The buttons come from the installed factories (button_factories.h).
#pragma once

#include <string>

#include "engine/gameplay/effects/button_factories.h"

class vyk_ActivePlace;

// The widget of text for place, its touch bound to the place's widget proc; null (logged
// for too few images) when it cannot be made.
fw::ui::Widget* vykcom_CreateButtonWidget(const std::string& text, vyk_ActivePlace* place);

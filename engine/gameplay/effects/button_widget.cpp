// Button widgets made from the Widget row's text and bound to the place's widget proc.
#include "engine/gameplay/effects/button_widget.h"

#include <strings.h>

#include <deque>

#include "engine/core/data/string_utils.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/log.h"
#include "framework/ui/widget.h"

namespace {

// Turns one widget text into a button and ties its touches to a place. The text is cut at "@" into
// kind and image list, and the kind, compared without regard to case, picks the factory to ask. An
// unknown kind, too few images or a factory that makes nothing all end in null, before any
// listener is added.
constexpr int localTexture = 0;

std::string imageAt(const std::deque<std::string>& images, std::size_t index)
{
    return index < images.size() ? images[index] : std::string();
}

} // namespace

fw::ui::Widget* vykcom_CreateButtonWidget(const std::string& text, vyk_ActivePlace* place)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, "@", parts, true);
    if (parts.empty()) return nullptr;
    std::deque<std::string> images;
    if (parts.size() > 1) vykutils_SplitString(parts[1], ";", images, true);
    const char* placeName = place != nullptr ? place->name : "";

    fw::ui::Widget* widget = nullptr;
    if (strcasecmp(parts[0].c_str(), "BUTTON") == 0) {
        if (images.empty()) {
            fw::log("Button %s need at least 1 image: %s", placeName, text.c_str());
            return nullptr;
        }
        widget = vykcom_CreateButton(images[0], imageAt(images, 1), imageAt(images, 2), localTexture);
    } else if (strcasecmp(parts[0].c_str(), "BUTTONCONFBTN") == 0) {
        if (images.size() < 2) {
            fw::log("ButtonConfBtn %s need at least 2 image: %s", placeName, text.c_str());
            return nullptr;
        }
        widget = vykcom_CreateConfirmButton(images[0], images[1], imageAt(images, 2), imageAt(images, 3),
                                            localTexture);
    }
    if (widget == nullptr) return nullptr;
    // The listener keeps the bare place pointer, so the place must live as long as the button can
    // be touched. Handler and scene are looked up at the touch, so a handler set later is the one
    // called.
    widget->addTouchEventListener([place](fw::Ref*, fw::ui::Widget::TouchEventType type) {
        if (type != fw::ui::Widget::TouchEventType::ENDED || place == nullptr) return;
        vyk_PlaceProc& proc = place->widgetProc;
        if (proc.handler == nullptr) return;
        vykcom_CallProcFunction(vykEvent_WidgetProc, proc.handler, vykcom_GetPlaceScene().scene, place,
                                &proc.params, 0, 0, 0, 0, 0, 0);
    });
    return widget;
}

// Button widgets made from the Widget row's text and bound to the place's widget proc.
#include "engine/gameplay/effects/button_widget.h"

#include <strings.h>

#include <deque>
#include <utility>

#include "engine/core/data/string_utils.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/ui/button.h"

namespace {

constexpr int localTexture = 0;

vykcom_ButtonFactories& factories()
{
    static vykcom_ButtonFactories installed;
    return installed;
}

std::string imageAt(const std::deque<std::string>& images, std::size_t index)
{
    return index < images.size() ? images[index] : std::string();
}

fw::ui::Widget* makeButton(const std::deque<std::string>& images)
{
    const std::string normal = imageAt(images, 0);
    const std::string pressed = imageAt(images, 1);
    const std::string disabled = imageAt(images, 2);
    if (factories().button) return factories().button(normal, pressed, disabled, localTexture);
    // A framework button without its normal picture would be an invisible widget: none.
    if (!fw::FileUtils::getInstance()->isFileExist(normal)) return nullptr;
    return fw::ui::Button::create(normal, pressed, disabled, fw::ui::TextureResType::LOCAL);
}

fw::ui::Widget* makeConfirmButton(const std::deque<std::string>& images)
{
    if (!factories().confirmButton) {
        fw::log("ButtonConfBtn: no confirm button factory");
        return nullptr;
    }
    return factories().confirmButton(imageAt(images, 0), imageAt(images, 1), imageAt(images, 2),
                                     imageAt(images, 3), localTexture);
}

} // namespace

void vykcom_SetButtonFactories(vykcom_ButtonFactories installed)
{
    factories() = std::move(installed);
}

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
        widget = makeButton(images);
    } else if (strcasecmp(parts[0].c_str(), "BUTTONCONFBTN") == 0) {
        if (images.size() < 2) {
            fw::log("ButtonConfBtn %s need at least 2 image: %s", placeName, text.c_str());
            return nullptr;
        }
        widget = makeConfirmButton(images);
    }
    if (widget == nullptr) return nullptr;
    widget->addTouchEventListener([place](fw::Ref*, fw::ui::Widget::TouchEventType type) {
        if (type != fw::ui::Widget::TouchEventType::ENDED || place == nullptr) return;
        vyk_PlaceProc& proc = place->widgetProc;
        if (proc.handler == nullptr) return;
        vykcom_CallProcFunction(vykEvent_WidgetProc, proc.handler, vykcom_GetPlaceScene().scene, place,
                                &proc.params, 0, 0, 0, 0, 0, 0);
    });
    return widget;
}

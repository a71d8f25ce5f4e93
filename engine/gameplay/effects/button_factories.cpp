// The installed button factories and the engine's plain ones.
#include "engine/gameplay/effects/button_factories.h"

#include <utility>

#include "engine/gameplay/effects/plain_confirm_button.h"
#include "framework/base/log.h"
#include "framework/ui/button.h"

namespace {

// Keeps one shared pair of button makers and passes each request for a button to the maker
// currently held. The install functions write the pair and the create functions read it, so a
// maker must be installed before the first request that needs it. The pair is a function-local
// static, built on first use, so it exists however early the first call comes.
vykcom_ButtonFactories& installed()
{
    static vykcom_ButtonFactories factories;
    return factories;
}

// A framework button; none when its normal picture cannot be loaded (the framework logs it).
fw::ui::Widget* makePlainButton(const std::string& normal, const std::string& pressed,
                                const std::string& disabled, int textureType)
{
    fw::ui::Button* button =
        fw::ui::Button::create(normal, pressed, disabled, static_cast<fw::ui::TextureResType>(textureType));
    // A normal picture of zero size counts as not loaded, so the button is dropped and callers
    // have one failure value, null, to test.
    if (button == nullptr || button->getNormalTextureSize().equals(fw::Size::ZERO)) return nullptr;
    return button;
}

fw::ui::Widget* makePlainConfirmButton(const std::string& confirm, const std::string& normal,
                                       const std::string& pressed, const std::string& disabled,
                                       int textureType)
{
    return vyk_PlainConfirmButton::create(confirm, normal, pressed, disabled,
                                          static_cast<fw::ui::TextureResType>(textureType));
}

} // namespace

void vykcom_SetButtonFactories(vykcom_ButtonFactories factories)
{
    // An empty function is skipped, so this call can swap a maker but not clear one.
    if (factories.button) installed().button = std::move(factories.button);
    if (factories.confirmButton) installed().confirmButton = std::move(factories.confirmButton);
}

void vykcom_InstallPlainButtonFactories()
{
    // Assigns both members at once, so a call made after the game has set its own makers would
    // replace them.
    installed() = {makePlainButton, makePlainConfirmButton};
}

fw::ui::Widget* vykcom_CreateButton(const std::string& normal, const std::string& pressed,
                                    const std::string& disabled, int textureType)
{
    // Calling an empty std::function throws std::bad_function_call; the test turns that case into
    // a log line and null.
    if (!installed().button) {
        fw::log("No button factory installed: button %s not made", normal.c_str());
        return nullptr;
    }
    return installed().button(normal, pressed, disabled, textureType);
}

fw::ui::Widget* vykcom_CreateConfirmButton(const std::string& confirm, const std::string& normal,
                                           const std::string& pressed, const std::string& disabled,
                                           int textureType)
{
    if (!installed().confirmButton) {
        fw::log("No confirm button factory installed: button %s not made", normal.c_str());
        return nullptr;
    }
    return installed().confirmButton(confirm, normal, pressed, disabled, textureType);
}

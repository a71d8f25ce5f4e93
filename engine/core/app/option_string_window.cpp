// Game window makers behind the option string's window option.
#include "engine/core/app/option_string_window.h"

#include "engine/core/app/option_string_settings.h"
#include "framework/base/log.h"
#include "platform/message_box.h"

namespace {

// Makes the game window through whichever factory the program has installed. Sized windows go
// through createWindowed, full-screen ones call their own maker, and both results then pass
// through withRawInput; the default window skips that last step. A missing maker is logged and
// gives null, which callers must expect.
vykcom_GLViewFactory& factoryStore()
{
    static vykcom_GLViewFactory factory;
    return factory;
}

// Hands the view back unchanged, so that a maker's result can be wrapped in the return statement;
// a null view never reaches the hook.
fw::GLView* withRawInput(fw::GLView* view)
{
    const vykcom_OptionServices& services = vykcom_GetOptionServices();
    if (view && services.hookRawInput) services.hookRawInput(view);
    return view;
}

fw::GLView* createWindowed(const std::string& name, float width, float height)
{
    const vykcom_GLViewFactory& factory = factoryStore();
    if (!factory.createWithRect) {
        fw::log("No game window maker installed, window %s not created", name.c_str());
        return nullptr;
    }
    // Every game window can be resized; its size callback keeps the screen metrics up to date.
    return factory.createWithRect(name, fw::Rect(0.0f, 0.0f, width, height), 1.0f, true);
}

} // namespace

void vykcom_SetGLViewFactory(vykcom_GLViewFactory factory)
{
    factoryStore() = std::move(factory);
}

fw::GLView* vykcom_CreateFullScreenGLView(const std::string& name)
{
    const vykcom_GLViewFactory& factory = factoryStore();
    if (!factory.createWithFullScreen) {
        fw::log("No game window maker installed, window %s not created", name.c_str());
        return nullptr;
    }
    return withRawInput(factory.createWithFullScreen(name));
}

fw::GLView* vykcom_CreateGLView(const std::string& name, int width, int height, bool fullScreen,
                                bool /*adjustEdit*/)
{
    if (fullScreen) {
        // The warning needs both sizes, so a request with either of them 0 goes full screen
        // without a message.
        if (width != 0 && height != 0)
            platform::showMessageBox(
                "Can't change video resolution in fullscreen mode. Using current resolution.", "Warning");
        return vykcom_CreateFullScreenGLView(name);
    }
    // Each side falls back on its own: 0 x 600 gives a 1024 x 600 window.
    const float frameWidth = width == 0 ? 1024.0f : static_cast<float>(width);
    const float frameHeight = height == 0 ? 768.0f : static_cast<float>(height);
    return withRawInput(createWindowed(name, frameWidth, frameHeight));
}

fw::GLView* vykcom_CreateDefaultGLView(const std::string& name)
{
    return createWindowed(name, vykcom_DefaultViewWidth, vykcom_DefaultViewHeight);
}

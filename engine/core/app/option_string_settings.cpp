// Engine settings written by the option string and the services behind them.
#include "engine/core/app/option_string_settings.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"
#include "framework/scene/scene.h"
#include "platform/message_box.h"
#include "platform/swap_interval.h"

namespace {

// Keeps the engine settings and the installed service callbacks in two function-local statics,
// built on first use, which the public functions read and write. Functions that both store a value
// and call a service store first, so a callback that reads the settings sees the new value. Frame
// rate, vertical sync and physics debug drawing go straight to the director, the platform and the
// running scene.
vykcom_EngineSettings& settingsStore()
{
    static vykcom_EngineSettings settings;
    return settings;
}

vykcom_OptionServices& servicesStore()
{
    static vykcom_OptionServices services;
    return services;
}

// Seconds per frame: 30 gives about 0.0333. Zero and negative rates give 0, which also keeps the
// division away from zero.
float frameIntervalFor(int fps)
{
    return static_cast<float>(fps) > 1e-5f ? 1.0f / static_cast<float>(fps) : 0.0f;
}

} // namespace

vykcom_EngineSettings& vykcom_Settings()
{
    return settingsStore();
}

void vykcom_SetOptionServices(vykcom_OptionServices services)
{
    servicesStore() = std::move(services);
}

const vykcom_OptionServices& vykcom_GetOptionServices()
{
    return servicesStore();
}

// Does not set the director's frame interval or the swap interval; vykcom_ApplyFrameRate brings
// the frame interval back in line with the start value.
void vykcom_ResetOptionSettings()
{
    settingsStore() = vykcom_EngineSettings();
    servicesStore() = vykcom_OptionServices();
    // Pop-ups follow the message flags, which start with them on.
    platform::setMessageBoxesEnabled(true);
}

bool vykcom_SetVSync(bool on)
{
    if (platform::setSwapInterval(on ? 1 : 0)) return true;
    fw::log("Error set/unset vsync");
    return false;
}

void vykcom_SetMaxFps(int fps)
{
    fw::Director::getInstance()->setAnimationInterval(frameIntervalFor(fps));
    settingsStore().maxFps = fps;
    fw::log("MaxFPS=%d", fps);
}

void vykcom_ApplyFrameRate()
{
    fw::Director::getInstance()->setAnimationInterval(frameIntervalFor(settingsStore().maxFps));
}

void vykcom_SetLocalPlayers(int count, int firstOffset)
{
    settingsStore().localPlayers = count;
    settingsStore().firstPlayerOffset = firstOffset;
    if (servicesStore().rebuildKeySockets) servicesStore().rebuildKeySockets();
    fw::log("Local players:%d first player offset:%d", count, firstOffset);
}

void vykcom_SetInputDeviceKinds(uint32_t setting, uint32_t kindMask)
{
    settingsStore().inputDeviceSetting = setting;
    settingsStore().inputDeviceKinds = kindMask;
    if (servicesStore().enumRawInputDevices) servicesStore().enumRawInputDevices();
}

bool vykcom_SetPhysicsDebugDraw(bool on)
{
    // A borrowed pointer: the layer must still be alive at this call.
    fw::Node* layer = settingsStore().debugDrawLayer;
    if (!layer) return false;
    // Visibility changes even when the function then answers false for want of a scene or physics
    // world.
    layer->setVisible(on);
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    fw::PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    if (!world) return false;
    // The condition groups as (on && speed above 1e-5), so stopped physics gets no debug drawing
    // even when on is true.
    const int wanted =
        on && world->getSpeed() > 1e-5f ? fw::PhysicsWorld::DEBUGDRAW_ALL : fw::PhysicsWorld::DEBUGDRAW_NONE;
    if (world->getDebugDrawMask() != wanted) world->setDebugDrawMask(wanted);
    return true;
}

void vykcom_LogPlayersInfo()
{
    if (servicesStore().logPlayersInfo) servicesStore().logPlayersInfo();
}

void vykcom_LogResourcePaths()
{
    const std::vector<std::string>& paths = fw::FileUtils::getInstance()->getSearchPaths();
    fw::log("---Resource paths (%d records)---", static_cast<int>(paths.size()));
    for (std::size_t index = 0; index < paths.size(); ++index)
        fw::log("%d)%s", static_cast<int>(index), paths[index].c_str());
    fw::log("------");
}

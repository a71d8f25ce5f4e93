// The engine settings that the option string writes, the services behind them (vertical
// sync, frame rate, local players, input device kinds, physics debug drawing, resource-path
// listing), and the seam through which the option string reaches the parts of the engine it
// does not own: the application, scene loading, the running scene, raw input, key
// sockets, the character registry and the diagnostic console. A service that is not
// installed is skipped, and the option that needs it only keeps its setting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {
class GLView;
class Node;
} // namespace fw

// Bits of the message flags.
constexpr uint32_t vykcom_MessagePopup = 1u << 0;      // pop-up messages
constexpr uint32_t vykcom_MessageExtLog = 1u << 1;     // extended log
constexpr uint32_t vykcom_MessageExtWarning = 1u << 2; // extended warning log

struct vykcom_EngineSettings
{
    bool rawInputEnabled = true;
    uint32_t messageFlags = vykcom_MessagePopup;
    bool debug = false;
    bool information = false;
    bool physicsPausedByCommand = false;
    int32_t maxFps = 60;
    // The physics debug-draw layer taken from the running scene by @DEBUGBH; not retained.
    fw::Node* debugDrawLayer = nullptr;
    int32_t localPlayers = 1;
    int32_t firstPlayerOffset = 0;
    // The two raw-input settings: the setting word and the mask of device kinds to list
    // (2 keyboard, 4 mouse, 16 other devices).
    uint32_t inputDeviceSetting = 0;
    uint32_t inputDeviceKinds = 0;
};

// The process-wide settings.
vykcom_EngineSettings& vykcom_Settings();

// What the options need of other parts of the engine; each is installed by its owner.
struct vykcom_OptionServices
{
    // @EXIT: the application's exit request (with false).
    std::function<void(bool)> requestExit;
    // @L, @SCENE=, @R: loads a scene by name and type.
    std::function<void(const std::string& name, const std::string& type)> loadScene;
    // The running scene's file name and type, for the reload after a language change; false
    // when no scene file is known.
    std::function<bool(std::string& name, std::string& type)> runningSceneFile;
    // @PHYSIC:PAUSE: stops the running scene's physics (speed 0, no restore).
    std::function<void()> pauseScenePhysics;
    // @DEBUGBH: the running scene's debug-draw layer (may be null).
    std::function<fw::Node*()> sceneDebugDrawLayer;
    // @DEBUG: opens the diagnostic console window.
    std::function<void()> openDebugConsole;
    // Hooks raw input into a newly made game window.
    std::function<void(fw::GLView*)> hookRawInput;
    // Reassigns input devices to characters after the number of local players changed.
    std::function<void()> rebuildKeySockets;
    // Lists the raw-input devices again.
    std::function<void()> enumRawInputDevices;
    // @INFODEVICES: one log line per listed device.
    std::function<void()> logInputDevices;
    // One log line per device binding of the key sockets.
    std::function<void()> logPlayersInfo;
    // @INFOGG: the name of the character node at an index (-1 the current character); false
    // when there is no character there.
    std::function<bool(int index, std::string& nodeName)> characterNameAt;
};

void vykcom_SetOptionServices(vykcom_OptionServices services);
const vykcom_OptionServices& vykcom_GetOptionServices();

// Settings back to their start values (message boxes on again) and no services (tests call
// it between cases).
void vykcom_ResetOptionSettings();

// Turns vertical sync on or off on the game window's GL context (the swap interval); logs
// "Error set/unset vsync" and answers false when there is no context or the driver refuses.
bool vykcom_SetVSync(bool on);
// Stores fps as the maximum frame rate and sets the director's frame interval to 1/fps (0
// when fps is not above 1e-5); logs "MaxFPS=%d".
void vykcom_SetMaxFps(int fps);
// Sets the director's frame interval from the stored maximum frame rate.
void vykcom_ApplyFrameRate();
// Stores the number of local players and the first player's offset, then rebuilds the key
// sockets.
void vykcom_SetLocalPlayers(int count, int firstOffset);
// Stores the two raw-input settings and lists the devices again.
void vykcom_SetInputDeviceKinds(uint32_t setting, uint32_t kindMask);
// Shows the debug-draw layer and sets the running scene's physics debug drawing (all when on
// and the physics runs, else none). False without a layer, scene or physics world.
bool vykcom_SetPhysicsDebugDraw(bool on);
// One log line per device binding of the key sockets.
void vykcom_LogPlayersInfo();
// Logs the file utilities' search paths, numbered from 0.
void vykcom_LogResourcePaths();

// Key sockets: the engine's one binding layer for keys and pads.
//
// The game registers handlers for engine key codes (the framework's keyboard key code with
// 0x2000000 set, or its controller key code with 0x8000000 set). Every key and pad event of any
// device reaches vykcom_ConkeyInput, which keeps one socket per device and key per handler,
// asks the handler's decider whether the socket is active, and calls the handler when the
// socket becomes active (0, 1) or inactive (0, 0) and, for ticking handlers, on every tick of
// the input layer while it stays active (interval, 1); the ticking bit of the socket tells a
// tick call from an activation. A device joins the player bindings at its first press (of any
// key or pad control, taken by a handler or not), and a binding table assigns each joined
// device to one of the scene's player characters in the order the devices joined, so several
// local players can use the same keys on different keyboards and pads. A device keeps its
// character across every rebuild while that character lives, and takes the character of the
// same name after a load; devices left over when every character is taken steer the current
// character.
//
// Sockets reach the characters only through vyk_ConkeyCharacters, which the gameplay half
// installs; without it no device is bound to a character.
//
// Depends on raw input's device table (raw_input_devices.h) and the scene's render clock.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

class vyk_Character;
struct vyk_ConkeySocketHandler;

// Bits of the engine key code that tell its source.
constexpr uint32_t vykConkey_KeyboardBit = 0x2000000;
constexpr uint32_t vykConkey_PadBit = 0x8000000;

// Socket flag bits.
constexpr uint64_t vykConkey_Active = 4;
constexpr uint64_t vykConkey_Ticking = 2;

// A timer at or above this never counts down.
constexpr float vykConkey_TimerNever = 9999.0f;

// Device key: device number in the low 32 bits, device kind in the high 32 bits.
using vyk_DeviceKey = uint64_t;
inline vyk_DeviceKey vykcom_MakeDeviceKey(uint32_t number, uint32_t kind)
{
    return (static_cast<uint64_t>(kind) << 32) | number;
}

// Called with (0, 1) on activation, (0, 0) on release and (interval, 1) on each tick while
// active; answers true when it consumed the event.
using vyk_ConkeyCallback = bool (*)(float interval, int state, vyk_ConkeySocketHandler* socket);
// Answers 1 (active), 0 (inactive) or anything else (no change).
using vyk_ConkeyDecider = std::function<int(bool pressed, float value, vyk_ConkeySocketHandler* socket)>;

struct vyk_ConkeyHandler
{
    uint32_t code = 0;
    vyk_ConkeyCallback callback = nullptr;
    vyk_ConkeyDecider decider;
    float ticking = 0.0f;     // 0.0 or 1.0: an activated socket also ticks
    float minInterval = 0.0f; // seconds after a release before an activation is reported again
    uint32_t codeModifier = 0;
};

// The release time of a socket never released (or reset): no press is held back by it, even
// in the render clock's first moments.
constexpr double vykConkey_NeverReleased = -std::numeric_limits<double>::infinity();

struct vyk_ConkeySocketHandler
{
    uint64_t flags = 0;
    vyk_ConkeyHandler* handler = nullptr;
    float value = 1.0f;
    float timer = 10000.0f;
    vyk_DeviceKey device = 0;
    uint32_t code = 0;
    double lastRelease = vykConkey_NeverReleased;
};

struct vyk_ConkeyBinding
{
    bool present = false;
    bool enabled = true;
    vyk_DeviceKey device = 0;
    std::string name;
    vyk_Character* character = nullptr;
    std::string characterName;
};

// What the key sockets need of the characters; the gameplay half installs it.
class vyk_ConkeyCharacters
{
public:
    virtual ~vyk_ConkeyCharacters() = default;
    // -1: the current character; 0, 1, ...: the player characters in the registry's order.
    virtual vyk_Character* GetCharacterAt(int n) = 0;
    virtual std::string GetName(vyk_Character* character) = 0;
    virtual bool IsActive(vyk_Character* character) = 0;
    virtual void SetActive(vyk_Character* character, bool active) = 0;
};

// Installs the character source (null removes it). The sockets do not own it.
void vykcom_SetConkeyCharacters(vyk_ConkeyCharacters* characters);

// Registers a handler under code; an empty decider means pressed gives 1, released 0.
vyk_ConkeyHandler* vykcom_ConkeyRegisterHandler(uint32_t code, vyk_ConkeyCallback callback, uint8_t ticking,
                                                float minInterval, vyk_ConkeyDecider decider);
// Registers a handler with the analog decider: scaled = value x scale; the socket's timer
// becomes 9999 when scaled > high, else pulse; active when scaled > threshold.
vyk_ConkeyHandler* vykcom_ConkeyRegisterHandlerLambda(uint32_t code, vyk_ConkeyCallback callback, float scale,
                                                      float threshold, uint8_t ticking, float high, float pulse,
                                                      uint32_t codeModifier);

// Dispatches one event; true when a handler consumed it.
bool vykcom_ConkeyInput(vyk_DeviceKey device, uint32_t code, bool pressed, float value);
// Advances the ticking sockets by interval seconds.
void vykcom_ConkeyUpdate(float interval);
// Reassigns the joined devices to the player characters.
void vykcom_ConkeyRebuild();
// The character that the device steers (see the binding table); activates it when inactive.
vyk_Character* vykcom_GetCharacterForKey(vyk_DeviceKey device);
// Lets the next activation of every socket of callback be reported at once.
void vykcom_ConkeyResetValue(vyk_ConkeyCallback callback);
// Clears the active bit of every socket (the ticking bit stays).
void vykcom_ConkeyClearPressed();
// Releases every handler and the sockets they made.
void vykcom_ConkeyClearHandlers();
// At launch: the raw device table emptied and listed, the raw keyboard switch applied, listed
// again, and the bindings emptied.
void vykcom_ConkeyReset();
void vykcom_ConkeyResetDevices();
// Lists the raw devices once more.
void vykcom_ConkeyRescan();
// Drops a character from every binding (called when a character leaves the registry).
void vykcom_ConkeyForgetCharacter(vyk_Character* character);

// The name of a bound character, through the installed character source ("" without one).
std::string vykcom_GetConkeyCharacterName(vyk_Character* character);

// Read access for diagnostics and tests.
const std::map<vyk_DeviceKey, vyk_ConkeyBinding>& vykcom_GetConkeyBindings();
// Every registered handler, in registration order.
const std::vector<vyk_ConkeyHandler*>& vykcom_GetConkeyHandlers();
vyk_ConkeySocketHandler* vykcom_FindConkeySocket(vyk_DeviceKey device, uint32_t code);

// The clock the sockets read (the render clock unless replaced; a test installs its own).
using vyk_ConkeyClock = double (*)();
void vykcom_SetConkeyClock(vyk_ConkeyClock clock);

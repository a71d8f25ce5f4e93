// Key sockets: handler table, socket table, dispatch, ticks and the device-to-character
// bindings.
#include "engine/core/input/key_sockets.h"

#include "engine/core/input/raw_input_devices.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/log.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using SocketKey = std::pair<vyk_DeviceKey, uint32_t>;

struct ConkeyTables
{
    // Handlers in insertion order under each code.
    std::multimap<uint32_t, std::unique_ptr<vyk_ConkeyHandler>> handlers;
    std::vector<vyk_ConkeyHandler*> registrationOrder;
    // Sockets ordered by device kind, device number, then code (the device key's order).
    std::map<SocketKey, std::unique_ptr<vyk_ConkeySocketHandler>> sockets;
    std::multimap<vyk_ConkeyCallback, vyk_ConkeySocketHandler*> socketsByCallback;
    std::map<vyk_DeviceKey, vyk_ConkeyBinding> bindings;
    // Devices that joined but that the raw device table never lists: game pads and, without
    // raw keyboard input, the framework keyboard.
    std::set<vyk_DeviceKey> joinedBeyondRawTable;
    vyk_ConkeyCharacters* characters = nullptr;
    vyk_ConkeyClock clock = &vykcom_GetRenderClock;
};

ConkeyTables& tables()
{
    static ConkeyTables instance;
    return instance;
}

int defaultDecider(bool pressed, float, vyk_ConkeySocketHandler*) { return pressed ? 1 : 0; }

vyk_ConkeySocketHandler* socketFor(vyk_DeviceKey device, uint32_t code, vyk_ConkeyHandler* handler)
{
    ConkeyTables& t = tables();
    std::unique_ptr<vyk_ConkeySocketHandler>& slot = t.sockets[{device, code}];
    if (!slot) {
        slot = std::make_unique<vyk_ConkeySocketHandler>();
        slot->device = device;
        slot->code = code;
        slot->handler = handler;
        t.socketsByCallback.emplace(handler->callback, slot.get());
    }
    return slot.get();
}

// Whether a press is reported, given the socket's last release. The render clock moves once a
// frame, so a release and the next press that arrive within one frame read the same time:
// a handler without a minimum interval reports every press, or a quick second tap on a slow
// frame would be lost.
bool reportsPressAfterRelease(const vyk_ConkeyHandler& handler, const vyk_ConkeySocketHandler& socket, double now)
{
    return handler.minInterval <= 0.0f || now - socket.lastRelease > handler.minInterval;
}

bool hasJoined(vyk_DeviceKey device)
{
    return vykcom_IsRawDeviceUsed(device) || tables().joinedBeyondRawTable.count(device) > 0;
}

// A device joins the player bindings at its first press, whether a handler takes it or not, so
// the order in which the players first use their devices decides who steers which character,
// and a later key that no handler takes changes nothing.
void joinDevice(vyk_DeviceKey device)
{
    if (hasJoined(device)) return;
    if (!vykcom_MarkRawDeviceUsed(device)) {
        vykcom_EnumRawInputDevices();
        if (!vykcom_MarkRawDeviceUsed(device)) tables().joinedBeyondRawTable.insert(device);
    }
    vykcom_ConkeyRebuild();
}

const char* kindNameOf(vyk_DeviceKey device)
{
    switch (static_cast<uint32_t>(device >> 32)) {
    case vykDeviceKind_Keyboard: return "Keyboard";
    case vykDeviceKind_Pad: return "Pad";
    default: return "Unknown";
    }
}

// Marks the binding of a joined device present, or makes one.
void bindJoinedDevice(vyk_DeviceKey device, const std::string& kindName)
{
    std::map<vyk_DeviceKey, vyk_ConkeyBinding>& bindings = tables().bindings;
    auto found = bindings.find(device);
    if (found == bindings.end()) {
        vyk_ConkeyBinding binding;
        binding.present = true;
        binding.device = device;
        binding.name = kindName;
        bindings.emplace(device, binding);
    } else if (found->second.enabled) {
        found->second.present = true;
        found->second.name = kindName;
    }
}

// The characters the bindings share out: with one local player the current character once for
// every binding, else the first player characters in registry order.
std::vector<vyk_Character*> candidateCharacters()
{
    ConkeyTables& t = tables();
    std::vector<vyk_Character*> candidates;
    const int players = vykcom_GetPlayerCount();
    if (players <= 1) {
        if (vyk_Character* current = t.characters->GetCharacterAt(-1))
            candidates.assign(t.bindings.size(), current);
    } else {
        for (int i = 0; i < players; ++i)
            if (vyk_Character* character = t.characters->GetCharacterAt(i)) candidates.push_back(character);
    }
    return candidates;
}

// Takes the first candidate for which match answers true out of the list; null when none does.
template <typename Match> vyk_Character* takeCandidate(std::vector<vyk_Character*>& candidates, Match match)
{
    auto found = std::find_if(candidates.begin(), candidates.end(), match);
    if (found == candidates.end()) return nullptr;
    vyk_Character* taken = *found;
    candidates.erase(found);
    return taken;
}

} // namespace

void vykcom_SetConkeyCharacters(vyk_ConkeyCharacters* characters) { tables().characters = characters; }

void vykcom_SetConkeyClock(vyk_ConkeyClock clock) { tables().clock = clock ? clock : &vykcom_GetRenderClock; }

vyk_ConkeyHandler* vykcom_ConkeyRegisterHandler(uint32_t code, vyk_ConkeyCallback callback, uint8_t ticking,
                                                float minInterval, vyk_ConkeyDecider decider)
{
    auto handler = std::make_unique<vyk_ConkeyHandler>();
    handler->code = code;
    handler->callback = callback;
    handler->decider = decider ? std::move(decider) : vyk_ConkeyDecider(defaultDecider);
    handler->ticking = ticking ? 1.0f : 0.0f;
    handler->minInterval = minInterval;
    vyk_ConkeyHandler* raw = handler.get();
    tables().handlers.emplace(code, std::move(handler));
    tables().registrationOrder.push_back(raw);
    return raw;
}

vyk_ConkeyHandler* vykcom_ConkeyRegisterHandlerLambda(uint32_t code, vyk_ConkeyCallback callback, float scale,
                                                      float threshold, uint8_t ticking, float high, float pulse,
                                                      uint32_t codeModifier)
{
    auto analog = [scale, threshold, high, pulse](bool, float value, vyk_ConkeySocketHandler* socket) {
        const float scaled = value * scale;
        socket->timer = scaled > high ? vykConkey_TimerNever : pulse;
        return scaled > threshold ? 1 : 0;
    };
    vyk_ConkeyHandler* handler = vykcom_ConkeyRegisterHandler(code, callback, ticking, 0.0f, analog);
    handler->codeModifier = codeModifier;
    return handler;
}

bool vykcom_ConkeyInput(vyk_DeviceKey device, uint32_t code, bool pressed, float value)
{
    ConkeyTables& t = tables();
    bool result = false;
    if (pressed) joinDevice(device);
    // Handlers registered by a callback join the range after it; the range in hand is fixed.
    auto range = t.handlers.equal_range(code);
    std::vector<vyk_ConkeyHandler*> handlers;
    for (auto it = range.first; it != range.second; ++it) handlers.push_back(it->second.get());
    for (vyk_ConkeyHandler* handler : handlers) {
        vyk_ConkeySocketHandler* socket = socketFor(device, code | handler->codeModifier, handler);
        socket->value = value;
        const int decision = handler->decider(pressed, value, socket);
        if (decision == 1) {
            joinDevice(device);
            if (!(socket->flags & vykConkey_Active) && reportsPressAfterRelease(*handler, *socket, t.clock()))
                result = handler->callback && handler->callback(0.0f, 1, socket);
            socket->flags |= vykConkey_Active;
            if (handler->ticking != 0.0f) socket->flags |= vykConkey_Ticking;
        } else if (decision == 0) {
            if (socket->flags & vykConkey_Active) {
                socket->lastRelease = t.clock();
                result = handler->callback && handler->callback(0.0f, 0, socket);
            }
            socket->flags &= ~(vykConkey_Active | vykConkey_Ticking);
        }
    }
    return result;
}

void vykcom_ConkeyUpdate(float interval)
{
    ConkeyTables& t = tables();
    std::vector<vyk_ConkeySocketHandler*> ticking;
    for (auto& entry : t.sockets)
        if (entry.second->flags & vykConkey_Ticking) ticking.push_back(entry.second.get());
    for (vyk_ConkeySocketHandler* socket : ticking) {
        vyk_ConkeyCallback callback = socket->handler->callback;
        if (socket->timer < vykConkey_TimerNever) socket->timer -= interval;
        if (socket->timer < 0.0f) {
            if (callback) callback(0.0f, 0, socket);
            socket->flags &= ~(vykConkey_Active | vykConkey_Ticking);
        }
        if (callback) callback(interval, 1, socket);
    }
}

void vykcom_ConkeyRebuild()
{
    ConkeyTables& t = tables();
    for (auto& entry : t.bindings) entry.second.present = false;
    for (const auto& entry : vykcom_GetRawInputDevices())
        if (entry.second.used) bindJoinedDevice(entry.first, entry.second.kindName);
    for (vyk_DeviceKey device : t.joinedBeyondRawTable) bindJoinedDevice(device, kindNameOf(device));
    if (!t.characters) return;

    std::vector<vyk_ConkeyBinding*> sharing;
    for (auto& entry : t.bindings)
        if (entry.second.present && entry.second.enabled) sharing.push_back(&entry.second);
    std::vector<vyk_Character*> candidates = candidateCharacters();
    const auto named = [&](const std::string& name) {
        return [&t, &name](vyk_Character* candidate) { return t.characters->GetName(candidate) == name; };
    };

    // A device keeps the character it steers while that is still a player character of the
    // same name (an address alone may have been reused by a new character).
    for (vyk_ConkeyBinding* binding : sharing) {
        vyk_Character* steered = binding->character;
        binding->character = takeCandidate(candidates, [&](vyk_Character* candidate) {
            return candidate == steered && named(binding->characterName)(candidate);
        });
    }
    // After a load, a device takes the new character of the name it steered.
    for (vyk_ConkeyBinding* binding : sharing)
        if (!binding->character && !binding->characterName.empty())
            binding->character = takeCandidate(candidates, named(binding->characterName));
    // The others take the free characters in registry order, so the first device steers the
    // first player character.
    for (vyk_ConkeyBinding* binding : sharing) {
        if (binding->character || candidates.empty()) continue;
        binding->character = candidates.front();
        candidates.erase(candidates.begin());
        binding->characterName = t.characters->GetName(binding->character);
    }
    // Devices left over when every character is taken steer the current one beside its device;
    // their character's name stays for a level with room for them.
    vyk_Character* current = t.characters->GetCharacterAt(-1);
    for (vyk_ConkeyBinding* binding : sharing)
        if (!binding->character) binding->character = current;
}

vyk_Character* vykcom_GetCharacterForKey(vyk_DeviceKey device)
{
    ConkeyTables& t = tables();
    if (!t.characters) return nullptr;
    if (t.bindings.empty()) return t.characters->GetCharacterAt(-1);
    auto found = t.bindings.find(device);
    if (found == t.bindings.end() || !found->second.character) return nullptr;
    vyk_Character* character = found->second.character;
    if (!t.characters->IsActive(character)) t.characters->SetActive(character, true);
    return character;
}

void vykcom_ConkeyResetValue(vyk_ConkeyCallback callback)
{
    auto range = tables().socketsByCallback.equal_range(callback);
    for (auto it = range.first; it != range.second; ++it) it->second->lastRelease = vykConkey_NeverReleased;
}

void vykcom_ConkeyClearPressed()
{
    // Focus loss: nothing stays pressed, and nothing keeps repeating either, so a key held
    // while the focus went cannot call its handler from the tick afterwards.
    for (auto& entry : tables().sockets) entry.second->flags &= ~(vykConkey_Active | vykConkey_Ticking);
}

void vykcom_ConkeyClearHandlers()
{
    ConkeyTables& t = tables();
    t.socketsByCallback.clear();
    t.sockets.clear();
    t.registrationOrder.clear();
    t.handlers.clear();
}

void vykcom_ConkeyResetDevices()
{
    vykcom_ClearRawInputDevices();
    vykcom_EnumRawInputDevices();
    vykcom_SetRawKeyboard(vykcom_GetRawKeyboardStartValue(), false);
}

void vykcom_ConkeyReset()
{
    vykcom_ConkeyResetDevices();
    vykcom_EnumRawInputDevices();
    tables().bindings.clear();
    tables().joinedBeyondRawTable.clear();
}

void vykcom_ConkeyRescan() { vykcom_EnumRawInputDevices(); }

void vykcom_ConkeyForgetCharacter(vyk_Character* character)
{
    if (!character) return;
    for (auto& entry : tables().bindings)
        if (entry.second.character == character) entry.second.character = nullptr;
}

std::string vykcom_GetConkeyCharacterName(vyk_Character* character)
{
    return character && tables().characters ? tables().characters->GetName(character) : std::string();
}

const std::map<vyk_DeviceKey, vyk_ConkeyBinding>& vykcom_GetConkeyBindings() { return tables().bindings; }

const std::vector<vyk_ConkeyHandler*>& vykcom_GetConkeyHandlers() { return tables().registrationOrder; }

vyk_ConkeySocketHandler* vykcom_FindConkeySocket(vyk_DeviceKey device, uint32_t code)
{
    auto found = tables().sockets.find({device, code});
    return found == tables().sockets.end() ? nullptr : found->second.get();
}

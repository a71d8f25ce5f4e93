// Drives raw input and the key sockets with arbitrary sequences: device lists, raw key
// records, framework and pad events, ticks, focus changes, clock steps and rebuilds, against a
// few registered handlers (digital, ticking, analog with a code modifier) and fake characters.
// Besides not crashing, a socket must never be active once its handler reported its release
// and no later activation followed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "platform/raw_input.h"

namespace {

// Uses abort rather than assert, so a broken promise still ends the run in builds that define
// NDEBUG.
void check(bool promise)
{
    if (!promise) std::abort();
}

// Handed to the sockets through fuzzClock and set back to 1.0 for each input, so time depends on
// the input's bytes and not on the real clock.
double g_clock = 1.0;
double fuzzClock() { return g_clock; }

// The last state each socket reported through its handler: 1 active, 0 released.
std::map<vyk_ConkeySocketHandler*, int> g_reported;

bool trackingCallback(float interval, int state, vyk_ConkeySocketHandler* socket)
{
    // Only calls with a zero interval update the record; a call with any other interval leaves the
    // last reported state as it was.
    if (interval == 0.0f) g_reported[socket] = state;
    return (socket->code & 1) != 0;
}

struct FakeCharacter
{
    std::string name;
    bool active = false;
};

// Owns the characters and hands them out as opaque vyk_Character pointers, which this harness only
// compares or casts back. Because the list holds unique_ptrs, its growth or an erase doesn't move
// the remaining characters, so their pointers stay valid.
class FuzzCharacters : public vyk_ConkeyCharacters
{
public:
    std::vector<std::unique_ptr<FakeCharacter>> list;
    vyk_Character* GetCharacterAt(int n) override
    {
        // With two characters, -1 and 0 both give the first one, while 2 or -2 gives null.
        if (n == -1) n = 0;
        return n >= 0 && n < static_cast<int>(list.size()) ? reinterpret_cast<vyk_Character*>(list[n].get())
                                                            : nullptr;
    }
    std::string GetName(vyk_Character* c) override { return reinterpret_cast<FakeCharacter*>(c)->name; }
    bool IsActive(vyk_Character* c) override { return reinterpret_cast<FakeCharacter*>(c)->active; }
    void SetActive(vyk_Character* c, bool on) override { reinterpret_cast<FakeCharacter*>(c)->active = on; }
};

const uint32_t kCodes[] = {124 | vykConkey_KeyboardBit, 26 | vykConkey_KeyboardBit, 1004 | vykConkey_PadBit,
                           1000 | vykConkey_PadBit};

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool done() const { return _at >= _size; }
    // Reads past the end give 0, so a step cut short still runs: a 4-byte input makes two steps,
    // the second with a and b both zero.
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto backend = std::make_unique<platform::ScriptedRawInput>();
    // Kept because ownership moves to the platform on the next line, while the loop still has to
    // script devices and keys.
    platform::ScriptedRawInput* raw = backend.get();
    platform::setRawInputBackend(std::move(backend));
    // Settings, sockets and raw input are global and outlive one call, so they are reset here to
    // keep one input from affecting the next.
    vykcom_ResetOptionSettings();
    vykcom_ResetRawInput();
    vykcom_ConkeyClearHandlers();
    vykcom_SetConkeyClock(fuzzClock);
    FuzzCharacters characters;
    vykcom_SetConkeyCharacters(&characters);
    g_reported.clear();
    g_clock = 1.0;
    platform::setRawKeyHandler(vykcom_HandleRawKeyRecord);

    vykcom_ConkeyRegisterHandler(kCodes[0], trackingCallback, 0, 0.2f, nullptr);
    vykcom_ConkeyRegisterHandler(kCodes[1], trackingCallback, 1, 0.0f, nullptr);
    vykcom_ConkeyRegisterHandler(kCodes[2], trackingCallback, 1, 0.0f, nullptr);
    // This handler and the next share one code and differ in the sign of their factor and in the
    // last argument.
    vykcom_ConkeyRegisterHandlerLambda(kCodes[3], trackingCallback, 1.0f, 0.02f, 1, 0.3f, 0.11f, 0);
    vykcom_ConkeyRegisterHandlerLambda(kCodes[3], trackingCallback, -1.0f, 0.02f, 1, 0.3f, 0.11f, 0x800000);
    vykcom_ConkeyReset();

    Reader in(data, size);
    while (!in.done()) {
        const uint8_t op = in.byte();
        const uint8_t a = in.byte();
        const uint8_t b = in.byte();
        switch (op % 10) {
        case 0: // the device list changes
            raw->devices.push_back({a, static_cast<platform::RawDeviceType>(b % 3), std::string(b % 8, 'p')});
            // The push comes first, so the erase never meets an empty list. An odd a swaps the
            // oldest entry for the new one; an even a grows the list up to 60.
            if (raw->devices.size() > 60 || (a & 1)) raw->devices.erase(raw->devices.begin());
            break;
        case 1: vykcom_Settings().inputDeviceKinds = a; break;
        case 2: vykcom_EnumRawInputDevices(); break;
        // One byte fills two fields: a = 163 gives 3 from its low bits and 5 from its top three.
        // The record waits in the queue until a pump step.
        case 3: raw->pendingKeys.push_back({static_cast<uint32_t>(a % 8), b, static_cast<uint16_t>(a >> 5)}); break;
        case 4: platform::pumpRawInput(); break;
        case 5:
            // A real clock has moved on, however little, between two events.
            g_clock += 1e-6;
            // Device kind and code both come from b but needn't agree: b = 1 sends a keyboard code
            // from a pad, b = 2 a pad code from a keyboard. The value runs from -1.28 to 1.27.
            vykcom_ConkeyInput(vykcom_MakeDeviceKey(a % 6, b & 1 ? vykDeviceKind_Pad : vykDeviceKind_Keyboard),
                               kCodes[b % 4], (a & 0x80) != 0, (static_cast<int>(b) - 128) / 100.0f);
            break;
        case 6: vykcom_ConkeyUpdate(a / 100.0f); break;
        case 7:
            platform::setRawInputWindowFocused(a & 1);
            vykcom_ConkeyClearPressed();
            // Clearing counts as a release of every recorded socket, so the check after the switch
            // expects them inactive even if no handler reported it.
            for (auto& entry : g_reported) entry.second = 0;
            break;
        case 8:
            if (a & 1) {
                // Names run only from "0" to "3", so several characters can share one.
                characters.list.push_back(std::make_unique<FakeCharacter>(FakeCharacter{std::to_string(b % 4)}));
            } else if (!characters.list.empty()) {
                // Must precede the erase, which frees the character; a binding still holding its
                // pointer would fail the check below.
                vykcom_ConkeyForgetCharacter(characters.GetCharacterAt(0));
                characters.list.erase(characters.list.begin());
            }
            vykcom_Settings().localPlayers = 1 + b % 3;
            vykcom_ConkeyRebuild();
            break;
        case 9: g_clock += a / 50.0; break;
        }
        for (const auto& entry : g_reported)
            if (entry.second == 0 && vykcom_FindConkeySocket(entry.first->device, entry.first->code) == entry.first)
                check(!(entry.first->flags & vykConkey_Active) || entry.first->handler->minInterval > 0.0f);
        for (const auto& binding : vykcom_GetConkeyBindings()) {
            vyk_Character* bound = binding.second.character;
            // A binding without a character passes; any other must point to a character still in
            // the list. Only addresses are compared, so a stale pointer is detected without being
            // read.
            bool alive = bound == nullptr;
            for (const auto& c : characters.list) alive = alive || reinterpret_cast<vyk_Character*>(c.get()) == bound;
            check(alive);
        }
    }

    // The characters end with this input: like the registry on a removal, the sockets are told.
    for (const auto& c : characters.list)
        vykcom_ConkeyForgetCharacter(reinterpret_cast<vyk_Character*>(c.get()));
    // The characters object is local to this call, so the global pointer to it is dropped before
    // it goes out of scope.
    vykcom_SetConkeyCharacters(nullptr);
    vykcom_SetConkeyClock(nullptr);
    vykcom_ConkeyClearHandlers();
    vykcom_ResetRawInput();
    platform::setRawInputBackend(nullptr);
    return 0;
}

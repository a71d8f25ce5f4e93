// Game pads: the current backend and the scripted backend.
#include "platform/game_pads.h"

#include "platform/game_pads_sdl.h"

#include <utility>

namespace platform {

namespace {

// Routes pad reads to a single owned backend, which can be swapped at run time. Reads pass a slot
// check and then reach the backend, and the SDL one is created only when a read finds none
// installed.
std::unique_ptr<PadBackend>& currentBackend()
{
    static std::unique_ptr<PadBackend> backend;
    return backend;
}

PadBackend& backend()
{
    std::unique_ptr<PadBackend>& current = currentBackend();
    if (!current) current = createSdlPads();
    return *current;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < PAD_SLOTS;
}

} // namespace

bool getPadState(int slot, PadState& state)
{
    // The check comes first, so a bad slot neither creates a backend nor indexes its arrays.
    return validSlot(slot) && backend().getState(slot, state);
}

bool getPadCapabilities(int slot, PadCapabilities& capabilities)
{
    return validSlot(slot) && backend().getCapabilities(slot, capabilities);
}

std::unique_ptr<PadBackend> setPadBackend(std::unique_ptr<PadBackend> replacement)
{
    std::unique_ptr<PadBackend> old = std::move(currentBackend());
    // Null leaves the place empty until the next valid read creates SDL pads.
    currentBackend() = std::move(replacement);
    return old;
}

void ScriptedPads::change(int slot, const PadState& state)
{
    // Taken before the overwrite: packet 4 becomes 5, whatever number the given state carries.
    const uint32_t packet = states[slot].packetNumber + 1;
    states[slot] = state;
    states[slot].packetNumber = packet;
}

bool ScriptedPads::getState(int slot, PadState& state)
{
    // Counted before the presence check, so reads of an empty slot count too.
    ++stateReads[slot];
    if (!present[slot]) return false;
    state = states[slot];
    return true;
}

bool ScriptedPads::getCapabilities(int slot, PadCapabilities& capabilities)
{
    ++capabilityReads[slot];
    if (!present[slot]) return false;
    capabilities = PadCapabilities{};
    return true;
}

} // namespace platform

// The registry of named procs: a singly linked list of static entries behind "[Default]".
#include "engine/gameplay/procs/proc_registry.h"

#include <strings.h>

#include <cassert>

#include "framework/base/log.h"
#include "platform/message_box.h"

namespace {

int32_t defaultProcHandler(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                           intptr_t)
{
    return vykProcResult_False;
}

// The head is static, so the list is never empty: lookups start on it, and appending needs no case
// for a first entry.
vyk_ActiveProcEntry registryHead = {"[Default]", defaultProcHandler, nullptr};

// Compares entry addresses, not names. It is called only inside assert, so builds with NDEBUG
// leave it unused.
[[maybe_unused]] bool isLinked(const vyk_ActiveProcEntry* entry)
{
    for (const vyk_ActiveProcEntry* linked = &registryHead; linked != nullptr; linked = linked->next) {
        if (linked == entry) return true;
    }
    return false;
}

} // namespace

vyk_ActiveProcEntry& vykcom_ActiveProcs()
{
    return registryHead;
}

// The names are checked before anything is linked, so a refused chain leaves the registry as it
// was.
bool vykcom_AddProcs(vyk_ActiveProcEntry* first)
{
    for (vyk_ActiveProcEntry* entry = first; entry != nullptr; entry = entry->next) {
        // Linking an entry twice would close the list into a loop.
        assert(!isLinked(entry) &&
               "vykcom_AddProcs: this entry is already registered; register each chain once");
        if (entry->name != nullptr && vykcom_FindProc(entry->name) != nullptr) {
            fw::log("Adding Procs: Active Proc %s already present", entry->name);
            platform::showMessageBox(entry->name, "Active Proc already present");
            return false;
        }
    }
    vyk_ActiveProcEntry* last = &registryHead;
    while (last->next != nullptr)
        last = last->next;
    // The whole chain hangs on through its own next pointers, so its entries must stay alive as
    // long as the registry is used. A null first changes nothing.
    last->next = first;
    return true;
}

vyk_ProcHandler vykcom_SetProcFunction(const char* name, vyk_ProcHandler handler)
{
    vyk_ActiveProcEntry* entry = vykcom_FindProc(name);
    if (entry == nullptr) {
        fw::log("Error setting new active proc %s - not found.", name != nullptr ? name : "(null)");
        return nullptr;
    }
    const vyk_ProcHandler previous = entry->handler;
    entry->handler = handler;
    // Filling a name whose handler was null is silent; only a replacement is logged.
    if (previous != nullptr) fw::log("Changed active proc %s.", entry->name);
    return previous;
}

vyk_ActiveProcEntry* vykcom_FindProc(const char* name)
{
    if (name == nullptr) return nullptr;
    for (vyk_ActiveProcEntry* entry = &registryHead; entry != nullptr; entry = entry->next) {
        // The search includes the head, so "[Default]" can be found and given another handler like
        // other names.
        if (entry->name != nullptr && strcasecmp(entry->name, name) == 0) return entry;
    }
    return nullptr;
}

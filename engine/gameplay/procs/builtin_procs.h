// The engine's built-in Active Procs: one static table of 49 named entries (the script
// commands scene data calls, the hook names the game fills, procs that do nothing and
// reserved names), linked into the proc registry once at start-up, before the game adds
// its own procs.
#pragma once

#include "engine/gameplay/procs/proc_registry.h"

// Number of entries of the built-in table.
constexpr int vykcom_BuiltinProcCount = 49;

// The table, in registry order; row 0 is ":", row 48 "exit".
vyk_ActiveProcEntry* vykcom_BuiltinActiveProcs();

// Gives the head entry "[Default]" the proc that does nothing and links the table behind it
// in table order. The next of the last row is never written, so procs appended after the
// table stay linked when this runs again.
void vykcom_RegisterBuiltinProcs();

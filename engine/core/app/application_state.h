// The application's own handling of the state word and of the shutdown's proc, shared by the
// launch and the lifecycle code.
#pragma once

#include <cstdint>

struct vyk_ActiveProcEntry;

// Sets the state word and logs the change.
void vykcom_SetAppState(int32_t state);
// State word 0, not shut down, no close proc, no console delegate: the start of a new
// application.
void vykcom_ResetApplicationState();
// The "appclose" entry the shutdown calls (null for none).
void vykcom_SetCloseProc(vyk_ActiveProcEntry* entry);
// Makes the console delegate that the application holds until the shutdown releases it;
// nothing when a delegate lives already.
void vykcom_MakeConsoleDelegate();

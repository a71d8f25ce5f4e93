// ProcSlotFromText: a stored proc (handler and parameters) from a proc-call text, as the proc
// rows store it; an empty text gives an empty slot.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_text.h"

namespace vyktest {

inline vyk_PlaceProc ProcSlotFromText(const std::string& text)
{
    vyk_PlaceProc proc;
    if (text.empty()) return proc;
    std::string name;
    EXPECT_TRUE(vykcom_ParseProcCall(text.c_str(), &name, &proc.params)) << text;
    const vyk_ActiveProcEntry* entry = vykcom_FindProc(name.c_str());
    EXPECT_NE(entry, nullptr) << name;
    if (entry != nullptr) proc.handler = entry->handler;
    return proc;
}

} // namespace vyktest

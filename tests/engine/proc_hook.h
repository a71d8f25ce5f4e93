// ProcHook: puts a handler on a proc name for one test (registering the name first when the
// registry lacks it) and restores the previous handler afterwards.
#pragma once

#include <memory>
#include <vector>

#include "engine/gameplay/procs/proc_registry.h"

namespace vyktest {

class ProcHook
{
public:
    ProcHook(const char* name, vyk_ProcHandler handler) : _name(name)
    {
        if (!vykcom_FindProc(name)) {
            _entries.push_back(
                std::make_unique<vyk_ActiveProcEntry>(vyk_ActiveProcEntry{name, nullptr, nullptr}));
            vykcom_AddProcs(_entries.back().get());
        }
        _previous = vykcom_SetProcFunction(name, handler);
    }
    ~ProcHook() { vykcom_SetProcFunction(_name, _previous); }
    ProcHook(const ProcHook&) = delete;
    ProcHook& operator=(const ProcHook&) = delete;

private:
    // Registry entries stay linked for the rest of the process, so they are never freed.
    static inline std::vector<std::unique_ptr<vyk_ActiveProcEntry>> _entries;
    const char* _name;
    vyk_ProcHandler _previous = nullptr;
};

} // namespace vyktest

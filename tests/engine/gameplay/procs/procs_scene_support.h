// ProcsSceneTest: the procs fixture scene loaded (with the probe armature on the search path),
// and helpers that run a proc-call text for a place the way scene data does and read the
// probe's calls as labels.
#pragma once

#include <string>
#include <vector>

#include "engine/gameplay/procs/proc_runner.h"
#include "engine/loaded_scene_fixture.h"

namespace vyktest {

class ProcsSceneTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
        scene = load("procs");
        ASSERT_NE(scene, nullptr);
        probeCalls().clear();
    }

    // Runs text ("name:{key=value}...") for the place named placeName with the scene as
    // argument and event code 21, as a touch proc runs.
    int32_t run(const std::string& text, const char* placeName, uint32_t code = 21)
    {
        return vykcom_CallProcByText(code, text.c_str(), scene, placeNamed(placeName), 0, 0, 0, 0, 0, 0);
    }

    // The labels of the probe's calls since the last clear, in call order.
    static std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (const ProbeCall& call : probeCalls())
            out.push_back(call.label);
        return out;
    }

    vyk_Scene* scene = nullptr;
};

} // namespace vyktest

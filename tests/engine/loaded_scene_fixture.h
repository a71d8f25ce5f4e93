// LoadedSceneTest: a headless director, an application in the running state and the
// resource folders of r1280x800, with the fixture scenes of tests/fixtures/scenes on the
// search path, so a test can load a scene and run frames of it with exact time steps.
// The "paramprobe" proc records every call (event code, place name, "label" parameter and the
// clock) into probeCalls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/proc_hook.h"
#include "engine/sample_resources.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/file_utils.h"
#include "platform/message_box.h"
#include "support/headless_director.h"

namespace vyktest {

// One call of the "paramprobe" proc.
struct ProbeCall
{
    uint32_t code;
    std::string place; // the place's name, "" without a place
    std::string label; // the "label" parameter of the call
    double time;       // the headless clock when the proc ran
};

// A text value equals want; a number equals want read as a number.
inline void expectValue(const fw::Value& got, const std::string& want)
{
    if (got.getType() == fw::Value::Type::STRING)
        EXPECT_EQ(got.asString(), want);
    else
        EXPECT_NEAR(got.asDouble(), fw::Value(want).asDouble(), 1e-6) << want;
}

class LoadedSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probeCalls().clear();
        headless = std::make_unique<fwtest::HeadlessDirector>();
        headless->view()->setPollHook([] { vykcom_RunPollCallback(); });
        clock() = [this] { return headless->now(); };
        app = std::make_unique<vyk_Application>("LoadedSceneTest", nullptr);
        // The application links the registry anew; the probe goes on after it.
        probe = std::make_unique<ProcHook>("paramprobe", recordProbe);
        vykcom_SetAppState(vykAppState_Running);
        vykcom_SetSleepTillClock([this] { return waitClock += 0.05; });
        previousBoxHandler = platform::setMessageBoxHandler([](const std::string&, const std::string&) {});

        ASSERT_TRUE(vyktest::useSampleResources());
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/scenes/scenes").c_str());
    }

    void TearDown() override
    {
        vykcom_SetPollCallback({});
        vykcom_TeardownScene(nullptr);
        probe.reset();
        app.reset();
        headless.reset();
        clock() = nullptr;
        vykcom_SetCurrentScene(nullptr);
        vykcom_SetSleepTillClock({});
        platform::setMessageBoxHandler(previousBoxHandler);
        vykcom_ResetResources();
        fw::FileUtils::destroyInstance();
        // The music profile remembers when it last started a track and refuses a start within
        // its minimum delay: the next test starts with a fresh audio engine, as a new run does.
        fw::experimental::AudioEngine::end();
    }

    // Loads a fixture scene of type "rlu"; fails the test when it is not made.
    vyk_Scene* load(const char* name)
    {
        vyk_Scene* scene = vykcom_LoadScene(name, "rlu", false, nullptr, nullptr);
        EXPECT_NE(scene, nullptr) << name;
        return scene;
    }

    static vyk_ActivePlace* placeNamed(const char* name)
    {
        return vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name));
    }

    // The calls of the probe with that label.
    static std::vector<ProbeCall> callsLabelled(const std::string& label)
    {
        std::vector<ProbeCall> found;
        for (const ProbeCall& call : probeCalls())
            if (call.label == label) found.push_back(call);
        return found;
    }

    static std::vector<ProbeCall>& probeCalls()
    {
        static std::vector<ProbeCall> calls;
        return calls;
    }

    std::unique_ptr<fwtest::HeadlessDirector> headless;
    std::unique_ptr<vyk_Application> app;
    std::unique_ptr<ProcHook> probe;

private:
    static std::function<double()>& clock()
    {
        static std::function<double()> now;
        return now;
    }

    static int32_t recordProbe(uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t,
                               intptr_t, intptr_t, intptr_t)
    {
        std::string label;
        if (params) {
            auto found = params->find("label");
            if (found != params->end()) label = found->second.asString();
        }
        probeCalls().push_back({code, place ? place->name : "", label, clock() ? clock()() : 0.0});
        return vykProcResult_True;
    }

    double waitClock = 0.0;
    platform::MessageBoxHandler previousBoxHandler;
};

} // namespace vyktest

// Fuzz target of proc calls: the first byte picks one of the built-in procs (":" for the common
// "#" parameters alone), the rest is the parameter part of its call text. The call runs for a
// plain place, a character's place and no place, under a touch code and under the radar code
// with a radar list, and the scene then runs a few frames of its actions and timers. Any text
// must be handled without a fault. The door's second use proc runs itself, so that a call can
// reach a proc that recurses.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "scene_fuzz_support.h"

namespace {

constexpr const char* kNodes = "Door:0,100,0,-1,,0;Hero:1,101,1,-1,,0;Crate:2,102,2,-1,,0";

// Every built-in with a handler except "exit", which would end the run.
constexpr const char* kProcs[] = {
    ":",
    "noactive",
    "test",
    "scene",
    "createchar",
    "action",
    "actcamera",
    "selfdelete",
    "retposition",
    "setpos",
    "load",
    "setcamerabox",
    "operatorcamerafollow",
    "footfall",
    "callproc",
    "log",
    "goto",
};

constexpr uint32_t kTouchCode = 21;
constexpr uint32_t kRadarCode = 146;

void callEverywhere(vyk_Scene* scene, const std::string& text)
{
    vyk_ActivePlace* door = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("door"));
    vyk_ActivePlace* hero = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("hero"));
    vyk_ActivePlace* crate = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("crate"));
    std::vector<fw::Node*> radarList;
    if (crate) radarList.push_back(crate->baseNode);
    fw::Vec2 previous(100, 100);
    fw::Vec2 current(160, 90);
    for (vyk_ActivePlace* place : {door, hero, static_cast<vyk_ActivePlace*>(nullptr)}) {
        vykcom_CallProcByText(kTouchCode, text.c_str(), scene, place, 0, reinterpret_cast<intptr_t>(crate), 0,
                              0, 0, 0);
        vykcom_CallProcByText(kRadarCode, text.c_str(), scene, place, 0,
                              reinterpret_cast<intptr_t>(&radarList), 0, 0, 0, 0);
    }
    vykcom_CallProcByText(99, text.c_str(), scene, nullptr, reinterpret_cast<intptr_t>(scene),
                          reinterpret_cast<intptr_t>(&previous), reinterpret_cast<intptr_t>(&current), 0, 0,
                          0);
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    for (int frame = 0; frame < 5; ++frame)
        scheduler->update(0.5f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    const std::string text = std::string(kProcs[bytes[0] % std::size(kProcs)]) + ":" +
                             std::string(reinterpret_cast<const char*>(bytes + 1), size - 1);
    fw::ValueMap adjust;
    adjust["100_Name"] = fw::Value("door");
    adjust["100_Touch_W"] = fw::Value(40);
    adjust["100_Touch_H"] = fw::Value(20);
    adjust["100_UseProc_1"] = fw::Value("log:{text=use1}");
    // A use proc that runs itself: every call that reaches it nests until the runner stops it.
    adjust["100_UseProc_2"] = fw::Value(":{#useproc=2}");
    adjust["100_InitProc"] = fw::Value("log:{text=init}");
    adjust["100_TrajectoryVertexArray"] = fw::Value("0,0;30,0;30,30");
    adjust["101_Name"] = fw::Value("hero");
    adjust["101_GG"] = fw::Value("hero1");
    adjust["101_Character"] = fw::Value(true);
    adjust["101_PhysicsBody"] = fw::Value("Box");
    adjust["101_PhysicsDynamic"] = fw::Value(true);
    adjust["102_Name"] = fw::Value("crate");
    adjust["102_PhysicsBody"] = fw::Value("Box");
    static scenefuzz::PlaceStage* stage = new scenefuzz::PlaceStage(
        fw::ValueMap{{"Scene_BoundRight", fw::Value(2000)}, {"Scene_BoundTop", fw::Value(800)}});
    stage->run(kNodes, adjust, [&](vyk_Scene* scene) { callEverywhere(scene, text); });
    return 0;
}

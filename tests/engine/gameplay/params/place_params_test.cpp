// Place parameter handlers on a loaded scene: the places of tests/fixtures/scenes placeparams
// take their identity, team, placement, touch area, procs, timers and visibility from the
// adjust file; their interval, follow and scheduler timers fire at their intervals and end
// with the place; run-time changes through set-by-name; bad values are logged and ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/data/counters.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"

namespace {

using vyktest::expectValue;
using vyktest::LoadedSceneTest;

// Frame step of the timer tests: a power of two, so that intervals of 0.5, 0.25 and 0.125 s
// are whole numbers of frames.
constexpr float timerStep = 1.0f / 32.0f;

constexpr uint32_t eventInterval = 49;
constexpr uint32_t eventFollow = 99;
constexpr uint32_t eventInit = 159;
constexpr uint32_t eventScheduler = 0x10011;

class PlaceParamsTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        fw::LogCapture log;
        scene = load("placeparams");
        loadLog = log.lines();
        ASSERT_NE(scene, nullptr);
        door = placeNamed("door");
        lamp = placeNamed("lamp");
        ASSERT_NE(door, nullptr);
        ASSERT_NE(lamp, nullptr);
    }

    // Runs frames for seconds after clearing the recorded calls.
    void runFor(float seconds)
    {
        probeCalls().clear();
        headless->frames(static_cast<int>(std::lround(seconds / timerStep)), timerStep);
    }

    // Every gap between successive calls equals interval.
    static void expectGaps(const std::vector<vyktest::ProbeCall>& calls, double interval)
    {
        for (std::size_t n = 1; n < calls.size(); ++n)
            EXPECT_NEAR(interval, calls[n].time - calls[n - 1].time, 1e-6) << "call " << n;
    }

    static bool scheduled(const vyk_ActivePlace* place, const char* key)
    {
        return fw::Director::getInstance()->getScheduler()->isScheduled(key, place);
    }

    fw::Node* rock() const { return scene->GetRootLayer()->getChildByTag(302); }

    vyk_Scene* scene = nullptr;
    std::vector<std::string> loadLog;
    vyk_ActivePlace* door = nullptr;
    vyk_ActivePlace* lamp = nullptr;
};

TEST_F(PlaceParamsTest, PlacesTakeIdentityPlacementAndTouchAreaFromAdjustData)
{
    fw::Node* node = door->baseNode;
    EXPECT_EQ(node->getTag(), 300);
    EXPECT_STREQ(door->name, "door");
    EXPECT_EQ(door->team, "blue");
    EXPECT_EQ(door->family, "gates");
    EXPECT_EQ(door->group, 3);
    EXPECT_EQ(door->scratchMap.size(), 2u);
    EXPECT_EQ(door->scratchMap["colour"].asString(), "red");
    EXPECT_EQ(door->scratchMap["locked"].asString(), "");
    // The flag words are only put in their normal form; "Disabled" does not disable.
    EXPECT_FALSE(door->IsDisabled());

    EXPECT_EQ(node->getPosition(), fw::Vec2(120.0f, 80.0f));
    EXPECT_EQ(door->nodePlace, fw::Vec2(120.0f, 80.0f));
    EXPECT_FLOAT_EQ(node->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f); // given as text
    EXPECT_EQ(node->getLocalZOrder(), 4);     // 4.7 truncated
    EXPECT_EQ(node->getAnchorPoint(), fw::Vec2(0.25f, 0.5f));

    EXPECT_EQ(door->touchMode, 2u);
    EXPECT_EQ(door->touchSize, fw::Size(40.0f, 30.0f));
    EXPECT_EQ(door->touchOffset, fw::Vec2(5.0f, 6.0f));
    // Origin of the touch rectangle: offset minus anchor times size.
    EXPECT_EQ(door->touchOrigin, fw::Vec2(5.0f - 40.0f * 0.25f, 6.0f - 30.0f * 0.5f));

    // The lamp is hidden, keeps the row defaults elsewhere and names its friend place.
    EXPECT_FALSE(lamp->baseNode->isVisible());
    EXPECT_TRUE(door->baseNode->isVisible());
    EXPECT_EQ(lamp->team, "red");
    EXPECT_EQ(lamp->touchMode, 1u);
    EXPECT_EQ(lamp->baseNode->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));
    EXPECT_STREQ(lamp->friendTestName, "door");
    EXPECT_EQ(lamp->friendLevel, 2);
    EXPECT_EQ(door->friendLevel, 1);

    // A node without a name gets no place and only the rows that need none.
    ASSERT_NE(rock(), nullptr);
    EXPECT_EQ(vykcom_GetActivePlaceOfNode(rock()), nullptr);
    EXPECT_FLOAT_EQ(rock()->getRotation(), 0.0f);

    // Missing keys received the row defaults in the adjust map.
    fw::ValueMap& adjust = scene->GetAdjustMap();
    EXPECT_EQ(adjust["301_TouchMode"].asString(), "once");
    EXPECT_TRUE(adjust["300_Visible"].asBool());
    EXPECT_EQ(adjust["300_UseProc_9"].asString(), "");

    // Keys that name no parameter were logged and had no effect.
    for (const char* key : {"300_Colour", "300_TouchProc_7", "Scene_FilePaths_6"}) {
        const std::string line = std::string("key ") + key + " names no parameter";
        EXPECT_EQ(std::count_if(loadLog.begin(), loadLog.end(),
                                [&](const std::string& logged) { return logged.find(line) != std::string::npos; }),
                  1)
            << key;
    }
    EXPECT_TRUE(callsLabelled("seven").empty());
}

TEST_F(PlaceParamsTest, ProcRowsStoreRegisteredProcsAndTheInitProcRunsAfterTheLoad)
{
    vyk_ProcHandler probeHandler = vykcom_FindProc("paramprobe")->handler;
    EXPECT_EQ(door->touchProcs[0].handler, probeHandler);
    EXPECT_EQ(door->touchProcs[0].params["label"].asString(), "touch");
    for (int slot = 1; slot < vyk_ActivePlace::TouchProcCount; ++slot)
        EXPECT_EQ(door->touchProcs[slot].handler, nullptr) << slot; // index 5 went nowhere
    EXPECT_EQ(door->useProcs[3].handler, probeHandler);
    EXPECT_EQ(door->useProcs[3].params["label"].asString(), "use");
    EXPECT_EQ(door->intervalProcs[0].handler, probeHandler);
    EXPECT_EQ(lamp->intervalProcs[1].handler, probeHandler);
    // An unregistered name leaves its slot empty.
    EXPECT_EQ(lamp->intervalProcs[2].handler, nullptr);
    EXPECT_EQ(lamp->followProc.handler, probeHandler);
    EXPECT_FLOAT_EQ(lamp->followInterval, 0.125f);

    // The load ran the door's init proc once, with the init event.
    EXPECT_EQ(door->initProc.handler, probeHandler);
    const auto inits = callsLabelled("init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].code, eventInit);
    EXPECT_EQ(inits[0].place, "door");
}

TEST_F(PlaceParamsTest, IntervalAndFollowTimersFireAtTheirIntervals)
{
    ASSERT_TRUE(scheduled(door, "in"));
    ASSERT_TRUE(scheduled(lamp, "in"));
    // Placed by its NodePlace rows during the load, the lamp has not moved since: its follow
    // checks call nothing.
    runFor(0.25f);
    EXPECT_TRUE(callsLabelled("follow").empty());
    runFor(2.0f);

    const auto doorCalls = callsLabelled("door");
    const auto lampCalls = callsLabelled("lamp");
    EXPECT_EQ(doorCalls.size(), 4u); // every 0.5 s
    EXPECT_EQ(lampCalls.size(), 8u); // every 0.25 s
    expectGaps(doorCalls, 0.5);
    expectGaps(lampCalls, 0.25);
    for (const auto& call : doorCalls) {
        EXPECT_EQ(call.code, eventInterval);
        EXPECT_EQ(call.place, "door");
    }
    EXPECT_TRUE(callsLabelled("follow").empty());

    // Moving the lamp by more than 2 points calls its follow proc at the next check, once.
    lamp->baseNode->setPositionX(lamp->baseNode->getPositionX() + 10.0f);
    runFor(0.5f);
    const auto follows = callsLabelled("follow");
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0].code, eventFollow);
    EXPECT_EQ(follows[0].place, "lamp");

    // A move of 1.5 points is not enough.
    lamp->baseNode->setPositionX(lamp->baseNode->getPositionX() + 1.5f);
    runFor(0.5f);
    EXPECT_TRUE(callsLabelled("follow").empty());

    // A disabled place runs no interval procs.
    door->flags |= vyk_ActivePlace::FlagDisabled;
    runFor(1.0f);
    EXPECT_TRUE(callsLabelled("door").empty());
    EXPECT_EQ(callsLabelled("lamp").size(), 4u);
}

TEST_F(PlaceParamsTest, IntervalsSetAtRunTimeRescheduleOrStopTheTimer)
{
    headless->frame(timerStep);
    vykcom_SetActivePlaceParamByName(door->baseNode, "intervals", "0.125");
    runFor(1.0f);
    // A new schedule starts counting at its first frame: 7 or 8 calls in a second.
    const auto calls = callsLabelled("door");
    EXPECT_GE(calls.size(), 7u);
    EXPECT_LE(calls.size(), 8u);
    expectGaps(calls, 0.125);

    vykcom_SetActivePlaceParamByName(door->baseNode, "Intervals", "-1");
    EXPECT_FALSE(scheduled(door, "in"));
    runFor(1.0f);
    EXPECT_TRUE(callsLabelled("door").empty());

    // With no interval proc, an interval schedules nothing.
    vykcom_SetActivePlaceParamByName(door->baseNode, "IntervalProc_%d", "");
    vykcom_SetActivePlaceParamByName(door->baseNode, "Intervals", "0.5");
    EXPECT_FALSE(scheduled(door, "in"));
}

TEST_F(PlaceParamsTest, SchedulerProcRunsFromTheNamedCounterAtItsDelays)
{
    fw::Node* node = door->baseNode;
    vykcom_SetActivePlaceParamByName(node, "SchedulerProc", "paramprobe:{label=sched}");
    vykcom_SetActivePlaceParamByName(node, "SchedulerTimerMin", "1.0");
    vykcom_SetActivePlaceParamByName(node, "SchedulerTimerMax", "1.0");
    vykcom_SetActivePlaceParamByName(node, "SchedulerCallsCount", "2");
    EXPECT_EQ(vykcom_GetCounter("door").place, door);

    std::vector<float> times;
    probeCalls().clear();
    float now = 0.0f;
    for (int tick = 0; tick < 60; ++tick) {
        const std::size_t before = probeCalls().size();
        vykcom_UpdateTimedProcs(0.1f);
        now += 0.1f;
        if (probeCalls().size() > before) times.push_back(now);
    }
    const auto calls = callsLabelled("sched");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, eventScheduler);
    EXPECT_EQ(calls[0].place, "door");
    EXPECT_NEAR(times[0], 1.1f, 0.11f); // the minimum delay, plus up to one tick
    EXPECT_NEAR(times[1] - times[0], 1.1f, 0.11f);
    EXPECT_EQ(vykcom_GetCounter("door").place, nullptr);
}

TEST_F(PlaceParamsTest, ARenamedPlaceKeepsOneSchedulerTimer)
{
    fw::Node* node = door->baseNode;
    vykcom_SetActivePlaceParamByName(node, "SchedulerTimerMin", "1.0");
    vykcom_SetActivePlaceParamByName(node, "SchedulerTimerMax", "1.0");
    vykcom_SetActivePlaceParamByName(node, "SchedulerProc", "paramprobe:{label=sched}");
    vykcom_SetActivePlaceParamByName(node, "Name", "gate");
    vykcom_SetActivePlaceParamByName(node, "SchedulerProc", "paramprobe:{label=sched}");
    EXPECT_EQ(vykcom_GetCounter("door").place, nullptr) << "the timer under the former name ended";
    EXPECT_EQ(vykcom_GetCounter("gate").place, door);

    probeCalls().clear();
    for (int tick = 0; tick < 30; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(callsLabelled("sched").size(), 2u) << "at about 1.1 s and 2.2 s, from one timer";
}

TEST_F(PlaceParamsTest, ClearingOrReleasingAPlaceEndsItsTimers)
{
    vykcom_SetActivePlaceParamByName(door->baseNode, "SchedulerProc", "paramprobe:{label=sched}");
    ASSERT_EQ(vykcom_GetCounter("door").place, door);
    ASSERT_TRUE(scheduled(lamp, "fw"));
    headless->frame(timerStep);

    const int lampIndex = vykcom_FindActivePlaceByName("lamp");
    vykcom_ClearActivePlaceSlot(lampIndex);
    EXPECT_FALSE(scheduled(lamp, "in"));
    EXPECT_FALSE(scheduled(lamp, "fw"));
    runFor(1.0f);
    EXPECT_TRUE(callsLabelled("lamp").empty());
    EXPECT_EQ(callsLabelled("door").size(), 2u);

    const int doorIndex = vykcom_FindActivePlaceByName("door");
    vykcom_ReleaseActivePlace(doorIndex);
    EXPECT_FALSE(scheduled(door, "in"));
    EXPECT_NE(vykcom_GetCounter("door").place, door);
    runFor(1.0f);
    for (int tick = 0; tick < 30; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_TRUE(probeCalls().empty());
}

TEST_F(PlaceParamsTest, SetByNameNormalisesAndStoresValues)
{
    fw::Node* node = door->baseNode;
    fw::ValueMap& adjust = scene->GetAdjustMap();
    const struct
    {
        const char* row;
        const char* value;
        const char* key;
        const char* stored;
    } cases[] = {
        {"flags", "main,DISABLED,shiny,Main", "300_Flags", "Disabled,Main,"},
        {"NAME", "GG", "300_Name", ""},
        {"Anchor_X", "1.7", "300_Anchor_X", "1"},
        {"anchor_y", "-0.2", "300_Anchor_Y", "0"},
        {"TouchMode", "5TPS", "300_TouchMode", "5tps"},
        {"TouchMode", "fast", "300_TouchMode", "once"},
        {"TouchProc_%d", "nosuchproc:{a=1}", "300_TouchProc_0", ""},
        {"InnerStream", "3,4", "300_InnerStream", "3.00,4.00"},
        {"FollowInterval", "-3", "300_FollowInterval", "0.1"},
        {"Enable", "sprite,char", "300_Enable", "Char,Sprite,"},
        // Rows that only keep their value for scripts to read back.
        {"SpriteParams", "scale=2", "300_SpriteParams", "scale=2"},
        {"Particles3D", "fire.c3b", "300_Particles3D", "fire.c3b"},
        {"TextureParams", "wrap", "300_TextureParams", "wrap"},
        {"Effects", "glow;blur", "300_Effects", "glow;blur"},
        {"Onlays", "a&b", "300_Onlays", "a&b"},
        {"ActiveOnlays", "b", "300_ActiveOnlays", "b"},
        {"WayPose_%d", "3", "300_WayPose_0", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        vykcom_SetActivePlaceParamByName(node, c.row, c.value);
        expectValue(adjust[c.key], c.stored);
    }
    EXPECT_EQ(door->touchMode, 1u);
    EXPECT_EQ(door->touchProcs[0].handler, nullptr); // the wrong name cleared touch proc 0
    EXPECT_EQ(node->getAnchorPoint(), fw::Vec2(1.0f, 0.0f));
    EXPECT_EQ(door->innerStream, fw::Vec2(3.0f, 4.0f));
    EXPECT_STREQ(door->name, "door"); // "GG" is refused

    // An empty friend name keeps the one set before.
    vykcom_SetActivePlaceParamByName(lamp->baseNode, "TestFrend", "");
    EXPECT_STREQ(lamp->friendTestName, "door");
}

TEST_F(PlaceParamsTest, EnableAndDisableNeverHoldTheSameKind)
{
    fw::Node* node = door->baseNode;
    fw::ValueMap& adjust = scene->GetAdjustMap();
    vykcom_SetActivePlaceParamByName(node, "Disable", "Sprite,Char");
    EXPECT_EQ(adjust["300_Disable"].asString(), "Char,Sprite,");
    vykcom_SetActivePlaceParamByName(node, "Enable", "sprite");
    EXPECT_EQ(adjust["300_Enable"].asString(), "Sprite,");
    EXPECT_EQ(adjust["300_Disable"].asString(), "Char,");
    // The last application disabled the character kind again.
    EXPECT_EQ(door->enableMask[0], 4u);

    // An empty text neither changes the kinds nor the other row.
    vykcom_SetActivePlaceParamByName(node, "Disable", "");
    EXPECT_EQ(adjust["300_Enable"].asString(), "Sprite,");
}

TEST_F(PlaceParamsTest, BadValuesAreLoggedAndIgnored)
{
    fw::Node* node = door->baseNode;
    fw::ValueMap& adjust = scene->GetAdjustMap();
    fw::LogCapture log;

    // A list where a number belongs: logged, the row default (0) leaves the node in place.
    adjust["300_NodePlace_X"] = fw::Value(fw::ValueVector{fw::Value(5)});
    vykcom_SetParam(&adjust, node, 17, 0, 0, nullptr, -1);
    EXPECT_EQ(log.count("300_NodePlace_X holds a list or a map"), 1u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 120.0f);

    // A map where a proc text belongs: logged, the slot keeps its proc.
    adjust["300_UseProc_3"] = fw::Value(fw::ValueMap{{"label", fw::Value("x")}});
    vykcom_SetParam(&adjust, node, 155, 3, 0, nullptr, -1);
    EXPECT_EQ(log.count("300_UseProc_3 holds a list or a map"), 1u);
    EXPECT_EQ(door->useProcs[3].params["label"].asString(), "use");

    // Text that is no number reads as 0.
    vykcom_SetActivePlaceParamByName(node, "Touch_W", "wide");
    EXPECT_FLOAT_EQ(door->touchSize.width, 0.0f);

    // Indexes beyond a row's slots, unknown rows and names: nothing happens.
    vykcom_SetParam(&adjust, node, 21, 5, 0, "paramprobe:{label=five}", -1);
    vykcom_SetParam(&adjust, node, 21, 99, 0, "paramprobe:{label=many}", -1);
    vykcom_SetParam(&adjust, node, 155, 9, 0, "paramprobe:{label=nine}", -1);
    vykcom_SetParam(&adjust, node, 500, 0, 0, "1", -1);
    vykcom_SetParam(&adjust, node, -1, 0, 0, "1", -1);
    vykcom_SetActivePlaceParamByName(node, "NoSuchRow", "1");
    for (const vyk_PlaceProc& proc : door->touchProcs)
        for (const auto& param : proc.params)
            EXPECT_TRUE(param.second.asString() == "touch") << param.second.asString();
    EXPECT_EQ(door->useProcs[8].handler, nullptr);
    EXPECT_EQ(adjust.count("300_NoSuchRow"), 0u);
}

} // namespace

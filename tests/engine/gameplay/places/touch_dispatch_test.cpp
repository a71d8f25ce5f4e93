// Touch dispatch and proc lists on loaded scenes: the call flags of a touched list (a table of
// cases on the sample start scene), the scene's place-touch lock, the place rules (touch
// mode, edges, disabled places, input disabled, friend test) on tests/fixtures/scenes
// touches, and the interval list with the same gate.
#include "engine/gameplay/places/touch_dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input/input_enabling.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/procs/proc_list.h"
#include "engine/gameplay/procs/proc_text.h"
#include "engine/loaded_scene_fixture.h"
#include "engine/proc_slot.h"
#include "framework/base/log_capture.h"
#include "framework/runtime/director.h"

namespace {

using vyktest::LoadedSceneTest;

// One call of the "touchprobe" proc: its "id" parameter ("-" for a call without
// parameters), the place and the point of the extra words.
struct TouchCall
{
    uint32_t code;
    std::string id;
    std::string place;
    // Stays at its default when the call passes 0 for the point, so a test that compares it also
    // shows that an address came through.
    fw::Vec2 point;
};

// The handlers are plain functions with no object to write to, so they and the tests share this
// one list. It outlives a single test, and whoever counts calls has to clear it first.
std::vector<TouchCall>& touchCalls()
{
    static std::vector<TouchCall> calls;
    return calls;
}

// Keeps the order of the calls, so comparing the result checks which procs ran and also in what
// sequence. A proc that ran twice shows up twice.
std::vector<std::string> ids()
{
    std::vector<std::string> out;
    for (const TouchCall& call : touchCalls())
        out.push_back(call.id);
    return out;
}

// Answers its "res" parameter (1 when missing) and records the call.
int32_t touchProbe(uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t,
                   intptr_t point, intptr_t, intptr_t)
{
    TouchCall call;
    call.code = code;
    // Also stays in place when there are parameters but no "id" among them.
    call.id = "-";
    int32_t result = 1;
    if (params != nullptr) {
        if (auto found = params->find("id"); found != params->end()) call.id = found->second.asString();
        if (auto found = params->find("res"); found != params->end()) result = found->second.asInt();
    }
    call.place = place != nullptr ? place->name : "";
    // The point travels as an address inside an integer. The value is copied because the record is
    // read after the call, when the caller's point may be gone.
    if (point != 0) call.point = *reinterpret_cast<const fw::Vec2*>(point);
    touchCalls().push_back(call);
    return result;
}

// Puts the recording probe behind the name "touchprobe" for the length of one test. Derived
// fixtures load their scenes after this set-up, so that the procs in the scene data find the
// probe.
class TouchDispatchTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        // After the application: it links the registry anew.
        probeHook = std::make_unique<vyktest::ProcHook>("touchprobe", touchProbe);
        // The list is static, so calls recorded by an earlier test would otherwise be counted
        // here.
        touchCalls().clear();
    }

    void TearDown() override
    {
        // The reverse of the set-up: the hook goes while the application it was made under is
        // still there.
        probeHook.reset();
        LoadedSceneTest::TearDown();
    }

    // The scene point at the centre of the place's touch rectangle.
    static fw::Vec2 centreOf(const vyk_ActivePlace* place)
    {
        return vykcom_NodeToScenePositionAR(place->baseNode, false, place->touchOffset);
    }

    // Held by pointer because the hook can only be made after the base set-up and must go before
    // the base tear-down, which a plain member could not do.
    std::unique_ptr<vyktest::ProcHook> probeHook;
};

// ---- The call flags, through a touch on the sample start scene --------------------------------

struct ListCase
{
    const char* name;
    // The test reads one text for each touch slot without checking the size, so a case that uses
    // fewer slots still needs empty texts for the rest.
    std::vector<std::string> procs; // five slots
    std::vector<std::string> expected;
};

class ProcListFlagsTest : public TouchDispatchTest, public ::testing::WithParamInterface<ListCase>
{
};

// Calls the dispatcher directly, with no frame or queued event between, so the recorded calls come
// from this one touch alone.
TEST_P(ProcListFlagsTest, TouchRunsTheSceneListAsTheFlagsSay)
{
    const ListCase& c = GetParam();
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    // Every slot is overwritten, with an empty text too, so none of the procs that the scene
    // brought from its data can mix into the result.
    for (int slot = 0; slot < vyk_Scene::TouchProcCount; ++slot)
        scene->GetTouchProc(slot) = vyktest::ProcSlotFromText(c.procs[slot]);
    // The screen point and the scene point differ on purpose: only then does the check below show
    // which of the two the procs were given.
    vykcom_DispatchTouch(scene, fw::Vec2(10, 20), fw::Vec2(30, 40), 255, true);
    EXPECT_EQ(ids(), c.expected);
    // Code 21 marks a touch call, and an empty name means that the probe got a null place, since
    // no place is involved here.
    for (const TouchCall& call : touchCalls()) {
        EXPECT_EQ(call.code, 21u);
        EXPECT_EQ(call.place, "");
        EXPECT_EQ(call.point, fw::Vec2(10, 20)) << "the scene's procs get the screen point";
    }
}

// A probe answers 1 unless "res" says otherwise. With NoNextCall on a, b is passed over and c and
// d run. Empty slots do not use up a skip: in EmptySlotsAreNotCounted the skip passes slot 1 and
// falls on b in slot 2, so c still runs. A later MissNextCalls replaces what a result flag
// decided: NoMoreCalls followed by MissNextCalls=1 skips b only. Flags of a skipped proc do not
// count: in SkippedSlotsRaiseTheGate b asks to miss all, but c runs because b never did.
const ListCase listCases[] = {
    {"NoFlags",
     {"touchprobe:{id=a}", "touchprobe:{id=b}", "touchprobe:{id=c}", "touchprobe:{id=d}", ""},
     {"a", "b", "c", "d"}},
    {"IfResTrueNoNextCall",
     {"touchprobe:{id=a}{IfResTrue=NoNextCall}", "touchprobe:{id=b}", "touchprobe:{id=c}",
      "touchprobe:{id=d}", ""},
     {"a", "c", "d"}},
    {"IfResTrueNoMoreCalls",
     {"touchprobe:{id=a}{IfResTrue=NoMoreCalls}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a"}},
    {"IfResTrueIgnoredOnFalse",
     {"touchprobe:{id=a}{res=0}{IfResTrue=NoMoreCalls}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a", "b", "c"}},
    {"IfResFalseNoNextCall",
     {"touchprobe:{id=a}{res=0}{IfResFalse=NoNextCall}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a", "c"}},
    {"IfResFalseNoMoreCalls",
     {"touchprobe:{id=a}{res=0}{IfResFalse=NoMoreCalls}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a"}},
    {"IfResFalseIgnoredOnTrue",
     {"touchprobe:{id=a}{IfResFalse=NoMoreCalls}", "touchprobe:{id=b}", "", "", ""},
     {"a", "b"}},
    {"ValueWithoutRegardToCase",
     {"touchprobe:{id=a}{ifrestrue=nonextcall}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a", "c"}},
    {"MissNextCallsTwo",
     {"touchprobe:{id=a}{MissNextCalls=2}", "touchprobe:{id=b}", "touchprobe:{id=c}", "touchprobe:{id=d}",
      ""},
     {"a", "d"}},
    {"MissNextCallsZero",
     {"touchprobe:{id=a}{MissNextCalls=0}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a", "b", "c"}},
    {"MissNextCallsNegative",
     {"touchprobe:{id=a}{MissNextCalls=-3}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a", "b", "c"}},
    {"BareMissNextCallsHasNoValue",
     {"touchprobe:{id=a}{IfResTrue=NoMoreCalls}{MissNextCalls}", "touchprobe:{id=b}", "", "", ""},
     {"a"}},
    {"MissNextCallsAll",
     {"touchprobe:{id=a}{MissNextCalls=All}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a"}},
    {"MissNextCallsAfterAResultFlag",
     {"touchprobe:{id=a}{IfResTrue=NoMoreCalls}{MissNextCalls=1}", "touchprobe:{id=b}", "touchprobe:{id=c}",
      "", ""},
     {"a", "c"}},
    {"EmptySlotsAreNotCounted",
     {"touchprobe:{id=a}{IfResTrue=NoNextCall}", "", "touchprobe:{id=b}", "", "touchprobe:{id=c}"},
     {"a", "c"}},
    {"SkippedSlotsRaiseTheGate",
     {"touchprobe:{id=a}{MissNextCalls=1}", "touchprobe:{id=b}{MissNextCalls=All}", "touchprobe:{id=c}", "",
      ""},
     {"a", "c"}},
    {"MinusOneStopsTheList",
     {"touchprobe:{id=a}", "touchprobe:{id=b}{res=-1}", "touchprobe:{id=c}", "touchprobe:{id=d}", ""},
     {"a", "b"}},
    {"FlagsNeverLeakToAProcWithoutParameters",
     {"touchprobe:{id=a}{res=0}{IfResTrue=NoMoreCalls}{MissNextCalls=0}", "touchprobe", "touchprobe:{id=c}",
      "", ""},
     {"a", "-", "c"}},
    {"FlagsNeverLeakToTheNextProc",
     {"touchprobe:{id=a}{res=0}{IfResTrue=NoMoreCalls}", "touchprobe:{id=b}", "touchprobe:{id=c}", "", ""},
     {"a", "b", "c"}},
};

// The case name becomes the last part of the test name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProcListFlagsTest, ::testing::ValuesIn(listCases),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// ---- The sample start scene's own touch procs -------------------------------------------------

// The start scene's five touch procs call "log" with the texts touched, skipped, second,
// third and fourth and the flags IfResTrue=NoNextCall, MissNextCalls=1 and
// IfResFalse=NoMoreCalls on the first three. Each case gives results to some texts (1
// otherwise) and the texts that run.
struct SampleCase
{
    const char* name;
    // Keyed by the "text" parameter, not by slot. A text left out answers 1, so a case lists only
    // the results that differ.
    std::map<std::string, int32_t> results;
    std::vector<std::string> expected;
};

// Static for the same reason as the call list: the handler has no other way to learn which case is
// running. Each test assigns the whole map, so nothing stays from the case before.
std::map<std::string, int32_t>& sampleResults()
{
    static std::map<std::string, int32_t> results;
    return results;
}

// Stands in for "log": records the text as the id of the call and answers what the current case
// gives for it.
int32_t sampleLog(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t, intptr_t, intptr_t,
                  intptr_t)
{
    const std::string text = params != nullptr ? (*params)["text"].asString() : std::string("-");
    // The code and the place are fixed values, not the ones received, because these tests look
    // only at the ids.
    touchCalls().push_back({21, text, "", fw::Vec2()});
    const auto found = sampleResults().find(text);
    return found == sampleResults().end() ? 1 : found->second;
}

class SampleSceneTouchTest : public TouchDispatchTest, public ::testing::WithParamInterface<SampleCase>
{
};

// Goes the whole way from a touch queued on the view through the frame loop to the procs, unlike
// the test above, which calls the dispatcher itself.
TEST_P(SampleSceneTouchTest, ATouchRunsTheSceneListAsItsFlagsSay)
{
    sampleResults() = GetParam().results;
    // The scene stores the handler that "log" has while it loads.
    vyktest::ProcHook logHook("log", sampleLog);
    ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
    // The scene starts first: its init proc logs a line of its own.
    headless->frame();
    touchCalls().clear();
    // Begin and end each get a frame of their own. The expected list is compared after both, so it
    // also shows that lifting the finger runs nothing more.
    headless->view()->queueTouchBegin(3, 300.0f, 300.0f);
    headless->frame();
    headless->view()->queueTouchEnd(3, 300.0f, 300.0f);
    headless->frame();
    EXPECT_EQ(ids(), GetParam().expected);
}

// With all results 1, "touched" skips "skipped" and the rest run. When "touched" answers 0,
// "skipped" runs and its MissNextCalls=1 drops "second". A 0 from "second" ends the list through
// its flag. In the last case 2 does not count as true, so "skipped" runs, and its own 2 does not
// keep MissNextCalls from dropping "second".
const SampleCase sampleCases[] = {
    {"AllTrue", {}, {"touched", "second", "third", "fourth"}},
    {"FirstFalse", {{"touched", 0}}, {"touched", "skipped", "third", "fourth"}},
    {"SecondFalse", {{"second", 0}}, {"touched", "second"}},
    {"SecondStops", {{"second", -1}}, {"touched", "second"}},
    {"FirstStops", {{"touched", -1}}, {"touched"}},
    {"NotHandledLeavesTheGate", {{"touched", 2}, {"skipped", 2}}, {"touched", "skipped", "third", "fourth"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SampleSceneTouchTest, ::testing::ValuesIn(sampleCases),
                         [](const ::testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

// ---- Place dispatch ----------------------------------------------------------------------------

class PlaceTouchTest : public TouchDispatchTest
{
protected:
    // The base set-up comes first, so the probe is hooked by the time the scene loads and looks up
    // its handlers. A failed assertion here keeps the test body from running with null places.
    void SetUp() override
    {
        TouchDispatchTest::SetUp();
        scene = load("touches");
        ASSERT_NE(scene, nullptr);
        pad = placeNamed("pad");
        far = placeNamed("far");
        gate = placeNamed("gate");
        ASSERT_TRUE(pad && far && gate);
    }

    void TearDown() override
    {
        // Input stays disabled after the test that disables it, so it is given back here, where a
        // failed assertion cannot skip it. The loop goes on until input reports enabled instead of
        // trusting a single call.
        while (!vykcom_IsInputEnabled())
            vykcom_EnableInput();
        TouchDispatchTest::TearDown();
    }

    // Clears the calls first, so ids() afterwards describes this touch alone. The screen point is
    // a fixed 1,2, which cannot be mistaken for the scene point under test.
    void touch(const fw::Vec2& point, uint32_t mask = 255)
    {
        touchCalls().clear();
        vykcom_DispatchTouch(scene, fw::Vec2(1, 2), point, mask, true);
    }

    vyk_Scene* scene = nullptr;
    vyk_ActivePlace* pad = nullptr;
    vyk_ActivePlace* far = nullptr;
    vyk_ActivePlace* gate = nullptr;
};

// The touch lands on the pad, yet only the scene's list answers, because the lock is looked at
// before the places.
TEST_F(PlaceTouchTest, AMadeSceneHasItsPlaceTouchLockSetSoTheSceneTakesEveryTouch)
{
    EXPECT_TRUE(scene->GetPlaceTouchLock());
    touch(centreOf(pad));
    EXPECT_EQ(ids(), std::vector<std::string>{"scene"});

    // The same touch arrives from the framework through the input layer.
    touchCalls().clear();
    const fw::Vec2 screen(640, 400);
    // The view's y runs the other way from the screen point's. For this point 800 - 400 is 400
    // again, the same from either edge.
    headless->view()->queueTouchBegin(7, screen.x, 800 - screen.y);
    headless->frame();
    headless->view()->queueTouchEnd(7, screen.x, 800 - screen.y);
    headless->frame();
    ASSERT_FALSE(touchCalls().empty());
    EXPECT_EQ(touchCalls().front().id, "scene");
    EXPECT_TRUE(scene->GetPlaceTouchLock()) << "nothing clears the lock";
}

// The exact list matters: "scene" is absent, so a place that takes the touch keeps it from the
// scene's procs.
TEST_F(PlaceTouchTest, WithTheLockClearAPlaceRunsItsOwnList)
{
    scene->SetPlaceTouchLock(false);
    touch(centreOf(pad));
    EXPECT_EQ(ids(), (std::vector<std::string>{"pad", "pad2"}));
    EXPECT_EQ(touchCalls()[0].place, "pad");
    EXPECT_EQ(touchCalls()[0].point, centreOf(pad)) << "a place's procs get the scene point";
}

// The rectangle reaches 20 to each side and 10 up and down from its centre, edges included. At
// 20.5 the touch is outside and goes to the scene's list.
TEST_F(PlaceTouchTest, TheEdgesOfTheTouchRectangleHit)
{
    scene->SetPlaceTouchLock(false);
    const fw::Vec2 centre = centreOf(pad);
    for (const fw::Vec2 offset : {fw::Vec2(-20, -10), fw::Vec2(20, 10), fw::Vec2(20, -10)}) {
        touch(centre + offset);
        EXPECT_EQ(ids().front(), "pad") << offset.x << "," << offset.y;
    }
    touch(centre + fw::Vec2(20.5f, 0));
    EXPECT_EQ(ids(), std::vector<std::string>{"scene"});
}

TEST_F(PlaceTouchTest, TouchModeMaskDisabledPlaceAndFriendTestLetTheTouchFallThrough)
{
    scene->SetPlaceTouchLock(false);
    touch(centreOf(far), 1);
    EXPECT_EQ(ids(), std::vector<std::string>{"scene"}) << "mode 4 does not answer mask 1";
    touch(centreOf(far), 4);
    EXPECT_EQ(ids(), std::vector<std::string>{"far"});

    pad->flags |= vyk_ActivePlace::FlagDisabled;
    touch(centreOf(pad));
    EXPECT_EQ(ids(), std::vector<std::string>{"scene"});
    pad->flags &= ~vyk_ActivePlace::FlagDisabled;

    fw::LogCapture log;
    // Unlike a place that is disabled or does not match the mask, a place that fails the friend
    // test uses the touch up: neither its own list nor the scene's runs.
    touch(centreOf(gate));
    EXPECT_TRUE(ids().empty()) << "gate's level 3 is above pad's 2";
    EXPECT_EQ(log.count("TestFrend not Passed! Touch->402"), 1u);
    // Raised from 2 to 3, the pad is level with the gate, which shows that an equal level is
    // enough to pass.
    pad->friendLevel = 3;
    touch(centreOf(gate));
    EXPECT_EQ(ids(), std::vector<std::string>{"gate"});
}

TEST_F(PlaceTouchTest, FriendTestNamingNoPlaceFailsAndNoNameAlwaysPasses)
{
    EXPECT_TRUE(vykcom_TestFrend(pad));
    std::snprintf(gate->friendTestName, sizeof gate->friendTestName, "%s", "nobody");
    EXPECT_FALSE(vykcom_TestFrend(gate));
    EXPECT_FALSE(vykcom_TestFrend(nullptr));
}

// One touch falls on a place and one where no place is. Each logs a message of its own, so the
// counts show that both paths ask whether input is enabled.
TEST_F(PlaceTouchTest, DisabledInputStopsTouchesOnPlacesAndOnTheScene)
{
    scene->SetPlaceTouchLock(false);
    vykcom_DisableInput();
    fw::LogCapture log;
    touch(centreOf(pad));
    touch(fw::Vec2(900, 700));
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(log.count("Active input disabled! Touch->400"), 1u);
    EXPECT_EQ(log.count("Active input disabled! NoActiveTouch"), 1u);
}

TEST_F(PlaceTouchTest, WithoutSceneProcsTheNoPlaceHandlerGetsTheScenePoint)
{
    static fw::Vec2 seen;
    static int calls;
    // The lambda captures nothing and reports through these statics. They keep their values if the
    // test is repeated in one run, so the count starts again from zero.
    calls = 0;
    for (int slot = 0; slot < vyk_Scene::TouchProcCount; ++slot)
        scene->GetTouchProc(slot).Clear();
    // The handler is not part of the scene, so the old one is kept and put back right after the
    // touch, before the results are checked.
    const vyk_ProcHandler previous = vykcom_GetNoActivePlaceTouchHandler();
    vykcom_SetNoActivePlaceTouchHandler([](uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap*,
                                           intptr_t point, intptr_t, intptr_t, intptr_t) -> int32_t {
        EXPECT_EQ(code, 21u);
        EXPECT_EQ(place, nullptr);
        seen = *reinterpret_cast<const fw::Vec2*>(point);
        ++calls;
        return 1;
    });
    touch(fw::Vec2(900, 700));
    vykcom_SetNoActivePlaceTouchHandler(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, fw::Vec2(900, 700));
}

// ---- The interval list ------------------------------------------------------------------------

TEST_F(PlaceTouchTest, IntervalListUsesTheSameGateAndStopsOnMinusOne)
{
    // The first proc skips b, then c runs and its -1 ends the list before d, leaving a and c. Only
    // slots 0 to 3 are set here.
    pad->intervalProcs[0] = vyktest::ProcSlotFromText("touchprobe:{id=a}{MissNextCalls=1}");
    pad->intervalProcs[1] = vyktest::ProcSlotFromText("touchprobe:{id=b}");
    pad->intervalProcs[2] = vyktest::ProcSlotFromText("touchprobe:{id=c}{res=-1}");
    pad->intervalProcs[3] = vyktest::ProcSlotFromText("touchprobe:{id=d}");
    vykcom_CallIntervalProcList(pad);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "c"}));
    // Interval calls carry code 49, where touch calls carry 21, so one proc can tell them apart.
    EXPECT_EQ(touchCalls()[0].code, 49u);

    touchCalls().clear();
    pad->SetIntervalsBlocked(true);
    vykcom_CallIntervalProcList(pad);
    // The block is lifted before the place is disabled, so each of the two conditions has to stop
    // the list by itself.
    pad->SetIntervalsBlocked(false);
    pad->flags |= vyk_ActivePlace::FlagDisabled;
    vykcom_CallIntervalProcList(pad);
    EXPECT_TRUE(ids().empty());
}

} // namespace

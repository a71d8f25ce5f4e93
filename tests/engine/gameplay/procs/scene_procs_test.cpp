// The "scene", "load", "exit" and "log" procs, called by name through the proc runner as
// scene data calls them.
#include "engine/gameplay/procs/scene_procs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app/application_state.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/procs/proc_list.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"

namespace {

// Starts each test in the scene "start" and collects message boxes as text instead of showing
// them, so a test can compare exactly what was reported.
class SceneProcsTest : public vyktest::LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        start = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
        ASSERT_NE(start, nullptr);
        headless->frame();
        // Installed after the start scene has loaded, so boxes holds only what comes later. The
        // handler captures this and must not outlive the fixture.
        previousBoxes =
            platform::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
                // Joined as title, colon and text: a box titled "Error" is compared as "Error:
                // Cannot load nosuchscene scene."
                boxes.push_back(title + ": " + text);
            });
    }

    void TearDown() override
    {
        // Put back before the base class tears down, so that no box raised from then on reaches
        // this object.
        platform::setMessageBoxHandler(previousBoxes);
        LoadedSceneTest::TearDown();
    }

    static int32_t call(const char* text, vyk_ActivePlace* place = nullptr)
    {
        // The current scene is looked up for each call, because an earlier call in the same test
        // may have replaced start.
        return vykcom_CallProcByText(0x30002, text, vykcom_GetCurrentScene(), place, 0, 0, 0, 0, 0, 0);
    }

    // Once another scene has loaded, the tests only compare this pointer and do not follow it.
    vyk_Scene* start = nullptr;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previousBoxes;
};

TEST_F(SceneProcsTest, LogWritesEveryEntryInKeyOrder)
{
    fw::LogCapture log;
    EXPECT_EQ(call("log:{zeta=last}{Alpha=First}{mid=2}"), 1);
    // Sorted by key, not in the order written. The parser has lowered "Alpha" to "alpha", but the
    // value "First" keeps its capital.
    const std::vector<std::string> expected = {"alpha=First", "mid=2", "zeta=last"};
    std::vector<std::string> lines;
    // Other lines may be in the log, so only the expected ones are picked out, in the order they
    // were written.
    for (const std::string& line : log.lines())
        if (line == expected[0] || line == expected[1] || line == expected[2]) lines.push_back(line);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(vykcom_ProcLog(0, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
}

TEST_F(SceneProcsTest, SceneLoadsByNameAndAMissingSceneIsReported)
{
    // Without a "load" key the answer is 0, the same as for a successful load below, so the
    // current scene has to be checked as well.
    EXPECT_EQ(call("scene:{other=x}"), 0);
    EXPECT_EQ(vykcom_GetCurrentScene(), start);

    EXPECT_EQ(call("scene:{Load=nosuchscene}"), -2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Cannot load nosuchscene scene."});
    EXPECT_EQ(vykcom_GetCurrentScene(), start);

    // Outside a deferring scope the scene changes within the call; no frame is needed before the
    // check.
    EXPECT_EQ(call("scene:{Load=level1}"), 0);
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "level1");
}

TEST_F(SceneProcsTest, ASceneAskedForInATouchListLoadsAfterTheListRan)
{
    vyk_PlaceProc procs[3];
    // The scene proc sits between two log procs, so the third slot shows whether the list goes on
    // after a load was asked for.
    for (int slot = 0; slot < 3; ++slot)
        procs[slot].handler = vykcom_FindProc(slot == 1 ? "scene" : "log")->handler;
    // These maps do not pass through the text parser, so their keys are written in lower case
    // here.
    procs[0].params = {{"before", fw::Value("1")}};
    procs[1].params = {{"load", fw::Value("level1")}};
    procs[2].params = {{"after", fw::Value("1")}};
    vyk_ActivePlace* place = vykcom_GetActivePlace(0);
    ASSERT_NE(place, nullptr);

    fw::LogCapture log;
    fw::ValueMap working;
    vykcom_CallProcList(procs, 3, start, place, fw::Vec2(), working, nullptr, true);
    // The whole list ran on the old scene's places.
    EXPECT_EQ(log.count("before=1"), 1u);
    EXPECT_EQ(log.count("after=1"), 1u);
    EXPECT_EQ(vykcom_GetCurrentScene(), start);
    // The place is compared too: a load in the middle of the list would have pulled it from under
    // the third proc.
    EXPECT_EQ(vykcom_GetActivePlace(0), place);
    EXPECT_TRUE(boxes.empty());

    // The waiting load is carried out during this frame.
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), start);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "level1");
}

TEST_F(SceneProcsTest, AMissingSceneIsReportedAtOnceWhileLoadsWait)
{
    {
        // The inner block ends the scope before the checks; leaving it does not itself load the
        // scene.
        vykcom_SceneLoadDeferScope scope;
        EXPECT_EQ(call("scene:{Load=nosuchscene}"), -2);
        // Here 0 means that the scene was found and its load is waiting, not that it has loaded.
        EXPECT_EQ(call("scene:{Load=level1}"), 0);
    }
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Cannot load nosuchscene scene."});
    EXPECT_EQ(vykcom_GetCurrentScene(), start) << "the found scene waits for the next poll";
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "level1");
}

TEST_F(SceneProcsTest, LoadGivesThePlaceItsContent)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(2);
    ASSERT_NE(place, nullptr);
    auto* node = dynamic_cast<vyk_Node*>(place->baseNode);
    ASSERT_NE(node, nullptr);
    // Counts anew on each call, so the same lambda serves before and after a load.
    const auto extraChildren = [node] { return node->GetSlot(vyk_Node::SlotExtra)->getChildrenCount(); };
    EXPECT_EQ(call("load:{sprite=img/flag.png}"), 0) << "no place, nothing loaded";
    const std::size_t before = extraChildren();
    // Content without a slot of its own goes into the "Extra" slot.
    EXPECT_EQ(call("load:{sprite=img/flag.png}", place), 1);
    EXPECT_EQ(extraChildren(), before + 1);
    EXPECT_EQ(call("load:{clear=Extra}", place), 1);
    // Clearing empties the whole slot, so the count is 0 and not the earlier value of before.
    EXPECT_EQ(extraChildren(), 0u);
}

TEST_F(SceneProcsTest, ExitRequestsTheEndOfTheRunningApplication)
{
    EXPECT_EQ(call("exit:{now=1}"), 1);
    // The proc only asks for the end: it returns to its caller, and the request is read from the
    // application state.
    EXPECT_EQ(vykcom_AppState, vykAppState_ExitRequested);
}

} // namespace

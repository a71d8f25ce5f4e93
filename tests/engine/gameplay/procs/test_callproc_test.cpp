// "test" and "callproc" through proc-call texts on the procs fixture scene: the conditions and
// the pass or fail proc they pick, as a table; the procs "callproc" collects, at once, after a
// wait on the headless clock and once the place has left the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/procs/callproc_proc.h"
#include "engine/gameplay/procs/procs_scene_support.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::ProcsSceneTest;

// Adds a handler that counts its calls and answers 0, for tests in which a proc's answer must not
// be mistaken for "not called yet".
class TestAndCallProcTest : public ProcsSceneTest
{
protected:
    // Static because a proc handler is a plain function without an object. The count therefore
    // carries over between tests, and a test that reads it sets it to 0 first.
    static inline int zeroCalls = 0;
    static int32_t answerZero(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                              intptr_t)
    {
        ++zeroCalls;
        return 0;
    }
};

TEST_F(TestAndCallProcTest, TestPicksThePassOrFailProcByItsConditions)
{
    placeNamed("lamp")->lastAnimation = "walk";
    placeNamed("door")->lastAnimation = "idle";
    // Each text is split twice: "passprocparam0=label=pass" splits at its first "=" into a key and
    // "label=pass", which then becomes the parameter label with the value pass. The numbers 0 and
    // 9 are the two ends of the range that is read.
    const std::string refs = "{passproc=paramprobe}{passprocparam0=label=pass}{failproc=paramprobe}"
                             "{failprocparam9=label=fail}";
    struct Case
    {
        std::string conditions;
        const char* place;
        int result;
        const char* label;
        // The place the chosen proc runs for, which "passplace" can change to another one.
        const char* calledFor;
    };
    // All conditions must hold, so a failed raycast outweighs a matching "lastanim". With "aplist"
    // the listed places are tested instead of door: lamp walks and passes, the unknown name is
    // skipped, but adding the idle door fails the test. An unknown "passplace" falls back to the
    // tested place.
    const Case cases[] = {
        {"", "door", 1, "pass", "door"},
        {"{raycast=lamp}", "door", 0, "fail", "door"},
        {"{lastanim=idle|walk}", "door", 1, "pass", "door"},
        {"{lastanim=Idle}", "door", 0, "fail", "door"},
        {"{aplist=lamp&nowhere}{lastanim=walk}", "door", 1, "pass", "door"},
        {"{aplist=lamp&door}{lastanim=walk}", "door", 0, "fail", "door"},
        {"{raycast=lamp}{lastanim=idle}", "door", 0, "fail", "door"},
        {"{passplace=lamp}", "door", 1, "pass", "lamp"},
        {"{passplace=nowhere}", "door", 1, "pass", "door"},
        {"{charplace=mark}", "door", 1, "pass", "door"},
    };
    for (const Case& c : cases) {
        probeCalls().clear();
        const std::string text = "test:" + c.conditions + refs;
        EXPECT_EQ(run(text, c.place), c.result) << text;
        // Exactly one of the two procs may run. The assertion also guards the reads of element 0
        // below.
        ASSERT_EQ(probeCalls().size(), 1u) << text;
        EXPECT_EQ(probeCalls()[0].code, static_cast<uint32_t>(vykEvent_TestProc)) << text;
        EXPECT_EQ(probeCalls()[0].label, c.label) << text;
        EXPECT_EQ(probeCalls()[0].place, c.calledFor) << text;
    }
}

TEST_F(TestAndCallProcTest, TestReadsTheContactPartnerOnlyFromAPlaceWord)
{
    // No pass or fail proc is named, so the return value alone tells how the condition came out.
    const char* text = "test:{curphyscontact=crate|ball}";
    vyk_ActivePlace* door = placeNamed("door");
    struct Case
    {
        intptr_t word;
        int result;
    };
    std::vector<fw::Node*> radarList{placeNamed("crate")->baseNode};
    // Only a word that points to a place can fail the condition: lamp is not in the list and gives
    // 0. A word of 0 or the address of a node list names no partner, and the test passes.
    const Case cases[] = {{reinterpret_cast<intptr_t>(placeNamed("crate")), 1},
                          {reinterpret_cast<intptr_t>(placeNamed("lamp")), 0},
                          {0, 1},
                          {reinterpret_cast<intptr_t>(&radarList), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(vykcom_CallProcByText(132, text, scene, door, 0, c.word, 0, 0, 0, 0), c.result);
}

TEST_F(TestAndCallProcTest, TestWithoutAPlaceOrWithAnUnknownProc)
{
    // No condition is given, which passes for a place in the table above; without a place the
    // answer is 0 and the pass proc is not called.
    EXPECT_EQ(vykcom_CallProcByText(21, "test:{passproc=paramprobe}", scene, nullptr, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(probeCalls().empty());
    fw::LogCapture log;
    // The bare "raycast" makes the test fail, so the fail proc is looked up. Its unknown name is
    // logged and the result stays 0.
    EXPECT_EQ(run("test:{raycast}{failproc=nosuch}", "door"), 0);
    EXPECT_EQ(log.count("Can't find Active FailProc:nosuch (Test)"), 1u);
}

TEST_F(TestAndCallProcTest, CallProcRunsUseProcsOnceEachInTheirOrder)
{
    struct Case
    {
        const char* text;
        int result;
        std::vector<std::string> labels;
    };
    // In the first row 3 is listed twice but runs once, 9 and -1 are skipped, and 3 comes before 1
    // as written. "use" without numbers calls nothing, and a filter that finds no place does not
    // fall back to door, whose init proc the second row did reach.
    const Case cases[] = {
        {"callproc:{name=use}{procnum=3,1,3,9,-1}", 1, {"use3", "use1"}},
        {"callproc:{name=INIT}", 1, {"init"}},
        {"callproc:{procnum=1}", 0, {}},
        {"callproc:{name=use}", 0, {}},
        {"callproc:{name=init}{allbyfilter=Bullet}", 0, {}},
    };
    for (const Case& c : cases) {
        probeCalls().clear();
        EXPECT_EQ(run(c.text, "door"), c.result) << c.text;
        EXPECT_EQ(labels(), c.labels) << c.text;
        for (const auto& call : probeCalls())
            EXPECT_EQ(call.code, static_cast<uint32_t>(vykEvent_CallProc)) << c.text;
    }
}

TEST_F(TestAndCallProcTest, DelayedCallRunsOnceAfterItsTimeEvenWhenTheProcAnswersZero)
{
    vyk_ActivePlace* door = placeNamed("door");
    door->useProcs[2].handler = answerZero;
    zeroCalls = 0;
    // The 1 says that the wait has begun; the handler's own 0 comes too late to be the answer.
    EXPECT_EQ(run("callproc:{name=use}{procnum=2}{time=2}", "door"), 1);
    EXPECT_EQ(run("callproc:{name=init}{time=2}", "door"), 1) << "a second wait runs beside the first";
    // At 60 frames a second the two seconds end near frame 120: nothing may have run after 110
    // frames, and both calls must have run after 130.
    headless->frames(110);
    EXPECT_EQ(zeroCalls, 0);
    EXPECT_TRUE(probeCalls().empty());
    headless->frames(20);
    EXPECT_EQ(zeroCalls, 1);
    ASSERT_EQ(probeCalls().size(), 1u);
    EXPECT_EQ(probeCalls()[0].code, static_cast<uint32_t>(vykEvent_CallProc));
    EXPECT_NEAR(probeCalls()[0].time, 2.0, 0.05);
    // Five more seconds show that an answer of 0 does not keep the wait alive and call the proc
    // again.
    headless->frames(300);
    EXPECT_EQ(zeroCalls, 1);
    EXPECT_EQ(probeCalls().size(), 1u);
}

TEST_F(TestAndCallProcTest, OutOfViewCallRunsWhenThePlaceLeavesTheView)
{
    auto* door = dynamic_cast<vyk_Node*>(placeNamed("door")->baseNode);
    ASSERT_NE(door, nullptr);
    // A node checks whether it is in view when it has moved.
    door->setPosition(door->getPosition() + fw::Vec2(1, 0));
    // The view check happens in a frame, so IsInView() is read only after one has run.
    headless->frame();
    ASSERT_TRUE(door->IsInView());
    EXPECT_EQ(run("callproc:{name=use}{procnum=1}{outview}", "door"), 1);
    headless->frames(120);
    EXPECT_TRUE(probeCalls().empty()) << "in view, without a time limit in practice";
    // Far outside the view, which is what the wait is for; moving the place also makes its node
    // check again.
    door->setPosition(fw::Vec2(-5000, -5000));
    headless->frames(5);
    EXPECT_EQ(labels(), std::vector<std::string>{"use1"});
    // The place is still out of view during these frames, so a wait that did not end with its call
    // would show up as a second one.
    headless->frames(60);
    EXPECT_EQ(probeCalls().size(), 1u);
}

TEST_F(TestAndCallProcTest, DelayedCallWithoutABaseNodeAnswersZero)
{
    vyk_ActivePlace* unused = vykcom_GetActivePlaceRecord(vykcom_ActivePlaceSlotCount - 1);
    // The test rests on this slot being unused; a base node here would let the wait start and
    // return 1.
    ASSERT_EQ(unused->baseNode, nullptr);
    // With a handler set, the missing base node is what is left to explain the 0, not a missing
    // init proc.
    unused->initProc.handler = answerZero;
    EXPECT_EQ(vykcom_CallProcByText(21, "callproc:{name=init}{time=1}", scene, unused, 0, 0, 0, 0, 0, 0), 0);
    // The record belongs to the shared place table, so the handler is removed again for whoever
    // uses the slot next.
    unused->initProc.handler = nullptr;
}

} // namespace

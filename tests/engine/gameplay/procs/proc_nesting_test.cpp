// Procs that call themselves, written as scene rows on the procs fixture scene: an init proc
// that runs the place's own init proc, one that runs two use procs that each run it again,
// and a use proc that runs itself through "#useproc". The runner stops each chain at its
// nesting limit with one log line, and the procs of later calls run as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/procs_scene_support.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::ProcsSceneTest;

using ProcNestingTest = ProcsSceneTest;

TEST_F(ProcNestingTest, ASelfCallingProcStopsAtTheNestingLimit)
{
    struct Row
    {
        const char* name;
        const char* value;
    };
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        bool byInit; // started as the scene load starts it, else as the place's use proc 1
    };
    const Case cases[] = {
        {"init proc calls itself", {{"InitProc", "callproc:{name=init}"}}, true},
        {"init proc calls two use procs that call it",
         {{"InitProc", "callproc:{name=use}{procnum=1,3}"},
          {"UseProc_1", "callproc:{name=init}"},
          {"UseProc_3", "callproc:{name=init}"}},
         true},
        {"use proc calls itself", {{"UseProc_1", ":{#useproc=1}"}}, false},
    };
    vyk_ActivePlace* door = placeNamed("door");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Row& row : c.rows)
            vykcom_SetActivePlaceParamByName(door->baseNode, row.name, row.value);
        fw::LogCapture log;
        if (c.byInit)
            vykcom_CallInitProcs();
        else
            door->CallUseProc(1);
        EXPECT_EQ(log.count("Proc calls nested deeper than 64"), 1u);

        probeCalls().clear();
        EXPECT_EQ(run("paramprobe:{label=after}", "door"), 1) << "the next call runs";
        EXPECT_EQ(labels(), std::vector<std::string>{"after"});
        for (const Row& row : c.rows)
            vykcom_SetActivePlaceParamByName(door->baseNode, row.name, "");
    }
}

TEST_F(ProcNestingTest, AChainBelowTheLimitRunsToItsEnd)
{
    // Each use proc runs the next one through "#useproc": 9 nested calls.
    vyk_ActivePlace* door = placeNamed("door");
    for (int n = 0; n < 8; ++n) {
        const std::string next = ":{#useproc=" + std::to_string(n + 1) + "}";
        vykcom_SetActivePlaceParamByName(door->baseNode, ("UseProc_" + std::to_string(n)).c_str(), next.c_str());
    }
    vykcom_SetActivePlaceParamByName(door->baseNode, "UseProc_8", "paramprobe:{label=last}");
    fw::LogCapture log;
    door->CallUseProc(0);
    EXPECT_EQ(labels(), std::vector<std::string>{"last"});
    EXPECT_EQ(log.count("Proc calls nested deeper"), 0u);
}

} // namespace

// Procs whose work outlives the place they name, on the procs fixture scene: a timed
// "callproc" whose place is released before the time is up (and whose slot another node may
// have taken by then), and "setcamerabox" whose place is released while the camera follows
// it. Run under the sanitizers, a pointer kept past the release shows as a read of freed
// memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/procs_scene_support.h"

namespace {

using vyktest::ProcsSceneTest;

using ProcsReleaseTest = ProcsSceneTest;

TEST_F(ProcsReleaseTest, ATimedCallProcSkipsAPlaceReleasedBeforeItsTime)
{
    struct Case
    {
        const char* place;
        bool slotTakenAgain;
    };
    for (const Case& c : {Case{"door", false}, Case{"mark", true}}) {
        SCOPED_TRACE(c.place);
        vyk_ActivePlace* place = placeNamed(c.place);
        ASSERT_NE(place, nullptr);
        const int index = place->index;
        vykcom_SetActivePlaceParamByName(place->baseNode, "Team", "doomed");
        vykcom_SetActivePlaceParamByName(place->baseNode, "InitProc", "paramprobe:{label=doomed}");
        probeCalls().clear();
        EXPECT_EQ(run("callproc:{name=init}{allbyfilter=AP,Team=doomed}", "lamp"), 1);
        EXPECT_EQ(labels(), std::vector<std::string>{"doomed"}) << "the filter finds the place";

        // The lamp's wait would call the place's init proc in 1 s.
        probeCalls().clear();
        EXPECT_EQ(run("callproc:{name=init}{allbyfilter=AP,Team=doomed}{time=1}", "lamp"), 1);
        headless->frames(10);
        vykcom_ReleaseActivePlace(index);
        if (c.slotTakenAgain) {
            vyk_Node* node = vyk_Node::create();
            scene->GetWorldLayer()->addChild(node);
            ASSERT_EQ(vykcom_AttachActivePlace(node, nullptr, index, vyk_NodeType::ActivePlace, true), index);
            vykcom_SetActivePlaceParamByName(node, "InitProc", "paramprobe:{label=newcomer}");
        }
        headless->frames(120);
        EXPECT_TRUE(probeCalls().empty()) << probeCalls().front().label;
    }
}

TEST_F(ProcsReleaseTest, TheCameraLetsGoOfABoxWhosePlaceIsReleased)
{
    vyk_PlaceProc& follow = scene->GetFollowProc();
    follow.handler = vykcom_FindProc("paramprobe")->handler;
    follow.params["label"] = fw::Value("camera");
    struct Case
    {
        const char* text;
        const char* place;
    };
    for (const Case& c : {Case{"setcamerabox:{}", "lamp"}, Case{"setcamerabox:{time=5}", "door"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text, c.place), 1);
        ASSERT_EQ(scene->GetTemporaryFollowerParams().target, placeNamed(c.place)->baseNode);
        vykcom_ReleaseActivePlace(placeNamed(c.place)->index);
        // The frame gives the released node back; the follower runs after it.
        headless->frame();
        scene->UpdateFollower(0.1f);
        EXPECT_EQ(scene->GetTemporaryFollowerParams().target, nullptr);
        EXPECT_EQ(&scene->GetFollowerParams(0.0f), &scene->GetDefaultFollowerParams());
    }
}

} // namespace

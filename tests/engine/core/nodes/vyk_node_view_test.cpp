// vyk_Node's view check on a running scene: the owner place is disabled while its touch
// rectangle is out of view and enabled again when it comes back, each change once; mode 0
// keeps it in view and switches on a place the check had switched off; nothing is checked
// without a changed transform, a changed view size or an owner.
#include "engine/core/nodes/vyk_node.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/resources.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "support/headless_director.h"

namespace {

class VykNodeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless = std::make_unique<fwtest::HeadlessDirector>();
        app = std::make_unique<vyk_Application>("VykNodeViewTest", nullptr);
        vykcom_SetAppState(vykAppState_Running);
        scene = vykcom_LoadScene("", "rlu", true, nullptr, nullptr);
        ASSERT_NE(scene, nullptr);
        headless->frame();
        vykcom_ScreenResize(headless->view());
        scene->SetViewScale(1.0f);

        node = vyk_Node::create();
        node->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
        scene->GetRootLayer()->addChild(node);
        index = vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, false);
        place = vykcom_GetActivePlace(index);
        ASSERT_NE(place, nullptr);
        node->SetOwnerId(index);
        place->touchSize = fw::Size(20.0f, 20.0f);
        place->distanceHandleMask = vyk_ActivePlace::EnableFlags;
        view = scene->GetViewRect();
        ASSERT_GT(view.size.width, 40.0f);
        ASSERT_GT(view.size.height, 40.0f);
    }

    void TearDown() override
    {
        vykcom_TeardownScene(nullptr);
        app.reset();
        headless.reset();
        vykcom_SetCurrentScene(nullptr);
        vykcom_ResetResources();
    }

    fw::Vec2 inside() const { return fw::Vec2(view.getMidX(), view.getMidY()); }
    fw::Vec2 outside() const { return fw::Vec2(view.getMaxX() + 100.0f, view.getMidY()); }

    std::unique_ptr<fwtest::HeadlessDirector> headless;
    std::unique_ptr<vyk_Application> app;
    vyk_Scene* scene = nullptr;
    vyk_Node* node = nullptr;
    vyk_ActivePlace* place = nullptr;
    int index = -1;
    fw::Rect view;
};

TEST_F(VykNodeViewTest, TestedModeSwitchesThePlaceAsItLeavesAndEntersTheView)
{
    node->setPosition(outside());
    node->SetViewCheckMode(1);
    headless->frame();
    EXPECT_FALSE(node->IsInView());
    EXPECT_TRUE(place->IsDisabled()) << "out of view: disabled by the distance-handle mask";

    node->setPosition(inside());
    headless->frame();
    EXPECT_TRUE(node->IsInView());
    EXPECT_FALSE(place->IsDisabled());

    // A disable from elsewhere stands while the state does not change.
    place->SetEnabled(false, vyk_ActivePlace::EnableFlags, 0, false);
    node->setPosition(inside() + fw::Vec2(1.0f, 0.0f));
    headless->frame();
    EXPECT_TRUE(place->IsDisabled());
}

TEST_F(VykNodeViewTest, ModeZeroIsAlwaysInViewAndChecksOnce)
{
    node->setPosition(outside());
    node->SetViewCheckMode(0);
    headless->frame();
    EXPECT_TRUE(node->IsInView());
    EXPECT_FALSE(place->IsDisabled());

    node->SetViewCheckMode(-1);
    headless->frame();
    EXPECT_FALSE(node->IsInView());
    EXPECT_FALSE(place->IsDisabled()) << "both states start out of view: no change, no switch";
}

TEST_F(VykNodeViewTest, ModeZeroSwitchesOnAPlaceTheCheckHadSwitchedOff)
{
    node->setPosition(outside());
    node->SetViewCheckMode(1);
    headless->frame();
    ASSERT_TRUE(place->IsDisabled());
    node->SetViewCheckMode(0);
    headless->frame();
    EXPECT_TRUE(node->IsInView());
    EXPECT_FALSE(place->IsDisabled()) << "always in view: on again";

    // A place switched off elsewhere while in view stays off.
    node->setPosition(inside());
    node->SetViewCheckMode(1);
    headless->frame();
    place->SetEnabled(false, vyk_ActivePlace::EnableFlags, 0, false);
    node->SetViewCheckMode(0);
    headless->frame();
    EXPECT_TRUE(place->IsDisabled());
}

TEST_F(VykNodeViewTest, ANodeStandingStillIsCheckedAgainWhenTheViewSizeChanges)
{
    // Out of a view shrunk to its middle tenth, in the whole view: the node does not move
    // while the view grows back, and comes into view all the same.
    node->setPosition(inside() + fw::Vec2(view.size.width * 0.3f, 0.0f));
    node->SetViewCheckMode(1);
    scene->SetViewScale(0.1f);
    headless->frame();
    ASSERT_FALSE(node->IsInView());
    ASSERT_TRUE(place->IsDisabled());
    headless->frame();
    scene->SetViewScale(1.0f);
    headless->frame();
    EXPECT_TRUE(node->IsInView());
    EXPECT_FALSE(place->IsDisabled());
}

TEST_F(VykNodeViewTest, NoCheckWithoutAChangedTransformOrAnOwner)
{
    node->setPosition(outside());
    headless->frame();
    node->SetViewCheckMode(1);
    node->CheckInView(0);
    EXPECT_FALSE(place->IsDisabled()) << "the transform did not change";

    node->SetOwnerId(-1);
    node->CheckInView(fw::Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_FALSE(place->IsDisabled()) << "no owner place";
}

} // namespace

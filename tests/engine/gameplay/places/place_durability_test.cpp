// Durability changes and their procs, use procs, and the look and placement operations of a
// place, on the touches fixture scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/loaded_scene_fixture.h"
#include "engine/proc_slot.h"
#include "framework/scene/sprite.h"

namespace {

using vyktest::LoadedSceneTest;

// One call of the probe. The durability is copied when the call is made, because the proc gets
// only the address of a value that later changes.
struct DurabilityCall
{
    uint32_t code;
    std::string label;
    float durability;
};

// The probe is a plain function with no object to write to, so it and the tests share this list.
// It lives as long as the program, which is why SetUp empties it.
std::vector<DurabilityCall>& durabilityCalls()
{
    static std::vector<DurabilityCall> calls;
    return calls;
}

int32_t durabilityProbe(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t durability,
                        intptr_t, intptr_t, intptr_t)
{
    // The first integer argument carries the address of a float and not the number itself. A null
    // address is recorded as -1.
    durabilityCalls().push_back({code, (*params)["label"].asString(),
                                 durability ? *reinterpret_cast<const float*>(durability) : -1.0f});
    return 1;
}

class PlaceDurabilityTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        // Registered before the scene is loaded and taken away before the base class tears down,
        // so the name is known for the whole life of the scene.
        hook = std::make_unique<vyktest::ProcHook>("durprobe", durabilityProbe);
        durabilityCalls().clear();
        ASSERT_NE(load("touches"), nullptr);
        pad = placeNamed("pad");
        ASSERT_NE(pad, nullptr);
    }

    void TearDown() override
    {
        hook.reset();
        LoadedSceneTest::TearDown();
    }

    // Fills a proc slot directly and not through a parameter row. The label comes back in the
    // params and tells the tests which slot was called.
    static void setProc(vyk_PlaceProc& proc, const char* label)
    {
        proc = vyktest::ProcSlotFromText(std::string("durprobe:{label=") + label + "}");
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const DurabilityCall& call : durabilityCalls())
            out.push_back(call.label);
        return out;
    }

    std::unique_ptr<vyktest::ProcHook> hook;
    vyk_ActivePlace* pad = nullptr;
};

// A threshold counts when it lies above the new durability, and the nearest one is called. 10 - 2
// = 8 picks 8.2. At 7.5 the nearest is still 8.2, so nothing is called. At 4.5 the value 5 is
// nearer, and its proc runs.
TEST_F(PlaceDurabilityTest, ThresholdFiresOnceForTheNearestValueAbove)
{
    pad->SetDurability(10.0f);
    const float values[] = {9.5f, 8.2f, 5.0f};
    const char* names[] = {"t9.5", "t8.2", "t5"};
    for (int i = 0; i < 3; ++i) {
        pad->thresholds[i].value = values[i];
        setProc(pad->thresholds[i].proc, names[i]);
    }
    // At 8 both 9.5 and 8.2 lie above; 8.2 is the nearer one.
    pad->ChangeDurability(-2.0f);
    EXPECT_EQ(labels(), std::vector<std::string>{"t8.2"});
    EXPECT_EQ(durabilityCalls()[0].code, 114u);
    EXPECT_FLOAT_EQ(durabilityCalls()[0].durability, 8.0f);
    pad->ChangeDurability(-0.5f);
    EXPECT_EQ(labels(), std::vector<std::string>{"t8.2"})
        << "the same threshold does not fire twice in a row";
    pad->ChangeDurability(-3.0f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"t8.2", "t5"}));
}

// At 12 - 2 = 10 the first threshold is 1.7 away, which is kept as 1. The second is 0.2 away, less
// than 1, so it takes over.
TEST_F(PlaceDurabilityTest, KeptDistanceIsCutToAWholeNumber)
{
    pad->SetDurability(12.0f);
    pad->thresholds[0].value = 11.7f;
    pad->thresholds[1].value = 10.2f;
    setProc(pad->thresholds[0].proc, "t11.7");
    setProc(pad->thresholds[1].proc, "t10.2");
    pad->ChangeDurability(-2.0f);
    EXPECT_EQ(labels(), std::vector<std::string>{"t10.2"}) << "0.2 is below the kept distance 1";
}

TEST_F(PlaceDurabilityTest, ChangeProcsInOrderAndBelowZeroStops)
{
    pad->SetDurability(5.0f);
    setProc(pad->durabilityChangedProc, "changed");
    setProc(pad->durabilityIncreaseProc, "up");
    setProc(pad->durabilityDecreaseProc, "down");
    setProc(pad->durabilityBelowZeroProc, "zero");
    // Far above every value used here, so it would be called after each change unless something
    // stops it first.
    pad->thresholds[0].value = 100.0f;
    setProc(pad->thresholds[0].proc, "threshold");
    pad->ChangeDurability(1.0f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"changed", "up", "threshold"}));
    durabilityCalls().clear();
    // 6 - 6 is exactly 0, and that is already enough for the below-zero proc. The threshold at 100
    // is not called after it.
    pad->ChangeDurability(-6.0f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"changed", "down", "zero"}));
    EXPECT_EQ(durabilityCalls()[2].code, 115u);
    durabilityCalls().clear();
    pad->ChangeDurability(0.0f);
    // This value marks a durability that does not change. As a float it is so large that taking 5
    // away rounds back to the same number, so the empty list is the real proof that the change was
    // skipped. It also shows that SetDurability calls none of these procs.
    pad->SetDurability(2147483647.0f);
    pad->ChangeDurability(-5.0f);
    EXPECT_TRUE(durabilityCalls().empty());
    EXPECT_EQ(pad->durability, 2147483647.0f);
}

TEST_F(PlaceDurabilityTest, UseProcSkipsADisabledPlace)
{
    setProc(pad->useProcs[4], "use");
    // The 1 is the probe's own return value passed on; 2 is the answer when no proc was called.
    EXPECT_EQ(pad->CallUseProc(4), 1);
    EXPECT_EQ(durabilityCalls().back().code, 155u);
    pad->flags |= vyk_ActivePlace::FlagDisabled;
    EXPECT_EQ(pad->CallUseProc(4), 2);
    EXPECT_EQ(pad->CallUseProc(9), 2);
    // Still the single call from before the place was disabled.
    EXPECT_EQ(durabilityCalls().size(), 1u);
}

TEST_F(PlaceDurabilityTest, OpacityColourAndPlacement)
{
    ASSERT_TRUE(pad->SetSprite("img/sun.png"));
    EXPECT_EQ(pad->SetOpacityPercent(150.0f), 100.0f);
    EXPECT_EQ(pad->sprite->getOpacity(), 255);
    EXPECT_EQ(pad->SetOpacityPercent(-5.0f), 0.0f);
    EXPECT_EQ(pad->baseNode->getOpacity(), 0);
    pad->SetOpacityPercent(50.0f);
    EXPECT_EQ(pad->sprite->getOpacity(), 128);
    // 99 percent of 255 is 252.45 and gives 253, so fractions are rounded up and not to the
    // nearest whole number.
    pad->SetOpacityPercent(99.0f);
    EXPECT_EQ(pad->sprite->getOpacity(), 253);

    pad->SetColor(fw::Color4F(1.0f, 0.0f, 0.0f, 0.5f), true);
    EXPECT_EQ(pad->sprite->getColor(), fw::Color3B(255, 0, 0));
    EXPECT_EQ(pad->baseNode->getColor(), fw::Color3B(255, 255, 255)) << "base skipped";
    // The base node gets a colour of its own, so that SetTint, called without arguments, can be
    // seen to copy it to the sprite in place of the red.
    pad->baseNode->setColor(fw::Color3B(0, 0, 255));
    EXPECT_FLOAT_EQ(pad->GetColor().a, 1.0f);
    pad->SetTint();
    EXPECT_EQ(pad->sprite->getColor(), fw::Color3B(0, 0, 255));

    vyk_ActivePlace* far = placeNamed("far");
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(pad->PlaceAt(far));
    // PlaceAt only asks for the move, and the node takes the position when it is visited later, so
    // a few frames must pass before the check.
    for (int frame = 0; frame < 4; ++frame)
        headless->frame();
    EXPECT_EQ(pad->baseNode->getPosition(), far->baseNode->getPosition()) << "applied on a later visit";
    pad->ApplyPlace(false);
    EXPECT_EQ(pad->baseNode->getPosition(), pad->nodePlace);
}

TEST_F(PlaceDurabilityTest, TargetNodeByNameElseDefaultElseOpposer)
{
    fw::Node* fallback = placeNamed("gate")->baseNode;
    const fw::ValueMap map{{"target", fw::Value("far")},
                           {"nobody", fw::Value("ghost")},
                           {"bare", fw::Value(vykcom_BareKeyMarker)}};
    EXPECT_EQ(pad->ResolveTargetNode(fallback, &map, "target"), placeNamed("far")->baseNode);
    EXPECT_EQ(pad->ResolveTargetNode(fallback, &map, "nobody"), fallback);
    EXPECT_EQ(pad->ResolveTargetNode(fallback, &map, "missing"), fallback) << "a missing key reads as empty";
    // The same node now serves as opposer. The calls below pass a null default, so it can only
    // come from there, whether the key has no value or there is no map at all.
    pad->opposer = fallback;
    EXPECT_EQ(pad->ResolveTargetNode(nullptr, &map, "bare"), fallback);
    EXPECT_EQ(pad->ResolveTargetNode(nullptr, nullptr, nullptr), fallback);
}

} // namespace

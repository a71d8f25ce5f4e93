// What a track leaves on the skeleton when its animation changes: mixes that move linearly
// whatever the frame rate, properties that only the old or only the new animation keys, the
// return to the setup pose of everything the old animation keyed alone (at once without a mix,
// at the end of a mix, also after the old animation ended by itself), IK settings read from a
// file and keyed, entries queued behind a loop and loop counts of very short loops.
#include "framework/base/autorelease_pool.h"
#include "framework/spine/animation_state.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/skeleton_builder.h"
#include "framework/spine/skeleton_json.h"
#include "framework/spine/spine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace fw::spine;
using fwtest::SkeletonBuilder;

// Bones "shared" (keyed by both animations), "oldOnly" and "newOnly"; "old" turns them to 30 and
// 60, "new" to 90 and 90. Setup rotations are 0.
std::shared_ptr<SkeletonData> makeMixData()
{
    SkeletonBuilder builder;
    builder.bone("shared");
    builder.bone("oldOnly");
    builder.bone("newOnly");
    Animation& from = builder.animation("old", 1);
    SkeletonBuilder::timeline(from, TimelineType::Rotate, 0, {0}, {30});
    SkeletonBuilder::timeline(from, TimelineType::Rotate, 1, {0}, {60});
    Animation& to = builder.animation("new", 1);
    SkeletonBuilder::timeline(to, TimelineType::Rotate, 0, {0}, {90});
    SkeletonBuilder::timeline(to, TimelineType::Rotate, 2, {0}, {90});
    return builder.build();
}

TEST(SpineMix, MovesLinearlyAtEveryFrameRate)
{
    for (int framesPerSecond : {24, 30, 60, 144}) {
        SCOPED_TRACE(framesPerSecond);
        auto data = makeMixData();
        Skeleton skeleton(data);
        AnimationState state(data);
        state.setMix("old", "new", 0.2f);
        state.setAnimation(0, data->findAnimation("old"), true);
        state.update(0.25f);
        state.apply(skeleton);
        state.setAnimation(0, data->findAnimation("new"), true);
        const float frame = 1.0f / static_cast<float>(framesPerSecond);
        for (int frames = 1; static_cast<float>(frames) * frame < 0.5f; ++frames) {
            state.update(frame);
            state.apply(skeleton);
            // Every frame stands where the mix's share of time says; once the mix is over the
            // old animation's own bone is back at its setup rotation.
            const float share = std::min(1.0f, static_cast<float>(frames) * frame / 0.2f);
            SCOPED_TRACE(frames);
            EXPECT_NEAR(skeleton.findBone("shared")->rotation, 30 + 60 * share, 1e-2f);
            EXPECT_NEAR(skeleton.findBone("oldOnly")->rotation, 60 * (1 - share), 1e-2f);
            EXPECT_NEAR(skeleton.findBone("newOnly")->rotation, 90 * share, 1e-2f);
        }
    }
}

TEST(SpineMix, AnInterruptedMixStillReturnsTheOldestAnimationsBones)
{
    auto data = makeMixData();
    Skeleton skeleton(data);
    AnimationState state(data);
    state.setDefaultMix(0.2f);
    const Animation* from = data->findAnimation("old");
    const Animation* to = data->findAnimation("new");
    state.setAnimation(0, from, true);
    state.update(0.1f);
    state.apply(skeleton);
    // Back and forth before any mix has ended: every entry stays in the mix until it is over.
    for (int i = 0; i < 6; ++i) {
        state.setAnimation(0, i % 2 ? from : to, true);
        state.update(0.1f);
        state.apply(skeleton);
    }
    for (int i = 0; i < 4; ++i) {
        state.update(0.1f);
        state.apply(skeleton);
    }
    // "old" plays last: the bone only "new" turns is back at its setup rotation.
    EXPECT_NEAR(skeleton.findBone("shared")->rotation, 30, 1e-3f);
    EXPECT_NEAR(skeleton.findBone("oldOnly")->rotation, 60, 1e-3f);
    EXPECT_NEAR(skeleton.findBone("newOnly")->rotation, 0, 1e-3f);
}

// A figure whose "aim" turns the arm, shows the sight, tints the arm and brings it to the front,
// and whose "idle" only moves the body; as the designer's file writes it.
const char* const AIM_AND_IDLE = R"({
"skeleton": { "spine": "3.8.99" },
"bones": [ { "name": "root" }, { "name": "body", "parent": "root" },
           { "name": "arm", "parent": "body", "rotation": 10, "length": 8 } ],
"slots": [ { "name": "arm", "bone": "arm", "attachment": "arm" },
           { "name": "sight", "bone": "arm" },
           { "name": "body", "bone": "body", "attachment": "body" } ],
"skins": [ { "name": "default", "attachments": {
    "arm": { "arm": { "width": 4, "height": 12 } },
    "sight": { "sight": { "path": "arm", "width": 4, "height": 12 } },
    "body": { "body": { "width": 10, "height": 16 } } } } ],
"animations": {
  "aim": {
    "bones": { "arm": { "rotate": [ { "angle": 45 }, { "time": 1, "angle": 45 } ] } },
    "slots": { "sight": { "attachment": [ { "name": "sight" } ] },
               "arm": { "color": [ { "color": "ff000080" } ] } },
    "drawOrder": [ { "offsets": [ { "slot": "arm", "offset": 2 } ] } ]
  },
  "idle": { "bones": { "body": { "translate": [ { "time": 0, "y": 0 }, { "time": 1, "y": 4 } ] } } }
}
})";

TEST(SpineMix, IdleAfterAimReturnsWhatAimKeyedToTheSetupPose)
{
    const struct
    {
        const char* name;
        bool aimLoops;
        float aimSeconds;
        float mix;
    } cases[] = {
        {"no mix", true, 0.5f, 0.0f},
        {"after a mix", true, 0.5f, 0.2f},
        {"after aim ended by itself", false, 2.0f, 0.2f},
        {"after aim ended by itself, no mix", false, 2.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = readSkeletonJson(AIM_AND_IDLE, fwtest::loadFigureAtlas(), 1.0f, "aim.json");
        ASSERT_NE(data, nullptr);
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
        ASSERT_NE(node, nullptr);
        node->setMix("aim", "idle", c.mix);
        node->setAnimation(0, "aim", c.aimLoops);
        for (float t = 0; t < c.aimSeconds; t += 0.25f)
            node->update(0.25f);
        Skeleton& skeleton = *node->getSkeleton();
        ASSERT_NE(skeleton.findSlot("sight")->getAttachment(), nullptr) << "aim shows its sight";
        EXPECT_NEAR(skeleton.findBone("arm")->rotation, 55, 1e-3f);
        EXPECT_EQ(node->getCurrent(0) == nullptr, !c.aimLoops);

        node->setAnimation(0, "idle", true);
        for (int frame = 0; frame < 20; ++frame)
            node->update(1.0f / 60.0f);
        EXPECT_NEAR(skeleton.findBone("arm")->rotation, 10, 1e-3f);
        EXPECT_EQ(skeleton.findSlot("sight")->getAttachment(), nullptr);
        const fw::Color4F& color = skeleton.findSlot("arm")->color;
        EXPECT_NEAR(color.g, 1, 1e-4f);
        EXPECT_NEAR(color.a, 1, 1e-4f);
        EXPECT_EQ(skeleton.getDrawOrder()[0]->getData().name, "arm");
        EXPECT_NEAR(skeleton.findBone("body")->y, 4 * 20 / 60.0f, 1e-3f);
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A two-bone IK constraint with every setting the file can give it, and "bend", which keys
// them all, as the designer's file writes them.
const char* const IK_SETTINGS = R"({
"skeleton": { "spine": "3.8.99" },
"bones": [ { "name": "root" }, { "name": "upper", "parent": "root", "length": 10 },
           { "name": "lower", "parent": "upper", "x": 10, "length": 10 },
           { "name": "target", "parent": "root", "x": 12, "y": 12 } ],
"ik": [ { "name": "leg", "bones": [ "upper", "lower" ], "target": "target", "mix": 0.9,
          "softness": 1.5, "compress": true, "stretch": true, "uniform": true } ],
"animations": {
  "bend": { "ik": { "leg": [ { "mix": 0.4, "softness": 3, "bendPositive": false,
                               "compress": false, "stretch": false } ] } },
  "rest": { "bones": { "root": { "rotate": [ { "angle": 0 } ] } } }
}
})";

TEST(SpineMix, IkKeysDriveTheConstraintAndMixBackToItsSetup)
{
    // Read at scale 2: softness is a length.
    auto data = readSkeletonJson(IK_SETTINGS, fwtest::loadFigureAtlas(), 2.0f, "ik.json");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->ikConstraints.size(), 1u);
    const IkConstraintData& setup = data->ikConstraints[0];
    EXPECT_FLOAT_EQ(setup.mix, 0.9f);
    EXPECT_FLOAT_EQ(setup.softness, 3);
    EXPECT_EQ(setup.bendDirection, 1);
    EXPECT_TRUE(setup.compress && setup.stretch && setup.uniform);

    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    ASSERT_NE(node, nullptr);
    const IkConstraint& ik = node->getSkeleton()->getIkConstraints()[0];
    node->setMix("bend", "rest", 0.2f);
    node->setAnimation(0, "bend", true);
    node->update(0);
    EXPECT_FLOAT_EQ(ik.mix, 0.4f);
    EXPECT_FLOAT_EQ(ik.softness, 6);
    EXPECT_EQ(ik.bendDirection, -1);
    EXPECT_FALSE(ik.compress || ik.stretch);

    // Half way out of "bend" the mix and softness are half way back; what cannot be mixed is
    // back at once.
    node->setAnimation(0, "rest", true);
    node->update(0.1f);
    EXPECT_NEAR(ik.mix, 0.65f, 1e-5f);
    EXPECT_NEAR(ik.softness, 4.5f, 1e-5f);
    EXPECT_EQ(ik.bendDirection, 1);
    EXPECT_TRUE(ik.compress && ik.stretch);
    node->update(0.2f);
    EXPECT_FLOAT_EQ(ik.mix, 0.9f);
    EXPECT_FLOAT_EQ(ik.softness, 3);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SpineMix, BeforeItsFirstKeyATimelineHoldsTheSetupValue)
{
    SkeletonBuilder builder;
    builder.bone("bone").rotation = 5;
    Animation& first = builder.animation("first", 1);
    SkeletonBuilder::timeline(first, TimelineType::Rotate, 0, {0}, {40});
    Animation& late = builder.animation("late", 1);
    SkeletonBuilder::timeline(late, TimelineType::Rotate, 0, {0.5f}, {20});
    auto data = builder.build();
    Skeleton skeleton(data);
    AnimationState state(data);
    state.setAnimation(0, data->findAnimation("first"), true);
    state.update(0.1f);
    state.apply(skeleton);
    state.setAnimation(0, data->findAnimation("late"), false);
    state.update(0.25f);
    state.apply(skeleton);
    EXPECT_NEAR(skeleton.findBone("bone")->rotation, 5, 1e-4f);
    state.update(0.5f);
    state.apply(skeleton);
    EXPECT_NEAR(skeleton.findBone("bone")->rotation, 25, 1e-4f);
}

// Loop "loop" (1 s) and "next" (0.5 s) on one bone.
std::shared_ptr<SkeletonData> makeQueueData()
{
    SkeletonBuilder builder;
    builder.bone("bone");
    Animation& loop = builder.animation("loop", 1);
    SkeletonBuilder::timeline(loop, TimelineType::Rotate, 0, {0, 1}, {0, 90});
    Animation& next = builder.animation("next", 0.5f);
    SkeletonBuilder::timeline(next, TimelineType::Rotate, 0, {0}, {-30});
    return builder.build();
}

TEST(SpineQueue, AnEntryQueuedBehindALoopWaitsForTheEndOfTheLoopIteration)
{
    const struct
    {
        const char* name;
        float mix;
        float delay;
        float takesOverAt;
    } cases[] = {
        {"no mix", 0.0f, 0.0f, 3.0f},
        {"the mix ends as the iteration does", 0.25f, 0.0f, 2.75f},
        {"a negative delay starts it earlier", 0.0f, -0.5f, 2.5f},
        {"a positive delay counts from the loop's start", 0.0f, 1.5f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = makeQueueData();
        AnimationState state(data);
        Skeleton skeleton(data);
        state.setMix("loop", "next", c.mix);
        std::vector<float> starts;
        float clock = 0;
        state.setStartListener([&](int) { starts.push_back(clock); });
        state.setAnimation(0, data->findAnimation("loop"), true);
        for (; clock < 2.25f; clock += 0.125f) {
            state.update(0.125f);
            state.apply(skeleton);
        }
        starts.clear();
        state.addAnimation(0, data->findAnimation("next"), false, c.delay);
        for (; clock < 4.0f; clock += 0.125f) {
            state.update(0.125f);
            state.apply(skeleton);
        }
        // The entry takes over in the first update after the apply that reached its delay.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_FLOAT_EQ(starts[0], std::max(c.takesOverAt, 2.25f));
    }
}

TEST(SpineQueue, AVeryShortLoopCountsItsTurnsWithoutOverflow)
{
    // A loop a tenth of a nanosecond long passes billions of turns in a frame.
    const char* const json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],)"
                             R"("animations":{"spin":{"bones":{"root":{"rotate":[{"angle":0},)"
                             R"({"time":1e-10,"angle":90}]}}}}})";
    auto data = readSkeletonJson(json, fwtest::loadFigureAtlas(), 1.0f, "short.json");
    ASSERT_NE(data, nullptr);
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    ASSERT_NE(node, nullptr);
    std::vector<int> counts;
    node->setCompleteListener([&](int, int count) { counts.push_back(count); });
    node->setAnimation(0, "spin", true);
    node->update(0.0001f);
    node->update(100.0f);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts[1], INT_MAX);
    EXPECT_TRUE(std::isfinite(node->getSkeleton()->findBone("root")->rotation));
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

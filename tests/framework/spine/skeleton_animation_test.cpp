// The skeleton node without a window: loading that fails cleanly, lookups by name, runs of
// triangles by blend mode with premultiplied colour, the bounding box and content size in node space (which
// the anchor follows), and the scheduled update that the scheduler pauses with its target.
#include "framework/base/autorelease_pool.h"
#include "framework/base/log_capture.h"
#include "framework/render/renderer.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/scene.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/skeleton_builder.h"
#include "framework/spine/spine_test_support.h"
#include "support/headless_director.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace fw::spine;
using fwtest::SkeletonBuilder;

TEST(SpineNode, LoadFailuresGiveNullAndALogLine)
{
    // The process id keeps parallel test runs from sharing, and deleting, the same folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("spine_node_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // is complete before the loader opens it. The text stops in the middle of a bone, which makes
    // it invalid JSON.
    std::ofstream(folder / "broken.json")
        << "{\"skeleton\": {\"spine\": \"3.8.99\"}, \"bones\": [ {\"name\": ";
    std::ofstream(folder / "old.json") << "{\"skeleton\": {\"spine\": \"2.1.27\"}, \"bones\": []}";
    const std::string atlas = fwtest::spineFixture("figure.atlas");
    // In each case one input is at fault and the other is the good fixture, so a null result can
    // be traced to that input.
    const struct
    {
        const char* what;
        std::string json, atlas;
    } cases[] = {
        {"missing skeleton", (folder / "none.json").string(), atlas},
        {"missing atlas", fwtest::spineFixture("figure-3.8.json"), (folder / "none.atlas").string()},
        {"cut short", (folder / "broken.json").string(), atlas},
        {"unsupported version", (folder / "old.json").string(), atlas},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fw::LogCapture log;
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas), nullptr);
        // Whatever the cause, the node adds exactly one line of its own with this text.
        EXPECT_EQ(log.count("SkeletonAnimation: can't load skeleton"), 1u);
    }
    // The checks in the loop are EXPECT, not ASSERT, so this cleanup is reached even when a case
    // fails.
    std::filesystem::remove_all(folder);
}

TEST(SpineNode, LooksUpAnimationsSkinsAndBonesByName)
{
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(fwtest::spineFixture("figure-3.8.json"),
                                                                    fwtest::spineFixture("figure.atlas"));
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->findAnimation("idle"), nullptr);
    // Names are matched with regard to case.
    EXPECT_EQ(node->findAnimation("Idle"), nullptr);
    EXPECT_NE(node->findBone("shin"), nullptr);
    EXPECT_EQ(node->findBone("nope"), nullptr);
    EXPECT_TRUE(node->setSkin("a"));
    // An unknown skin is reported through the return value, so the caller has to look at it.
    EXPECT_FALSE(node->setSkin("nope"));
    EXPECT_TRUE(node->setSkin(""));
    {
        fw::LogCapture log;
        EXPECT_EQ(node->setAnimation(0, "nope", true), nullptr);
        EXPECT_EQ(node->addAnimation(0, "nope", true), nullptr);
        // Setting and queueing each log the unknown name and return null, hence two lines. Callers
        // must check the entry before using it.
        EXPECT_EQ(log.count("no animation 'nope'"), 2u);
    }
    TrackEntry* entry = node->setAnimation(0, "idle", true);
    ASSERT_NE(entry, nullptr);
    // The new entry becomes current on its track at once, without waiting for an update.
    EXPECT_EQ(node->getCurrent(0), entry);
    // The node was created without being added to a parent, and no frame loop runs here to empty
    // the pool. Clearing it releases the node, so this must come after the last use of node and
    // entry.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SpineNode, BoxAndContentSizeAreTheAttachmentsInNodeSpace)
{
    SkeletonBuilder builder;
    builder.bone("root");
    BoneData& arm = builder.bone("arm", 0);
    arm.x = 10;
    arm.rotation = 90;
    builder.slot("body", 0, "body");
    builder.slot("arm", 1, "arm");
    RegionAttachment& body = builder.attach<RegionAttachment>("default", 0, "body");
    // Corners are x, y pairs going round the quad from the lower left: up, right, then down. They
    // are written straight into the attachment, so no atlas is needed for this test.
    const float bodyCorners[8] = {-5, -5, -5, 5, 5, 5, 5, -5};
    std::copy(bodyCorners, bodyCorners + 8, body.offset);
    RegionAttachment& hand = builder.attach<RegionAttachment>("default", 1, "arm");
    // Turned a quarter by its bone: (x, y) lands at (10 - y, x), so x 6..10 and y 0..2.
    const float handCorners[8] = {0, 0, 0, 4, 2, 4, 2, 0};
    std::copy(handCorners, handCorners + 8, hand.offset);

    SkeletonAnimation* node = SkeletonAnimation::createWithData(builder.build());
    ASSERT_NE(node, nullptr);
    // Neither the position nor the scale may show up in the box, which is in the node's own space.
    // With the scale of 2 applied, the width would be 30 instead of 15.
    node->setPosition(100, 50);
    node->setScale(2);
    const fw::Rect box = node->getBoundingBox();
    // The box joins both attachments: the body covers x -5 to 5 and y -5 to 5, the turned hand x 6
    // to 10 and y 0 to 2. Together that is x -5 to 10 and y -5 to 5, so 15 by 10 starting at (-5,
    // -5).
    EXPECT_FLOAT_EQ(box.origin.x, -5);
    EXPECT_FLOAT_EQ(box.origin.y, -5);
    EXPECT_FLOAT_EQ(box.size.width, 15);
    EXPECT_FLOAT_EQ(box.size.height, 10);
    EXPECT_FLOAT_EQ(node->getContentSize().width, 15);
    // The anchor is read through the node's own content size.
    node->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    // Half of the content size of 15 by 10. A base class reading a stored size of its own would
    // miss the size computed from the attachments.
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 7.5f);
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().y, 5);

    node->getSkeleton()->setAttachment("body", "");
    node->getSkeleton()->setAttachment("arm", "");
    // No update is called after the attachments are taken off, so the box has to be worked out
    // from the current attachments when it is asked for.
    EXPECT_FLOAT_EQ(node->getBoundingBox().size.width, 0);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SpineNode, DrawsRunsByBlendModeWithPremultipliedColour)
{
    // Six slots over one page: normal, additive, additive, multiply, screen, normal.
    const BlendMode modes[] = {BlendMode::Normal,   BlendMode::Additive, BlendMode::Additive,
                               BlendMode::Multiply, BlendMode::Screen,   BlendMode::Normal};
    // All six slots use this one page, so a change of blend mode is the only thing that can split
    // the runs.
    std::shared_ptr<Atlas> atlas = fwtest::loadFigureAtlas();
    ASSERT_NE(atlas, nullptr);
    SkeletonBuilder builder;
    builder.bone("root");
    for (int i = 0; i < 6; ++i) {
        const std::string name = "s" + std::to_string(i);
        builder.slot(name, 0, name).blendMode = modes[i];
        RegionAttachment& region = builder.attach<RegionAttachment>("default", i, name);
        region.region = atlas->findRegion("body");
        const float corners[8] = {0, 0, 0, 10, 10, 10, 10, 0};
        std::copy(corners, corners + 8, region.offset);
    }
    auto data = builder.build();
    // The attachments hold plain pointers to regions inside the atlas. Sharing ownership with the
    // skeleton data keeps those pointers valid for as long as the data lives.
    data->atlas = atlas;
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    ASSERT_NE(node, nullptr);
    node->getSkeleton()->findSlot("s5")->color = fw::Color4F(1, 0.5f, 0, 0.5f);
    node->setColor(fw::Color3B(255, 255, 128));
    // Normal slots take the node's own blend function, so a distinctive one is set to tell them
    // from the three fixed modes.
    node->setBlendFunc(fw::BlendFunc::ALPHA_NON_PREMULTIPLIED);

    fw::Renderer renderer;
    node->draw(&renderer, fw::Mat4(), 0);
    // Drawing only queues commands; the records and vertex data read below exist once the renderer
    // has worked through the queue.
    renderer.render();
    // Six slots make five runs because just the two neighbouring additive slots merge. The last
    // normal slot can't join the first, since that would draw it before the slots that lie between
    // them.
    const fw::BlendFunc expected[] = {fw::BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                      {GL_ONE, GL_ONE},
                                      {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
                                      {GL_ONE, GL_ONE_MINUS_SRC_COLOR},
                                      fw::BlendFunc::ALPHA_NON_PREMULTIPLIED};
    const std::vector<fw::RenderRecord>& records = renderer.getRecordedCommands();
    // Must stop on a mismatch, because the loop uses the record index to read the five expected
    // entries.
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(records[i].blendFunc == expected[i]);
        // A region is a quad of two triangles, so 6 indices, and the merged pair has 12.
        EXPECT_EQ(records[i].indexCount, i == 1 ? 12 : 6); // the two additive slots share a run
        EXPECT_NE(records[i].texture, nullptr);
    }
    // The last run: slot colour (1, 0.5, 0, 0.5) times the node's (1, 1, 0.5), by its alpha.
    ASSERT_EQ(renderer.getLastBatchVertexCount(), 4u);
    const fw::Color4B colour = renderer.getLastBatchVertexData()[0].colors;
    // Red is 1 * 1 * 0.5 = 0.5, or 127.5 of 255, rounded to 128. Green is 0.5 * 1 * 0.5 = 0.25, or
    // 63.75, rounded to 64. Blue starts at 0 and stays there, and alpha is 0.5 itself, not
    // multiplied a second time.
    EXPECT_EQ(colour.r, 128);
    EXPECT_EQ(colour.g, 64);
    EXPECT_EQ(colour.b, 0);
    EXPECT_EQ(colour.a, 128);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(SpineNode, ScheduledUpdateRunsAndPausesWithItsTarget)
{
    fwtest::HeadlessDirector headless;
    fw::Scene* scene = fw::Scene::create();
    headless.director()->runWithScene(scene);
    // Runs before the node joins the scene, so the timed frames below are the only ones its track
    // sees.
    headless.frame();

    SkeletonBuilder builder;
    builder.bone("root");
    // Ten seconds is far longer than the 0.7 seconds played, so the animation can't finish during
    // the test and the entry stays current.
    builder.animation("spin", 10);
    SkeletonAnimation* node = SkeletonAnimation::createWithData(builder.build());
    scene->addChild(node);
    const TrackEntry* entry = node->setAnimation(0, "spin", false);
    // The test never schedules anything itself: the track moves only if the node has registered
    // its own update. Five frames of 0.1 add up to 0.5.
    headless.frames(5, 0.1f);
    EXPECT_NEAR(entry->time, 0.5f, 1e-4f);

    // The node itself is the key under which its update is registered, so pausing that target
    // stops the animation while the director's frames go on.
    node->getScheduler()->pauseTarget(node);
    headless.frames(3, 0.1f);
    EXPECT_NEAR(entry->time, 0.5f, 1e-4f);
    node->getScheduler()->resumeTarget(node);
    headless.frames(2, 0.1f);
    // Time spent paused is not made up: 0.5 + 2 * 0.1 = 0.7, where counting the three paused
    // frames would give 1.0.
    EXPECT_NEAR(entry->time, 0.7f, 1e-4f);
}

} // namespace

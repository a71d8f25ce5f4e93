// Lightning bolt without a window: generation counts, the segment tree, moving a built bolt
// onto new endpoints, re-aimed branches, the flash's timing and the quads of the mesh.
#include "engine/gameplay/effects/lightning_bolt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/data/random.h"
#include "engine/gameplay/effects/lightning_mesh.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::LoadedSceneTest;

// Checks a bolt's geometry and timing from its segment tree and mesh, with no draw. A bolt gets
// its ends, Generate splits the line in passes whose number follows the distance, and the pieces
// become quads. Moving the ends or calling ReJitter reworks the existing tree, while Generate and
// Regenerate make a new one, so the tests compare pieces, lengths and corners before and after.
// expectSoundTree is the shared check of the links. The random generator is seeded for each test,
// and time passes only through headless frames.
class LightningBoltTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        vykutils_RandomSeed(11);
    }

    // A bolt from start to end under a plain holder at the origin.
    ClightningBoltSprite* boltBetween(const fw::Vec2& start, const fw::Vec2& end)
    {
        ClightningBoltSprite* bolt = ClightningBoltSprite::create();
        if (bolt == nullptr) return nullptr;
        holder = fw::Node::create();
        holder->addChild(bolt);
        bolt->SetStartAndEnd(start, end);
        // SetStartAndEnd only moves the tree that create made. Generate is what splits afresh with
        // the pass count of the new distance.
        bolt->Generate();
        return bolt;
    }

    // Holds the latest holder only, as boltBetween replaces it on each call, and nothing here
    // retains it. The tests that use it run no frames; a test that does should put its bolt in a
    // scene, as the flash test does.
    fw::Node* holder = nullptr;
};

// The tolerance is absolute and per axis. Near 1e6 neighbouring floats are 0.0625 apart, so there
// the default amounts to exact equality.
void expectSame(const fw::Vec2& got, const fw::Vec2& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

bool finite(const fw::Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Links agree both ways, every piece starts where the piece it hangs from ends, the main
// line of 2^passes pieces runs from head to tail, and every listed piece hangs (through
// previous) from the head.
void expectSoundTree(const ClightningBoltSprite* bolt, int passes = -1)
{
    // A caller passes the count itself when the ends have moved since the tree was built:
    // GetGenerationCount follows the present distance, but the tree keeps the pieces of its old
    // one.
    if (passes < 0) passes = bolt->GetGenerationCount();
    const auto& segments = bolt->GetSegments();
    const std::set<const vyk_LevinClineSeg*> listed(segments.begin(), segments.end());
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(listed.size(), segments.size()) << "a piece listed twice";
    for (const vyk_LevinClineSeg* segment : segments) {
        EXPECT_TRUE(finite(segment->start) && finite(segment->end));
        for (const vyk_LevinClineSeg* child : segment->children) {
            EXPECT_EQ(listed.count(child), 1u) << "a child that is not the bolt's";
            EXPECT_EQ(child->previous, segment);
            expectSame(child->start, segment->end);
        }
        if (segment == bolt->GetHeadSegment()) {
            EXPECT_EQ(segment->previous, nullptr);
            continue;
        }
        ASSERT_NE(segment->previous, nullptr);
        // The loop above checks links from parent to child. This is the other direction: a piece
        // that names a parent must also be among that parent's children.
        const auto& siblings = segment->previous->children;
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), segment), siblings.end());
        const vyk_LevinClineSeg* root = segment;
        // The step limit ends the walk if the previous links form a ring. The root is then not the
        // head, so the check fails instead of hanging.
        for (int steps = 0; root->previous != nullptr && steps < 100000; ++steps)
            root = root->previous;
        EXPECT_EQ(root, bolt->GetHeadSegment());
    }
    int mainPieces = 0;
    const vyk_LevinClineSeg* last = nullptr;
    // The main line is followed through the children of branch level 0, passing over side
    // branches. A piece with no such child ends the walk and has to be the tail.
    for (const vyk_LevinClineSeg* piece = bolt->GetHeadSegment(); piece != nullptr;) {
        ++mainPieces;
        last = piece;
        const vyk_LevinClineSeg* next = nullptr;
        for (const vyk_LevinClineSeg* child : piece->children)
            if (child->branchLevel == 0) next = child;
        piece = next;
    }
    EXPECT_EQ(last, bolt->GetTailSegment());
    // Each pass cuts every main piece in two, so 0 passes leave 1 piece and 4 passes give 16.
    EXPECT_EQ(mainPieces, 1 << passes);
}

TEST_F(LightningBoltTest, GenerationCountFollowsTheDistance)
{
    struct Case
    {
        float distance;
        int count;
    };
    // The rows sit on both sides of the steps: the count goes from 0 to 1 between 13.48 and 14,
    // and from 1 to 2 between 26.9 and 27, about one more for each doubling. 5000 and 1e6 both
    // give 8, the upper limit.
    const Case cases[] = {{0, 0},  {13.48f, 0},  {14, 1},   {26.9f, 1},
                          {27, 2}, {141.43f, 4}, {5000, 8}, {1e6f, 8}};
    for (const Case& c : cases) {
        ClightningBoltSprite* bolt = boltBetween(fw::Vec2(3, 4), fw::Vec2(3 + c.distance, 4));
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(bolt->GetGenerationCount(), c.count) << c.distance;
        // Only a lower bound, because branches come on top of the 2^count main pieces.
        EXPECT_EQ(bolt->GetSegments().size() >= (1u << c.count), true);
        expectSoundTree(bolt);
    }
    ClightningBoltSprite* fresh = ClightningBoltSprite::create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetGenerationCount(), 4);
    expectSoundTree(fresh);
    EXPECT_TRUE(fresh->GetMesh()->positions.empty()) << "init makes the tree but no mesh";
}

TEST_F(LightningBoltTest, ShortBoltIsOneStraightPieceAndTheFirstPassAlwaysBranches)
{
    // A length of 13 lies below the first step, so there are no passes and nothing is bent or
    // branched.
    ClightningBoltSprite* straight = boltBetween(fw::Vec2(0, 0), fw::Vec2(13, 0));
    ASSERT_NE(straight, nullptr);
    ASSERT_EQ(straight->GetSegments().size(), 1u);
    expectSame(straight->GetHeadSegment()->start, fw::Vec2(0, 0));
    expectSame(straight->GetHeadSegment()->end, fw::Vec2(13, 0));

    // Several seeds are tried because a single one could hide a branch that appears only by
    // chance.
    for (int seed = 1; seed <= 20; ++seed) {
        vykutils_RandomSeed(seed);
        ClightningBoltSprite* bolt = boltBetween(fw::Vec2(0, 0), fw::Vec2(20, 0));
        ASSERT_NE(bolt, nullptr);
        const auto& segments = bolt->GetSegments();
        // One pass makes two halves of the main line and one branch at the bend. The branch is
        // listed second, between them, so list order is not the order along the main line.
        ASSERT_EQ(segments.size(), 3u);
        EXPECT_EQ(segments[1]->branchLevel, 1);
        EXPECT_EQ(segments[1]->generation, 1);
        EXPECT_EQ(segments[1]->previous, segments[0]);
        // The midpoint moves sideways at most 0.14 of the length.
        EXPECT_NEAR(segments[0]->end.x, 10.0f, 1e-4f);
        // The shift is at right angles to the line. For this level line of 20, x stays at 10 and y
        // moves by at most 20 * 0.14 = 2.8.
        EXPECT_LE(std::fabs(segments[0]->end.y), 20.0f * 0.14f + 1e-4f);
    }
}

TEST_F(LightningBoltTest, MovedEndsLandExactlyAndKeepTheShape)
{
    ClightningBoltSprite* bolt = boltBetween(fw::Vec2(0, 0), fw::Vec2(100, 100));
    ASSERT_NE(bolt, nullptr);
    const std::size_t pieces = bolt->GetSegments().size();
    const int passes = bolt->GetGenerationCount();
    // A ratio of two lengths survives moving, turning and even scaling, so it shows whether the
    // shape was kept.
    const float before = bolt->GetSegments()[1]->Length() / bolt->GetSegments()[0]->Length();

    // The span goes from (100, 100) to (100, -200), which takes a turn and a stretch of about
    // 223.6 / 141.4 = 1.58 as well as a shift.
    bolt->SetStartAndEnd(fw::Vec2(-40, 20), fw::Vec2(60, -180));
    EXPECT_EQ(bolt->GetSegments().size(), pieces);
    expectSame(bolt->GetHeadSegment()->start, fw::Vec2(-40, 20));
    expectSame(bolt->GetTailSegment()->end, fw::Vec2(60, -180));
    EXPECT_NEAR(bolt->GetSegments()[1]->Length() / bolt->GetSegments()[0]->Length(), before, 1e-3f);
    expectSoundTree(bolt, passes);
    EXPECT_EQ(bolt->GetMesh()->positions.size(), pieces * 4) << "a move rebuilds the mesh";

    // A bolt of no length (tail end on the head start) moves without turning or scaling.
    ClightningBoltSprite* dot = boltBetween(fw::Vec2(50, 50), fw::Vec2(50, 50));
    ASSERT_NE(dot, nullptr);
    // A length of 0 gives no angle or scale to work from. The start lands on (10, 10) and the end
    // stays on it, short of the requested (40, 10), until Generate builds a new tree.
    dot->SetStartAndEnd(fw::Vec2(10, 10), fw::Vec2(40, 10));
    expectSame(dot->GetHeadSegment()->start, fw::Vec2(10, 10));
    expectSame(dot->GetTailSegment()->end, fw::Vec2(10, 10));
    for (const fw::Vec2& corner : dot->GetMesh()->positions)
        EXPECT_TRUE(finite(corner));
    dot->Generate();
    expectSame(dot->GetTailSegment()->end, fw::Vec2(40, 10));
}

TEST_F(LightningBoltTest, ReJitterKeepsTheMainLineAndDropsLastPassBranches)
{
    ClightningBoltSprite* bolt = boltBetween(fw::Vec2(0, 0), fw::Vec2(20, 0));
    ASSERT_NE(bolt, nullptr);
    const vyk_LevinClineSeg* head = bolt->GetHeadSegment();
    const vyk_LevinClineSeg* tail = bolt->GetTailSegment();
    int tries = 0;
    // The test does not count on one call dropping the branch, so it allows up to 30.
    while (bolt->GetSegments().size() == 3u && tries++ < 30)
        bolt->ReJitter();
    ASSERT_EQ(bolt->GetSegments().size(), 2u) << "the branch made in the last pass is gone";
    // These compare addresses, not values: ReJitter keeps the same head and tail objects, so
    // pointers to them stay good across the call.
    EXPECT_EQ(bolt->GetHeadSegment(), head);
    EXPECT_EQ(bolt->GetTailSegment(), tail);
    EXPECT_EQ(head->children.size(), 1u);
    // Two pieces are left with four corners each, so the mesh was rebuilt without the dropped
    // branch.
    EXPECT_EQ(bolt->GetMesh()->positions.size(), 8u);

    // Deeper bolts: branches re-aimed from their first tips, the tree stays whole.
    ClightningBoltSprite* deep = boltBetween(fw::Vec2(0, 0), fw::Vec2(300, 40));
    ASSERT_NE(deep, nullptr);
    const int count = deep->GetGenerationCount();
    for (int i = 0; i < 6; ++i) {
        // Collects the first pieces of branches that left the main line in the last pass. After
        // ReJitter such a piece may be missing, but one that is present must come from this set.
        std::set<const vyk_LevinClineSeg*> lastPassRoots;
        for (const vyk_LevinClineSeg* segment : deep->GetSegments())
            if (segment->branchLevel == 1 && segment->previous->branchLevel == 0 &&
                segment->generation == count)
                lastPassRoots.insert(segment);
        deep->ReJitter();
        // The same bolt goes through all six rounds, so damage to the links would carry over into
        // the next.
        expectSoundTree(deep);
        for (const vyk_LevinClineSeg* segment : deep->GetSegments()) {
            EXPECT_LE(segment->generation, count);
            if (segment->branchLevel == 1 && segment->previous->branchLevel == 0 &&
                segment->generation == count) {
                EXPECT_EQ(lastPassRoots.count(segment), 1u) << "a last-pass branch is never made again";
            }
        }
    }
    expectSame(deep->GetHeadSegment()->start, fw::Vec2(0, 0));
    expectSame(deep->GetTailSegment()->end, fw::Vec2(300, 40));
}

TEST_F(LightningBoltTest, EndpointsRunFromTheParentToTheTargetSeenFromIt)
{
    vyk_Scene* scene = load("touches");
    ASSERT_NE(scene, nullptr);
    fw::Node* from = fw::Node::create();
    from->setPosition(fw::Vec2(200, 100));
    fw::Node* to = fw::Node::create();
    to->setPosition(fw::Vec2(300, 150));
    scene->GetRootLayer()->addChild(from);
    scene->GetRootLayer()->addChild(to);
    ClightningBoltSprite* bolt = ClightningBoltSprite::create();
    ASSERT_NE(bolt, nullptr);
    from->addChild(bolt);
    // The target lies at (300 - 200, 150 - 100) = (100, 50) from the parent, and the end offset
    // (-10, 0) makes that (90, 50). The bolt must already have its parent here, since the ends are
    // in the parent's space.
    bolt->SetEndpoints(fw::Vec2(5, 5), fw::Vec2(-10, 0), true, to);
    EXPECT_EQ(bolt->GetFollowedNode(), from);
    expectSame(bolt->GetLocalStart(), fw::Vec2(5, 5));
    expectSame(bolt->GetLocalEnd(), fw::Vec2(90, 50));

    // The ends were fixed when SetEndpoints ran. Regenerate keeps (90, 50), although the target
    // now lies at (300, 150) from the parent.
    from->setPosition(fw::Vec2(0, 0));
    bolt->Regenerate();
    expectSame(bolt->GetHeadSegment()->start, fw::Vec2(5, 5));
    expectSame(bolt->GetTailSegment()->end, fw::Vec2(90, 50));

    // Without a target the end offset is itself the local end.
    bolt->SetEndpoints(fw::Vec2(), fw::Vec2(7, 0), false, nullptr);
    expectSame(bolt->GetLocalEnd(), fw::Vec2(7, 0));
}

TEST_F(LightningBoltTest, FlashReJittersTwiceRegeneratesFadesAndLeaves)
{
    vyk_Scene* scene = load("touches");
    ASSERT_NE(scene, nullptr);
    ClightningBoltSprite* bolt = ClightningBoltSprite::create();
    ASSERT_NE(bolt, nullptr);
    // The flash takes the bolt off its parent when it ends. This reference keeps the object alive
    // for the checks after that.
    bolt->retain();
    scene->GetRootLayer()->addChild(bolt);
    bolt->SetStartAndEnd(fw::Vec2(0, 0), fw::Vec2(200, 0));
    bolt->setOpacity(10);
    // The opacity of 10 set above must not dim the flash: RunFlash puts it back to 255 at once.
    bolt->RunFlash(0.1f, true);
    EXPECT_EQ(bolt->getOpacity(), 255);

    // A copy, because the bolt's own list of corners changes when its mesh is rebuilt.
    const std::vector<fw::Vec2> firstMesh = bolt->GetMesh()->positions;
    const fw::Vec2 firstBend = bolt->GetHeadSegment()->end;
    headless->frame(0.01f);
    EXPECT_EQ(bolt->GetMesh()->positions, firstMesh) << "nothing before 1/60 s";
    headless->frame(0.01f);
    // The frames now add up to 0.04 s. The mesh may have been re-jittered by then, but that leaves
    // the main line alone, so the first bend still stands.
    headless->frame(0.02f);
    // The action's first step only starts it, so the times fall one frame (0.01 s) later.
    EXPECT_EQ(bolt->GetHeadSegment()->end, firstBend) << "regeneration not before 0.043 s";
    // This takes the frames to 0.05 s, past the 0.043 s at which the new tree is due.
    headless->frame(0.01f);
    EXPECT_NE(bolt->GetHeadSegment()->end, firstBend) << "a new tree";
    EXPECT_FALSE(bolt->GetMesh()->positions.empty());
    EXPECT_GT(bolt->getOpacity(), 200);
    for (int i = 0; i < 4; ++i)
        headless->frame(0.02f); // 0.13 s
    EXPECT_LT(bolt->getOpacity(), 60);
    EXPECT_NE(bolt->getParent(), nullptr);
    // At 0.13 s the bolt is faint but still attached; these two frames reach 0.17 s, past the end
    // of the flash.
    headless->frame(0.02f);
    headless->frame(0.02f);
    EXPECT_EQ(bolt->getParent(), nullptr) << "removed at the end";
    bolt->release();
}

TEST_F(LightningBoltTest, QuadsAreEightTimesTheSegmentWithWidthAndAlphaByLevel)
{
    ClightningBoltSprite* bolt = boltBetween(fw::Vec2(0, 0), fw::Vec2(10, 0));
    ASSERT_NE(bolt, nullptr);
    ASSERT_EQ(bolt->GetSegments().size(), 1u);
    struct Case
    {
        int level;
        float width;
        float alpha;
    };
    // Each level narrows the quad to 0.3 of the one before (96, 28.8, 8.64) and cuts alpha to 0.4
    // of it (1, 0.4, 0.16).
    for (const Case& c : {Case{0, 96.0f, 1.0f}, Case{1, 28.8f, 0.4f}, Case{2, 8.64f, 0.16f}}) {
        // The level is changed on the live piece, and BuildMesh has to run again before the mesh
        // shows it.
        bolt->GetSegments()[0]->branchLevel = c.level;
        bolt->BuildMesh();
        const Cmesh* mesh = bolt->GetMesh();
        ASSERT_EQ(mesh->positions.size(), 4u);
        // Corners: end + n w/2, end - n w/2, start - n w/2, start + n w/2, with n = (0, -1).
        expectSame(mesh->positions[0], fw::Vec2(45, -c.width / 2));
        // The quad is stretched about the middle of the piece: the middle is x = 5 and the length
        // 8 * 10 = 80, so x runs from 5 - 40 = -35 to 5 + 40 = 45.
        expectSame(mesh->positions[1], fw::Vec2(45, c.width / 2));
        expectSame(mesh->positions[2], fw::Vec2(-35, c.width / 2));
        expectSame(mesh->positions[3], fw::Vec2(-35, -c.width / 2));
        EXPECT_EQ(mesh->texCoords, (std::vector<fw::Vec2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
        for (const fw::Color4F& colour : mesh->colors)
            EXPECT_NEAR(colour.a, c.alpha, 1e-6f);
        ASSERT_EQ(mesh->triangles.size(), 2u);
        // Both triangles share the diagonal from corner 0 to corner 2, so four corners cover the
        // quad.
        EXPECT_EQ(mesh->triangles[0], (std::array<std::uint16_t, 3>{0, 1, 2}));
        EXPECT_EQ(mesh->triangles[1], (std::array<std::uint16_t, 3>{0, 2, 3}));
        // Two triangles need 6 indices, four corners of x and y make 8 floats, and four colours of
        // four channels make 16.
        EXPECT_EQ(bolt->GetVBO()->GetIndexCount(), 6);
        EXPECT_EQ(bolt->GetVBO()->GetPositionFloatCount(), 8);
        EXPECT_EQ(bolt->GetVBO()->GetColorFloatCount(), 16);
        EXPECT_FALSE(bolt->GetVBO()->HasBuffers()) << "no GL buffers without a draw";
    }
}

TEST_F(LightningBoltTest, MissingShadersOrTextureMakeNoBolt)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // The file utilities are shared by the whole process, so the old paths are kept here and put
    // back at the end.
    const std::vector<std::string> paths = files->getSearchPaths();
    const std::string scratch = ::testing::TempDir() + "/bolt_parts/";
    const std::string shaders = scratch + "shaders/";
    ASSERT_EQ(std::system(("rm -rf " + scratch + " && mkdir -p " + shaders).c_str()), 0);
    const std::string data = std::string(VYK_DATA_DIR) + "/r1280x800/shaders/";
    // Replaces the whole list, so the real data cannot supply the parts missing from the scratch
    // folder. The parts are then copied in step by step, and the log names the one that stops
    // creation each time.
    files->setSearchPaths({scratch});
    fw::LogCapture log;
    EXPECT_EQ(ClightningBoltSprite::create(), nullptr);
    EXPECT_EQ(log.count("Lightning shader shaders/lightningBolt.vsh not found"), 1u);
    ASSERT_EQ(
        std::system(("cp " + data + "lightningBolt.vsh " + data + "lightningBolt.fsh " + shaders).c_str()),
        0);
    EXPECT_EQ(ClightningBoltSprite::create(), nullptr);
    EXPECT_EQ(log.count("Lightning texture shaders/lightingSeg.png not found"), 1u);
    ASSERT_EQ(std::system(("cp " + data + "lightingSeg.png " + shaders).c_str()), 0);
    EXPECT_NE(ClightningBoltSprite::create(), nullptr);
    files->setSearchPaths(paths);
}

} // namespace

// Skeleton JSON reader: the test figure read from both file forms (setup data, attachments,
// curves, deforms, draw order, events, load scale), the two forms giving the same data, versions
// outside 3.5-3.8 refused, unsupported kinds skipped with one log line, and bad data refused.
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "framework/spine/skeleton_json.h"
#include "framework/spine/spine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace fw::spine;

// Checks the skeleton JSON reader against a test figure stored in a 3.7 and a 3.8 form, and
// against small JSON texts written here. The parameterised tests load the figure in each form and
// compare it with the same expected numbers; expectSameData() then compares the two results with
// each other. The refusal tests edit a known good text through replaced(), changed() and
// olderSkins(), pass it to the reader, and expect null together with a captured log line. This
// helper and attachmentAs() dig single timelines and attachments out of the loaded data for the
// checks.
const Timeline* findTimeline(const Animation& animation, TimelineType type, int target = -1)
{
    // The first match wins, and a negative target matches whatever the timeline drives. The result
    // points into the animation, so the skeleton data has to outlive it.
    for (const Timeline& timeline : animation.timelines) {
        if (timeline.type == type && (target < 0 || timeline.target == target)) return &timeline;
    }
    return nullptr;
}

// Fetches an attachment as the type the caller names. The cast is unchecked, so T must match the
// attachment's real type. ASSERT macros return void and can't be used in a function with a result;
// a missing attachment is therefore recorded with EXPECT, and an empty T is returned so the caller
// can go on without dereferencing null.
template <typename T>
const T& attachmentAs(const SkeletonData& data, const std::string& skin, const std::string& slot,
                      const std::string& name)
{
    const Skin* found = data.findSkin(skin);
    EXPECT_NE(found, nullptr);
    const Attachment* attachment = found ? found->getAttachment(data.findSlotIndex(slot), name) : nullptr;
    EXPECT_NE(attachment, nullptr) << slot << "/" << name;
    // Static, because the function returns a reference and a plain local would be gone by the time
    // the caller reads it.
    static const T empty;
    return attachment ? static_cast<const T&>(*attachment) : empty;
}

// The parameter is the form's name, passed straight to loadFigure().
class SpineFigureForms : public ::testing::TestWithParam<const char*>
{
};

// Runs each TEST_P of this fixture twice, so one set of expected numbers holds for both file
// forms.
INSTANTIATE_TEST_SUITE_P(BothForms, SpineFigureForms, ::testing::Values("3.7", "3.8"));

// Checks a sample of the figure's setup pose: six of the nine bones, two of the six slots, and the
// constraints and events. Between them the rows cover each transform mode named here, an additive
// slot, and IK over two bones and over one.
TEST_P(SpineFigureForms, SetupData)
{
    const auto data = fwtest::loadFigure(GetParam());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->hash, "figure");
    EXPECT_EQ(data->width, 30);

    const struct
    {
        const char* name;
        const char* parent;
        float length, x, y, rotation, scaleX, scaleY, shearX, shearY;
        TransformMode mode;
    } bones[] = {
        {"root", nullptr, 0, 0, 0, 0, 1, 1, 0, 0, TransformMode::Normal},
        {"thigh", "hip", 10, -2, 0, -90, 1, 1, 0, 0, TransformMode::Normal},
        {"arm", "hip", 8, 3, 4, 45, 1.5f, 0.5f, 5, -5, TransformMode::OnlyTranslation},
        {"spin", "hip", 0, 0, 0, 0, 1, 1, 0, 0, TransformMode::NoRotationOrReflection},
        {"cap", "hip", 0, 0, 0, 0, 1, 1, 0, 0, TransformMode::NoScale},
        {"tail", "hip", 0, 0, 0, 0, 1, 1, 0, 0, TransformMode::NoScaleOrReflection},
    };
    // The fixed count catches bones that are dropped or doubled, which the name lookups below
    // would not notice.
    ASSERT_EQ(data->bones.size(), 9u);
    for (const auto& b : bones) {
        SCOPED_TRACE(b.name);
        const int index = data->findBoneIndex(b.name);
        // Fatal on purpose: a name that isn't found must not go on to index the bone list with a
        // negative number.
        ASSERT_GE(index, 0);
        const BoneData& bone = data->bones[index];
        EXPECT_EQ(bone.index, index);
        // A null parent in the table stands for the root, whose parent index is -1.
        EXPECT_EQ(bone.parent, b.parent ? data->findBoneIndex(b.parent) : -1);
        EXPECT_EQ(bone.length, b.length);
        EXPECT_EQ(bone.x, b.x);
        EXPECT_EQ(bone.y, b.y);
        EXPECT_EQ(bone.rotation, b.rotation);
        EXPECT_EQ(bone.scaleX, b.scaleX);
        EXPECT_EQ(bone.scaleY, b.scaleY);
        EXPECT_EQ(bone.shearX, b.shearX);
        EXPECT_EQ(bone.shearY, b.shearY);
        EXPECT_EQ(bone.transformMode, b.mode);
    }

    ASSERT_EQ(data->slots.size(), 6u);
    const SlotData& arm = data->slots[1];
    EXPECT_EQ(arm.name, "arm");
    EXPECT_EQ(arm.bone, data->findBoneIndex("arm"));
    // A colour byte is divided by 255, so 128 becomes about 0.502. The exact comparison relies on
    // the reader doing the same division in single precision.
    EXPECT_EQ(arm.color, fw::Color4F(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(arm.blendMode, BlendMode::Normal);
    const SlotData& glow = data->slots[5];
    EXPECT_EQ(glow.blendMode, BlendMode::Additive);
    EXPECT_EQ(glow.color.a, 128 / 255.0f);
    EXPECT_EQ(glow.attachmentName, "glow");

    ASSERT_EQ(data->ikConstraints.size(), 2u);
    const IkConstraintData& leg = data->ikConstraints[0];
    // The order matters here: the parent bone comes first and its child second. A pair that is not
    // parent and child is refused, as the bad-data cases show.
    EXPECT_EQ(leg.bones, (std::vector<int>{data->findBoneIndex("thigh"), data->findBoneIndex("shin")}));
    EXPECT_EQ(leg.target, data->findBoneIndex("foot"));
    EXPECT_EQ(leg.bendDirection, -1);
    EXPECT_EQ(leg.mix, 1);
    const IkConstraintData& reach = data->ikConstraints[1];
    EXPECT_EQ(reach.bones.size(), 1u);
    EXPECT_EQ(reach.bendDirection, 1);
    EXPECT_EQ(reach.mix, 0.5f);
    EXPECT_EQ(reach.order, 1);

    ASSERT_EQ(data->transformConstraints.size(), 1u);
    const TransformConstraintData& follow = data->transformConstraints[0];
    EXPECT_EQ(follow.target, data->findBoneIndex("hip"));
    EXPECT_EQ(follow.offsetRotation, 10);
    EXPECT_EQ(follow.offsetX, 2);
    EXPECT_EQ(follow.offsetY, 3);
    EXPECT_EQ(follow.rotateMix, 0.5f);
    EXPECT_EQ(follow.translateMix, 0.25f);
    EXPECT_EQ(follow.scaleMix, 0);

    ASSERT_EQ(data->events.size(), 2u);
    const EventData* go = data->findEvent("go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->intValue, 15);
    EXPECT_EQ(go->stringValue, "go");
    EXPECT_EQ(data->findEvent("call")->floatValue, 0.5f);
}

TEST_P(SpineFigureForms, SkinsFallBackToTheDefault)
{
    const auto data = fwtest::loadFigure(GetParam());
    ASSERT_NE(data, nullptr);
    // Fatal along with the next check, since the lines below dereference the default skin and the
    // named ones.
    ASSERT_EQ(data->skins.size(), 3u);
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_EQ(data->defaultSkin, data->findSkin("default"));
    EXPECT_EQ(data->findSkin("none"), nullptr);
    const int head = data->findSlotIndex("head");
    // The head is held by skins "a" and "b" and not by the default skin; the same slot and name
    // give a different atlas region in each.
    EXPECT_EQ(data->defaultSkin->getAttachment(head, "head"), nullptr);
    EXPECT_EQ(data->findSkin("a")->getAttachment(head, "head")->region->name, "skin-a/head");
    EXPECT_EQ(data->findSkin("b")->getAttachment(head, "head")->region->name, "skin-b/head");
    // A lookup on a single skin does not reach into the default one: asking "a" for the body gives
    // null, so falling back is a separate step on the default skin.
    EXPECT_EQ(data->findSkin("a")->getAttachment(data->findSlotIndex("body"), "body"), nullptr);
}

TEST_P(SpineFigureForms, RegionCornersAndUVs)
{
    const auto data = fwtest::loadFigure(GetParam());
    ASSERT_NE(data, nullptr);
    // Corners run bottom-left, top-left, top-right, bottom-right, as x, y pairs. For the body, the
    // 10x16 original centred on (1, 2) starts at x = 1 - 5 = -4 and y = 2 - 8 = -6. The trim
    // offset (1, 2) moves that to (-3, -4), and the 8x12 image then ends at (5, 8). For the arm,
    // the unturned bottom-left (-2, -6) turned by 90 degrees becomes (6, -2).
    const struct
    {
        const char* slot;
        float offset[8];
        float uvs[8];
    } cases[] = {
        // A trimmed 8x12 image inside a 10x16 original, offset (1, 2), moved by (1, 2).
        {"body", {-3, -4, -3, 8, 5, 8, 5, -4}, {0, 0.375f, 0, 0, 0.25f, 0, 0.25f, 0.375f}},
        // A 4x12 image turned by 90 degrees, packed rotated on the page.
        {"arm", {6, -2, -6, -2, -6, 2, 6, 2}, {0.875f, 0.125f, 0.5f, 0.125f, 0.5f, 0, 0.875f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto& region = attachmentAs<RegionAttachment>(*data, "default", c.slot, c.slot);
        for (int i = 0; i < 8; ++i) {
            // A tolerance is needed because the sine and cosine of a turned region are not exact
            // in floating point.
            EXPECT_NEAR(region.offset[i], c.offset[i], 1e-5f) << i;
            EXPECT_FLOAT_EQ(region.uvs[i], c.uvs[i]) << i;
        }
    }
    EXPECT_EQ(attachmentAs<RegionAttachment>(*data, "default", "arm", "arm").color,
              fw::Color4F(128 / 255.0f, 1, 128 / 255.0f, 1));
}

// Checks the two vertex layouts a mesh can have: "cloth" is weighted to bones and "flag" is not.
TEST_P(SpineFigureForms, Meshes)
{
    const auto data = fwtest::loadFigure(GetParam());
    ASSERT_NE(data, nullptr);
    const int hip = data->findBoneIndex("hip");
    const int arm = data->findBoneIndex("arm");

    const auto& cloth = attachmentAs<MeshAttachment>(*data, "default", "cloth", "cloth");
    EXPECT_TRUE(cloth.isWeighted());
    EXPECT_EQ(cloth.worldVerticesLength, 8);
    // For each vertex the list holds a bone count followed by that many bone indexes. The second
    // vertex has two bones and the other three have one, which makes five influences.
    EXPECT_EQ(cloth.bones, (std::vector<int>{1, hip, 2, hip, arm, 1, hip, 1, hip}));
    // Each influence takes three numbers, x, y and weight, so five influences give 15. The second
    // vertex appears twice, as (8, 8) and (2, 0), each with weight 0.5.
    EXPECT_EQ(cloth.vertices, (std::vector<float>{-8, 8, 1, 8, 8, 0.5f, 2, 0, 0.5f, 8, -8, 1, -8, -8, 1}));
    // A deform moves x and y of each influence, not of each vertex: 5 * 2 = 10, while the four
    // posed vertices need 4 * 2 = 8 floats.
    EXPECT_EQ(cloth.deformLength(), 10);
    EXPECT_EQ(cloth.triangles, (std::vector<unsigned short>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(cloth.hullLength, 8);
    // The cloth region covers the page's bottom-right quarter.
    EXPECT_EQ(cloth.uvs, (std::vector<float>{0.5f, 0.5f, 1, 0.5f, 1, 1, 0.5f, 1}));

    const auto& flag = attachmentAs<MeshAttachment>(*data, "default", "flag", "flag");
    EXPECT_FALSE(flag.isWeighted());
    // Without weights the list is plain x, y pairs, so the deform length equals its size.
    EXPECT_EQ(flag.vertices, (std::vector<float>{0, 0, 10, 0, 0, 10}));
    EXPECT_EQ(flag.deformLength(), 6);
    // The flag draws with the cloth's region, which shows that an attachment's name and the region
    // it uses can differ.
    EXPECT_EQ(flag.region->name, "cloth");
}

// Checks values and curves for one timeline of each kind listed. Keys are stored flat, so the
// number of values per key depends on the timeline's type.
TEST_P(SpineFigureForms, Curves)
{
    const auto data = fwtest::loadFigure(GetParam());
    ASSERT_NE(data, nullptr);
    const Animation* idle = data->findAnimation("idle");
    ASSERT_NE(idle, nullptr);
    const int hip = data->findBoneIndex("hip");
    const struct
    {
        TimelineType type;
        int target;
        Curve first;
        std::vector<float> values;
    } cases[] = {
        {TimelineType::Rotate, hip, {CurveType::Bezier, 0.25f, 0, 0.75f, 1}, {0, 30}},
        {TimelineType::Translate, hip, {CurveType::Stepped, 0, 0, 1, 1}, {0, 0, 4, -2}},
        {TimelineType::Scale, hip, {CurveType::Linear, 0, 0, 1, 1}, {1, 1, 2, 0.5f}},
        {TimelineType::Shear, hip, {CurveType::Linear, 0, 0, 1, 1}, {10, 0}},
        {TimelineType::Color, data->findSlotIndex("arm"), {}, {1, 1, 1, 1, 1, 0, 0, 128 / 255.0f}},
        {TimelineType::IkConstraint, 0, {}, {1, 0, -1, 0, 0, 0.5f, 0, 1, 0, 0}},
        {TimelineType::TransformConstraint, 0, {}, {0.5f, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Timeline* timeline = findTimeline(*idle, c.type, c.target);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->values, c.values);
        ASSERT_EQ(timeline->curves.size(), timeline->times.size());
        // Ties the flat list to the keys: two IK keys of five values make 10, two colour keys of
        // four make 8, and the single shear key holds 2.
        EXPECT_EQ(timeline->values.size(), timeline->times.size() * valuesPerKey(c.type));
        EXPECT_EQ(timeline->curves[0].type, c.first.type);
        // Control points are compared for Bezier curves alone; for stepped and linear ones the
        // type is what counts.
        if (c.first.type == CurveType::Bezier) {
            EXPECT_EQ(timeline->curves[0].cx1, c.first.cx1);
            EXPECT_EQ(timeline->curves[0].cy1, c.first.cy1);
            EXPECT_EQ(timeline->curves[0].cx2, c.first.cx2);
            EXPECT_EQ(timeline->curves[0].cy2, c.first.cy2);
        }
    }
    // The table looks at the first key's curve, so these lines check that a later key keeps a
    // curve of its own too.
    const Curve& ikSecond = findTimeline(*idle, TimelineType::IkConstraint)->curves[1];
    EXPECT_EQ(ikSecond.type, CurveType::Bezier);
    EXPECT_EQ(ikSecond.cx1, 0.1f);
    EXPECT_EQ(ikSecond.cy1, 0.2f);
    EXPECT_EQ(ikSecond.cx2, 0.3f);
    EXPECT_EQ(ikSecond.cy2, 0.4f);
    EXPECT_EQ(findTimeline(*idle, TimelineType::Color)->curves[1].type, CurveType::Stepped);
}

TEST_P(SpineFigureForms, AttachmentDeformDrawOrderAndEventKeys)
{
    const auto data = fwtest::loadFigure(GetParam());
    ASSERT_NE(data, nullptr);
    const Animation* idle = data->findAnimation("idle");
    const Animation* jump = data->findAnimation("jump");
    // Both pointers are dereferenced in the rest of the test, so a missing animation has to stop
    // it here.
    ASSERT_TRUE(idle && jump);
    EXPECT_FLOAT_EQ(idle->duration, 1);
    EXPECT_FLOAT_EQ(jump->duration, 0.6f);

    const Timeline* attachment = findTimeline(*idle, TimelineType::Attachment);
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->times, (std::vector<float>{0.5f, 0.8f}));
    // Names run parallel to the times: one entry for the key at 0.5 and one for the key at 0.8.
    EXPECT_EQ(attachment->attachmentNames, (std::vector<std::string>{"", "arm"}));

    const Timeline* cloth = findTimeline(*idle, TimelineType::Deform, data->findSlotIndex("cloth"));
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->skin, 0);
    // Pointer equality is intended: the timeline refers to the very attachment the skin holds, not
    // to a copy of it.
    EXPECT_EQ(cloth->attachment, data->defaultSkin->getAttachment(data->findSlotIndex("cloth"), "cloth"));
    ASSERT_EQ(cloth->deform.size(), 2u);
    EXPECT_EQ(cloth->deform[0], std::vector<float>(10, 0.0f));
    // Keys are stored at full length with zeros where nothing moves. Floats 0 and 1 belong to the
    // first vertex, and 2 to 5 to the second vertex's two influences, which move by (1, 1) and (2,
    // 2).
    EXPECT_EQ(cloth->deform[1], (std::vector<float>{0, 0, 1, 1, 2, 2, 0, 0, 0, 0}));
    // An unweighted mesh's deform keys hold the moved vertices themselves.
    const Timeline* flag = findTimeline(*idle, TimelineType::Deform, data->findSlotIndex("flag"));
    ASSERT_NE(flag, nullptr);
    // The first vertex was (0, 0) in the setup mesh and is (1, 1) here; the other two keep (10, 0)
    // and (0, 10).
    EXPECT_EQ(flag->deform[0], (std::vector<float>{1, 1, 10, 0, 0, 10}));

    const Timeline* drawOrder = findTimeline(*idle, TimelineType::DrawOrder);
    ASSERT_NE(drawOrder, nullptr);
    ASSERT_EQ(drawOrder->drawOrders.size(), 2u);
    // The list gives the slot drawn at each place: slot 4 has moved up to place 1, and slots 1 to
    // 3 each slide back by one.
    EXPECT_EQ(drawOrder->drawOrders[0], (std::vector<int>{0, 4, 1, 2, 3, 5}));
    // The second key is kept as an empty list rather than as the six slots written out in order.
    EXPECT_TRUE(drawOrder->drawOrders[1].empty());

    const Timeline* events = findTimeline(*jump, TimelineType::Event);
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->events.size(), 2u);
    EXPECT_EQ(events->events[0].data, data->findEvent("go"));
    EXPECT_FLOAT_EQ(events->events[0].time, 0.2f);
    // These are the values the event "go" has in the setup data. The second key shows the other
    // case, with "other" as a string of its own.
    EXPECT_EQ(events->events[0].intValue, 15);
    EXPECT_EQ(events->events[0].stringValue, "go");
    EXPECT_EQ(events->events[1].stringValue, "other");
    EXPECT_EQ(events->events[1].floatValue, 0.5f);
}

// Compares everything the reader fills in; timelines are matched by what they drive, since the two
// files list them in different orders.
void expectSameData(const SkeletonData& a, const SkeletonData& b)
{
    // A failing ASSERT leaves this function but not the test that called it. The size checks are
    // fatal because each loop below indexes both lists with the same counter. Numbers are compared
    // exactly, as both forms describe the same figure.
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (std::size_t i = 0; i < a.bones.size(); ++i) {
        const BoneData &x = a.bones[i], &y = b.bones[i];
        EXPECT_TRUE(x.name == y.name && x.parent == y.parent && x.length == y.length && x.x == y.x &&
                    x.y == y.y && x.rotation == y.rotation && x.scaleX == y.scaleX && x.scaleY == y.scaleY &&
                    x.shearX == y.shearX && x.shearY == y.shearY && x.transformMode == y.transformMode)
            << x.name;
    }
    ASSERT_EQ(a.slots.size(), b.slots.size());
    for (std::size_t i = 0; i < a.slots.size(); ++i) {
        const SlotData &x = a.slots[i], &y = b.slots[i];
        EXPECT_TRUE(x.name == y.name && x.bone == y.bone && x.color == y.color &&
                    x.attachmentName == y.attachmentName && x.blendMode == y.blendMode)
            << x.name;
    }
    ASSERT_EQ(a.skins.size(), b.skins.size());
    for (std::size_t i = 0; i < a.skins.size(); ++i) {
        // The attachments are keyed by slot and name.
        const auto &x = a.skins[i]->getAttachments(), &y = b.skins[i]->getAttachments();
        EXPECT_EQ(a.skins[i]->name, b.skins[i]->name);
        ASSERT_EQ(x.size(), y.size());
        // Both containers are walked in step, so an entry added to just one side is caught by the
        // size check above, and a different key by the first comparison inside.
        for (auto ix = x.begin(), iy = y.begin(); ix != x.end(); ++ix, ++iy) {
            SCOPED_TRACE(ix->first.second);
            EXPECT_EQ(ix->first, iy->first);
            const Attachment &p = *ix->second, &q = *iy->second;
            ASSERT_EQ(p.type, q.type);
            // Reads the region's name without a null check, so this comparison suits data whose
            // attachments all have an atlas region, as the figure's regions and meshes do.
            EXPECT_TRUE(p.name == q.name && p.path == q.path && p.color == q.color &&
                        p.region->name == q.region->name);
            if (p.type == AttachmentType::Region) {
                const auto &r = static_cast<const RegionAttachment&>(p),
                           &s = static_cast<const RegionAttachment&>(q);
                EXPECT_TRUE(std::equal(r.offset, r.offset + 8, s.offset) &&
                            std::equal(r.uvs, r.uvs + 8, s.uvs));
            } else {
                // Whatever is not a region is taken to be a mesh. Giving the figure another kind
                // of attachment needs a branch of its own here, or this cast reads the wrong type.
                const auto &m = static_cast<const MeshAttachment&>(p),
                           &n = static_cast<const MeshAttachment&>(q);
                EXPECT_TRUE(m.bones == n.bones && m.vertices == n.vertices && m.uvs == n.uvs &&
                            m.triangles == n.triangles && m.hullLength == n.hullLength);
            }
        }
    }
    ASSERT_EQ(a.ikConstraints.size(), b.ikConstraints.size());
    for (std::size_t i = 0; i < a.ikConstraints.size(); ++i) {
        const IkConstraintData &x = a.ikConstraints[i], &y = b.ikConstraints[i];
        EXPECT_TRUE(x.name == y.name && x.order == y.order && x.bones == y.bones && x.target == y.target &&
                    x.mix == y.mix && x.bendDirection == y.bendDirection);
    }
    ASSERT_EQ(a.transformConstraints.size(), b.transformConstraints.size());
    for (std::size_t i = 0; i < a.transformConstraints.size(); ++i) {
        const TransformConstraintData &x = a.transformConstraints[i], &y = b.transformConstraints[i];
        EXPECT_TRUE(x.name == y.name && x.order == y.order && x.bones == y.bones && x.target == y.target &&
                    x.rotateMix == y.rotateMix && x.translateMix == y.translateMix &&
                    x.scaleMix == y.scaleMix && x.shearMix == y.shearMix &&
                    x.offsetRotation == y.offsetRotation && x.offsetX == y.offsetX && x.offsetY == y.offsetY);
    }
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const EventData &x = a.events[i], &y = b.events[i];
        EXPECT_TRUE(x.name == y.name && x.intValue == y.intValue && x.floatValue == y.floatValue &&
                    x.stringValue == y.stringValue);
    }
    ASSERT_EQ(a.animations.size(), b.animations.size());
    for (const Animation& x : a.animations) {
        SCOPED_TRACE(x.name);
        // Looked up by name, so the animations may come in a different order in the two files.
        const Animation* y = b.findAnimation(x.name);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(x.duration, y->duration);
        ASSERT_EQ(x.timelines.size(), y->timelines.size());
        for (const Timeline& t : x.timelines) {
            // Type, target and skin have to pick out one timeline within an animation. If a slot
            // had deforms for two attachments of the same skin, both would be compared with the
            // first one found.
            auto match = std::find_if(y->timelines.begin(), y->timelines.end(), [&](const Timeline& u) {
                return u.type == t.type && u.target == t.target && u.skin == t.skin;
            });
            ASSERT_NE(match, y->timelines.end()) << static_cast<int>(t.type);
            EXPECT_EQ(t.times, match->times);
            EXPECT_EQ(t.values, match->values);
            ASSERT_EQ(t.curves.size(), match->curves.size());
            for (std::size_t k = 0; k < t.curves.size(); ++k) {
                const Curve &c = t.curves[k], &d = match->curves[k];
                EXPECT_TRUE(c.type == d.type && c.cx1 == d.cx1 && c.cy1 == d.cy1 && c.cx2 == d.cx2 &&
                            c.cy2 == d.cy2);
            }
            EXPECT_EQ(t.attachmentNames, match->attachmentNames);
            EXPECT_EQ(t.deform, match->deform);
            EXPECT_EQ(t.drawOrders, match->drawOrders);
            // The pointers lead into two separate sets of data and can never be equal, so the
            // check is whether both sides have an attachment. Events are compared by name below
            // for the same reason.
            EXPECT_EQ((t.attachment != nullptr), (match->attachment != nullptr));
            ASSERT_EQ(t.events.size(), match->events.size());
            for (std::size_t k = 0; k < t.events.size(); ++k) {
                EXPECT_EQ(t.events[k].data->name, match->events[k].data->name);
                EXPECT_EQ(t.events[k].stringValue, match->events[k].stringValue);
            }
        }
    }
}

TEST(SpineSkeletonJson, MeshUVsFollowARotatedRegion)
{
    // A mesh whose vertices are the image corners top-left, top-right, bottom-right, bottom-left,
    // over the rotated "arm" region: each lands where the region attachment puts that corner.
    const std::string text = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
"slots":[{"name":"s","bone":"root"}],
"skins":[{"name":"default","attachments":{"s":{"r":{"path":"arm","width":4,"height":12},
 "m":{"type":"mesh","path":"arm","uvs":[0,0,1,0,1,1,0,1],"triangles":[0,1,2,2,3,0],"vertices":[0,0,1,0,1,1,0,1]}}}}]})";
    const auto data = readSkeletonJson(text, fwtest::loadFigureAtlas(), 1, "rotated.json");
    ASSERT_NE(data, nullptr);
    const auto& mesh = attachmentAs<MeshAttachment>(*data, "default", "s", "m");
    // The region is packed turned, so the mesh's u runs along the page's v and the other way
    // round: page u = 0.5 + 0.375 * v and page v = 0.125 * (1 - u). The image corner (0, 0) lands
    // on (0.5, 0.125), and (1, 1) on (0.875, 0).
    EXPECT_EQ(mesh.uvs, (std::vector<float>{0.5f, 0.125f, 0.5f, 0, 0.875f, 0, 0.875f, 0.125f}));
    const auto& region = attachmentAs<RegionAttachment>(*data, "default", "s", "r");
    // Region corners start at the bottom left, while this mesh starts at the top left, so vertex 0
    // is compared with corner 1 and vertex 3 with corner 0.
    const int cornerOfVertex[4] = {1, 2, 3, 0}; // top-left, top-right, bottom-right, bottom-left
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.uvs[2 * i], region.uvs[2 * cornerOfVertex[i]]) << i;
        EXPECT_EQ(mesh.uvs[2 * i + 1], region.uvs[2 * cornerOfVertex[i] + 1]) << i;
    }
}

TEST(SpineSkeletonJson, BothFormsGiveTheSameData)
{
    const auto older = fwtest::loadFigure("3.7");
    const auto newer = fwtest::loadFigure("3.8");
    ASSERT_TRUE(older && newer);
    // The versions differ as they should. expectSameData() doesn't compare them, so they are
    // checked here.
    EXPECT_EQ(older->version, "3.7.94");
    EXPECT_EQ(newer->version, "3.8.99");
    expectSameData(*older, *newer);
}

// Loads the same file at scale 1 and 2 and checks which numbers double. Distances do, such as bone
// positions and lengths, region corners and mesh vertices; rotations, scales, mixes, weights and
// texture coordinates stay as they are.
TEST(SpineSkeletonJson, LoadScaleMultipliesLengthsAndPositionsOnly)
{
    const auto one = fwtest::loadFigure("3.8");
    const auto two = fwtest::loadFigure("3.8", 2.0f);
    ASSERT_TRUE(one && two);
    const BoneData &arm1 = one->bones[5], &arm2 = two->bones[5];
    EXPECT_EQ(arm2.x, 2 * arm1.x);
    EXPECT_EQ(arm2.y, 2 * arm1.y);
    EXPECT_EQ(arm2.length, 2 * arm1.length);
    EXPECT_EQ(arm2.rotation, arm1.rotation);
    EXPECT_EQ(arm2.scaleX, arm1.scaleX);
    EXPECT_EQ(two->width, 60);
    EXPECT_EQ(two->transformConstraints[0].offsetX, 4);
    EXPECT_EQ(two->transformConstraints[0].rotateMix, 0.5f);

    const auto& body1 = attachmentAs<RegionAttachment>(*one, "default", "body", "body");
    const auto& body2 = attachmentAs<RegionAttachment>(*two, "default", "body", "body");
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(body2.offset[i], 2 * body1.offset[i]);
        EXPECT_EQ(body2.uvs[i], body1.uvs[i]);
    }
    const auto& cloth2 = attachmentAs<MeshAttachment>(*two, "default", "cloth", "cloth");
    // Of each x, y, weight triple the first two double and the weight stays: (-8, 8, 1) becomes
    // (-16, 16, 1).
    EXPECT_EQ(cloth2.vertices,
              (std::vector<float>{-16, 16, 1, 16, 16, 0.5f, 4, 0, 0.5f, 16, -16, 1, -16, -16, 1}));

    const Animation* idle = two->findAnimation("idle");
    // Translate keys are distances, so (4, -2) becomes (8, -4); the scale keys on the next line
    // are factors and stay the same.
    EXPECT_EQ(findTimeline(*idle, TimelineType::Translate)->values, (std::vector<float>{0, 0, 8, -4}));
    EXPECT_EQ(findTimeline(*idle, TimelineType::Scale)->values, (std::vector<float>{1, 1, 2, 0.5f}));
    EXPECT_EQ(findTimeline(*idle, TimelineType::Deform, two->findSlotIndex("cloth"))->deform[1],
              (std::vector<float>{0, 0, 2, 2, 4, 4, 0, 0, 0, 0}));
    // Here the load scale covers base and offset together: the stored vertex (1, 1) becomes (2, 2)
    // and the untouched (10, 0) becomes (20, 0).
    EXPECT_EQ(findTimeline(*idle, TimelineType::Deform, two->findSlotIndex("flag"))->deform[0],
              (std::vector<float>{2, 2, 20, 0, 0, 20}));
}

// A small skeleton in the 3.8 form that reads; each bad-input case changes one piece of it.
const std::string baseSkeleton = R"({"skeleton":{"spine":"3.8.99"},
"bones":[{"name":"root"},{"name":"b","parent":"root","x":1}],
"slots":[{"name":"s","bone":"b","attachment":"r","blend":"normal","color":"ffffffff"},{"name":"t","bone":"root"}],
"ik":[{"name":"k","bones":["b"],"target":"root"}],
"transform":[{"name":"f","bones":["b"],"target":"root"}],
"skins":[{"name":"default","attachments":{"s":{"r":{"path":"body","width":10,"height":16},
 "m":{"type":"mesh","path":"cloth","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[1,0,1,1,1,1,0,2,1,1,1,0,3,1,1]}}}}],
"events":{"e":{"int":1}},
"animations":{"a":{"bones":{"b":{"rotate":[{"time":0},{"time":1,"angle":5,"curve":0.5}]}},
 "deform":{"default":{"s":{"m":[{"time":0,"vertices":[1,1]}]}}},
 "drawOrder":[{"time":0,"offsets":[{"slot":"t","offset":-1}]}],
 "events":[{"time":0.5,"name":"e"}]}}})";

// Replaces the first occurrence alone, so a search text has to be long enough to hit the intended
// spot. A text that isn't found fails the test and is printed, which keeps a mistyped case from
// passing as if it had made its change.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives a fresh copy of the base with one edit; the base itself is constant and shared by the
// cases.
std::string changed(const std::string& from, const std::string& to)
{
    return replaced(baseSkeleton, from, to);
}

// The base's skins written as an object, as the 3.5-3.7 form does.
std::string olderSkins(const std::string& text)
{
    // Two edits that must go together. The first opens an object keyed by skin name in place of
    // the array entry, and the second drops the array's closing bracket. The four braces that
    // remain then close the mesh, the slot, the skin and the skins object.
    return replaced(replaced(text, R"("skins":[{"name":"default","attachments":)", R"("skins":{"default":)"),
                    "}}}}],", "}}}},");
}

// Reads against the figure's atlas, which has the "body" and "cloth" regions the base text refers
// to. The name is what the reader puts in its log lines.
std::shared_ptr<SkeletonData> readText(const std::string& text, const char* name = "test.json",
                                       float scale = 1)
{
    return readSkeletonJson(text, fwtest::loadFigureAtlas(), scale, name);
}

// Guards the bad-input cases: if the base itself were refused, they would all get their null
// without proving anything about their own change.
TEST(SpineSkeletonJson, BaseOfTheBadInputCasesReads)
{
    const auto data = readText(baseSkeleton);
    ASSERT_NE(data, nullptr);
    // One timeline each for the rotation, the deform, the draw order and the events.
    EXPECT_EQ(data->animations[0].timelines.size(), 4u);
}

// Puts different version strings into otherwise good figure files. A row can fail for two reasons:
// the version is outside the range, or it is inside but belongs to the other form.
TEST(SpineSkeletonJson, VersionsOutside35To38AreRefusedByName)
{
    const struct
    {
        const char* version;
        const char* form; // the figure file whose version is replaced
        bool reads;
    } cases[] = {
        {"3.5.51", "3.7", true},
        {"3.6.53", "3.7", true},
        {"3.8.0", "3.8", true},
        // The form follows the version: a 3.8 file holds its skins in an array.
        {"3.8.0", "3.7", false},
        {"3.7.0", "3.8", false},
        {"3.4.02", "3.7", false},
        {"3.9.1", "3.8", false},
        {"4.0.64", "3.8", false},
        {"2.1.27", "3.7", false},
        {"three", "3.7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " in the " + c.form + " form");
        const std::string file = fw::FileUtils::getInstance()->getStringFromFile(
            fwtest::spineFixture(std::string("figure-") + c.form + ".json"));
        // The version text the chosen figure file contains, which is what gets replaced.
        const std::string version = std::string(c.form) == "3.7" ? "3.7.94" : "3.8.99";
        fw::LogCapture log;
        const auto data = readText(replaced(file, version, c.version));
        EXPECT_EQ(data != nullptr, c.reads);
        // Works out whether the version itself is in range, apart from whether the file reads:
        // "3." at the start, then a digit from 5 to 8. The && order matters, because character 2
        // is looked at once the prefix has matched; "three" stops at the first test. "3.8.0" over
        // the 3.7 file is known and still refused.
        const bool known =
            std::string(c.version).rfind("3.", 0) == 0 && c.version[2] >= '5' && c.version[2] <= '8';
        if (!known) {
            EXPECT_EQ(log.count(std::string("version ") + c.version + " is not read"), 1u);
        }
        // A refusal logs exactly one line, whether the cause is the version or the form, so
        // reading stops at the first error.
        if (!c.reads) {
            EXPECT_EQ(log.lines().size(), 1u);
        }
    }
    // A new capture for the two cases that give no version: a header without the "spine" entry,
    // and a document without a header. Both get the same message, hence the count of 2.
    fw::LogCapture log;
    EXPECT_EQ(readText(changed(R"("spine":"3.8.99")", R"("hash":"x")")), nullptr);
    EXPECT_EQ(readText(changed(R"({"skeleton":{"spine":"3.8.99"},)", "{")), nullptr);
    EXPECT_EQ(log.count("names no editor version"), 2u);
}

TEST(SpineSkeletonJson, EveryAttachmentKindAndPathDataIsRead)
{
    const std::string text =
        R"({"skeleton":{"spine":"3.7.1"},"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
"path":[{"name":"p","bones":["root"],"target":"s","positionMode":"fixed","position":4,"spacing":2}],
"skins":{"default":{"s":{"c":{"type":"clipping","end":"s","vertexCount":3,"vertices":[0,0,1,0,0,1]},
 "b":{"type":"boundingbox","vertexCount":3,"vertices":[0,0,1,0,0,1]},"p":{"type":"point","x":1},
 "l":{"type":"path","vertexCount":6,"lengths":[3,6],"vertices":[0,0,1,0,2,0,3,0,4,0,5,0]},"r":{"path":"body"}}}},
"animations":{"a":{"paths":{"p":{"position":[{"time":0,"position":1}],"mix":[{"time":0}]}},
 "deform":{"default":{"s":{"c":[{"time":0}]}}}}}})";
    fw::LogCapture log;
    // The scale of 2 makes scaled and unscaled numbers easy to tell apart in the checks below.
    const auto data = readSkeletonJson(text, fwtest::loadFigureAtlas(), 2.0f, "kinds");
    ASSERT_NE(data, nullptr);
    // An empty log shows that none of these kinds was skipped with a warning.
    EXPECT_TRUE(log.lines().empty());
    const struct
    {
        const char* name;
        AttachmentType type;
    } kinds[] = {{"c", AttachmentType::Clipping},
                 {"b", AttachmentType::BoundingBox},
                 {"p", AttachmentType::Point},
                 {"l", AttachmentType::Path},
                 {"r", AttachmentType::Region}};
    for (const auto& kind : kinds) {
        // Slot 0 is "s", the one slot in the text, and the attachments share it under different
        // names.
        const Attachment* attachment = data->defaultSkin->getAttachment(0, kind.name);
        ASSERT_NE(attachment, nullptr) << kind.name;
        EXPECT_EQ(attachment->type, kind.type) << kind.name;
    }
    // The end slot is written by name in the file and stored as an index.
    EXPECT_EQ(static_cast<const ClippingAttachment*>(data->defaultSkin->getAttachment(0, "c"))->endSlot, 0);
    const auto* path = static_cast<const PathAttachment*>(data->defaultSkin->getAttachment(0, "l"));
    EXPECT_EQ(path->lengths, (std::vector<float>{6, 12})) << "lengths take the load scale";
    ASSERT_EQ(data->pathConstraints.size(), 1u);
    EXPECT_EQ(data->pathConstraints[0].position, 8) << "a fixed position is a distance, scaled";
    // The spacing is scaled as well, from 2 to 4.
    EXPECT_EQ(data->pathConstraints[0].spacing, 4);
    // Position (scaled), mix and the clipping polygon's deform.
    ASSERT_EQ(data->animations[0].timelines.size(), 3u);
    // The path's position timeline comes first in the list, and its single key goes from 1 to 2
    // under the load scale.
    EXPECT_EQ(data->animations[0].timelines[0].values, (std::vector<float>{2}));
}

// Feeds the reader one damaged document after another and expects null and a log line naming the
// file. Nearly all cases change a single piece of the good base, so that piece is the reason for
// the refusal.
TEST(SpineSkeletonJson, BadDataGivesNullAndALogLine)
{
    // In the weighted cases the 15 numbers are three groups of count, bone, x, y, weight: the last
    // group's bone becomes 7 where there are two bones, or its count becomes 9. The deform case
    // writes 2 values from offset 5 into a length of 6. For the draw order, slot 1 moved by -3
    // would land at -2, and "s" moved by 1 meets "t", which stays at place 1.
    const struct
    {
        const char* what;
        // The whole document, built while the table is set up. A failed replacement is therefore
        // reported before the loop starts, without the case's trace, and is recognised by the
        // search text it prints. The curve case of the older form also rewrites the skins, so that
        // the curve number is the one thing left to refuse.
        std::string text;
    } cases[] = {
        {"not JSON", "{\"skeleton\":"},
        {"document not an object", "[1,2]"},
        {"too deeply nested",
         changed(R"("events":{"e":{"int":1}})",
                 R"("events":{"e":{"int":1}},"x":)" + std::string(40, '[') + std::string(40, ']'))},
        {"bones not an array", changed(R"("bones":[{"name":"root"},{"name":"b","parent":"root","x":1}])",
                                       R"("bones":{"name":"root"})")},
        {"bone without a name", changed(R"({"name":"root"})", "{}")},
        {"number as a string", changed(R"("x":1)", R"("x":"1")")},
        {"number beyond float", changed(R"("x":1)", R"("x":1e39)")},
        {"unknown parent", changed(R"("parent":"root")", R"("parent":"nobody")")},
        {"later bone as parent", changed(R"({"name":"root"},{"name":"b","parent":"root","x":1})",
                                         R"({"name":"root","parent":"b"},{"name":"b","x":1})")},
        {"unknown transform mode", changed(R"("x":1})", R"("x":1,"transform":"wobbly"})")},
        {"slot on an unknown bone", changed(R"("bone":"b")", R"("bone":"c")")},
        {"unknown blend", changed(R"("blend":"normal")", R"("blend":"overlay")")},
        {"bad colour", changed(R"("color":"ffffffff")", R"("color":"fffffg")")},
        {"IK with three bones", changed(R"("k","bones":["b"])", R"("k","bones":["b","b","b"])")},
        {"two-bone IK over bones that are not parent and child",
         changed(R"("k","bones":["b"])", R"("k","bones":["b","root"])")},
        {"IK with no bones", changed(R"("k","bones":["b"])", R"("k","bones":[])")},
        {"IK target unknown",
         changed(R"("k","bones":["b"],"target":"root")", R"("k","bones":["b"],"target":"x")")},
        {"transform bone unknown", changed(R"("f","bones":["b"])", R"("f","bones":["z"])")},
        {"skins as an object in the 3.8 form", olderSkins(baseSkeleton)},
        {"curve number in the 3.5-3.7 form",
         olderSkins(changed(R"("spine":"3.8.99")", R"("spine":"3.7.1")"))},
        {"skin on an unknown slot", changed(R"("attachments":{"s":)", R"("attachments":{"q":)")},
        {"skin named twice", changed(R"("skins":[)", R"("skins":[{"name":"default"},)")},
        {"region missing from the atlas", changed(R"("path":"body")", R"("path":"nothing")")},
        {"unknown attachment type", changed(R"("type":"mesh")", R"("type":"sphere")")},
        {"mesh without triangles", changed(R"("triangles":[0,1,2],)", "")},
        {"odd uvs", changed(R"("uvs":[0,0,1,0,0,1])", R"("uvs":[0,0,1,0,0])")},
        {"triangle index past the vertices", changed(R"("triangles":[0,1,2])", R"("triangles":[0,1,3])")},
        {"triangles not triples", changed(R"("triangles":[0,1,2])", R"("triangles":[0,1])")},
        {"weighted bone index out of range",
         changed(R"([1,0,1,1,1,1,0,2,1,1,1,0,3,1,1])", R"([1,0,1,1,1,1,0,2,1,1,1,7,3,1,1])")},
        {"weighted bone count out of range",
         changed(R"([1,0,1,1,1,1,0,2,1,1,1,0,3,1,1])", R"([1,0,1,1,1,1,0,2,1,1,9,0,3,1,1])")},
        {"weighted vertices cut short",
         changed(R"([1,0,1,1,1,1,0,2,1,1,1,0,3,1,1])", R"([1,0,1,1,1,1,0,2,1,1,1,0,3,1])")},
        {"weighted vertices left over",
         changed(R"([1,0,1,1,1,1,0,2,1,1,1,0,3,1,1])", R"([1,0,1,1,1,1,0,2,1,1,1,0,3,1,1,1])")},
        {"hull past the vertices", changed(R"("triangles":[0,1,2],)", R"("triangles":[0,1,2],"hull":4,)")},
        {"unknown bone timeline", changed(R"("rotate":[)", R"("spin":[)")},
        {"timeline of an unknown bone", changed(R"("bones":{"b":{"rotate")", R"("bones":{"x":{"rotate")")},
        {"key times going back", changed(R"({"time":1,"angle":5)", R"({"time":-1,"angle":5)")},
        {"curve array in the 3.8 form", changed(R"("curve":0.5)", R"("curve":[0.5,0,1,1])")},
        {"unknown curve word", changed(R"("curve":0.5)", R"("curve":"wiggly")")},
        {"deform of an unknown skin", changed(R"("deform":{"default")", R"("deform":{"other")")},
        {"deform of a region", changed(R"("s":{"m":[{"time":0)", R"("s":{"r":[{"time":0)")},
        {"deform past the vertices", changed(R"("vertices":[1,1]}])", R"("offset":5,"vertices":[1,1]}])")},
        {"negative deform offset", changed(R"("vertices":[1,1]}])", R"("offset":-1,"vertices":[1,1]}])")},
        {"draw order offset out of range", changed(R"("offset":-1})", R"("offset":-3})")},
        {"draw order of an unknown slot", changed(R"({"slot":"t")", R"({"slot":"u")")},
        {"draw order slots out of order",
         changed(R"([{"slot":"t","offset":-1}])", R"([{"slot":"t","offset":0},{"slot":"s","offset":0}])")},
        {"two slots moved onto one place",
         changed(R"([{"slot":"t","offset":-1}])", R"([{"slot":"s","offset":1},{"slot":"t","offset":0}])")},
        {"unknown event key", changed(R"("name":"e"})", R"("name":"f"})")},
        {"event int not an integer", changed(R"("int":1)", R"("int":1.5)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fw::LogCapture log;
        EXPECT_EQ(readText(c.text, "bad.json"), nullptr);
        // At least one line, because the exact wording and number of messages are left open here;
        // what counts is that the name passed in appears.
        EXPECT_GE(log.count("Skeleton bad.json"), 1u);
    }

    // Bad arguments rather than bad documents: no atlas, a scale that is not a number, and a file
    // that doesn't exist. The base text is good, so the refusals come from the arguments.
    fw::LogCapture log;
    EXPECT_EQ(readSkeletonJson(baseSkeleton, nullptr, 1, "bad.json"), nullptr);
    // NaN compares false with everything, so a check written as "scale <= 0" alone would let it
    // through.
    EXPECT_EQ(readText(baseSkeleton, "bad.json", std::nanf("")), nullptr);
    EXPECT_EQ(readSkeletonJsonFile(fwtest::spineFixture("none.json"), fwtest::loadFigureAtlas(), 1), nullptr);
    // One capture covers the three calls, and a count of 1 for each message shows that each
    // failure was reported for its own reason.
    EXPECT_EQ(log.count("needs an atlas"), 1u);
    EXPECT_EQ(log.count("load scale"), 1u);
    EXPECT_EQ(log.count("file not found"), 1u);
}

// Checks that loaded data goes away with its last owner. A cycle of shared pointers, or a copy
// kept somewhere, would leave the counts higher after the loop.
TEST(SpineSkeletonJson, LiveDataIsFreed)
{
    // Counts are taken before loading and compared afterwards rather than with zero, so objects
    // that are alive already don't disturb the result.
    const std::size_t skeletons = SkeletonData::getLiveCount();
    const std::size_t atlases = Atlas::getLiveCount();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(fwtest::loadFigure(i % 2 ? "3.7" : "3.8"), nullptr);
    // The results were temporaries, released at the end of each assertion, so nothing from the
    // loop should be left by now.
    EXPECT_EQ(SkeletonData::getLiveCount(), skeletons);
    EXPECT_EQ(Atlas::getLiveCount(), atlases);
}

} // namespace

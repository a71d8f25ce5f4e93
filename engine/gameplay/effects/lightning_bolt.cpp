// Lightning bolt tree: generation by midpoint displacement with forking branches, the
// branches' re-aiming between regenerations, moving a built bolt onto new endpoints, and
// the flash sequence.
#include "engine/gameplay/effects/lightning_bolt.h"

#include <cmath>

#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/random.h"
#include "engine/gameplay/effects/lightning_mesh.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_delay_time.h"
#include "framework/actions/action_instants.h"
#include "framework/actions/action_look.h"

namespace {

// Builds a bolt as a linked tree of straight pieces and changes it over the course of a flash.
// Endpoints in the parent's space become local points, their distance sets the number of passes,
// and each pass splits every piece in two and may fork a branch. _segments owns the pieces while
// previous and children only link them, so code that deletes a piece must also mend those links.
// Changes to the tree reach the mesh only through BuildMesh, which Generate leaves to its caller.
constexpr float branchTurnDegrees = 3.0f;
constexpr float branchChanceFalloff = 0.6f;
constexpr float branchGrowth = 1.2f;
constexpr float branchLengthShare = 0.6f;
constexpr float reAimLengthShare = 0.7f;

fw::Vec2 transformed(const fw::Mat4& transform, const fw::Vec2& point)
{
    fw::Vec3 out;
    transform.transformPoint(fw::Vec3(point.x, point.y, 0.0f), &out);
    return fw::Vec2(out.x, out.y);
}

float randomRange(float a, float b)
{
    return static_cast<float>(vykutils_RandomRange(a, b));
}

// Marks root and every segment reachable from it through children.
void markSubtree(vyk_LevinClineSeg* root)
{
    root->marked = true;
    std::vector<vyk_LevinClineSeg*> pending{root};
    while (!pending.empty()) {
        vyk_LevinClineSeg* segment = pending.back();
        pending.pop_back();
        for (vyk_LevinClineSeg* child : segment->children) {
            if (child->marked) continue;
            child->marked = true;
            pending.push_back(child);
        }
    }
}

} // namespace

ClightningBoltSprite::ClightningBoltSprite()
{
    UpdateGenerationCount();
}

ClightningBoltSprite::~ClightningBoltSprite()
{
    DeleteSegments();
    fw::safeRelease(_program);
    fw::safeRelease(_mesh);
    fw::safeRelease(_vbo);
}

ClightningBoltSprite* ClightningBoltSprite::create()
{
    auto* bolt = new ClightningBoltSprite();
    bolt->autorelease();
    // The bolt is already autoreleased here, so one that fails init is still freed by the pool.
    return bolt->init() ? bolt : nullptr;
}

void ClightningBoltSprite::DeleteSegments()
{
    for (vyk_LevinClineSeg* segment : _segments)
        delete segment;
    _segments.clear();
    // SetStartAndEnd takes non-null ends as the sign of a built tree, so they must not outlast the
    // deleted pieces.
    _headSegment = nullptr;
    _tailSegment = nullptr;
}

void ClightningBoltSprite::UpdateGenerationCount()
{
    // A split at the largest offset gives two halves of length * sqrt(ratio * ratio + 0.25), so
    // this is the longest the line can be after one pass. From (0, 0) to (100, 100) it is 2 *
    // 141.4 * 0.519 = 146.9; halving gives 73.4, 36.7, 18.4 and 9.2, the first value not above 14,
    // so 4 passes.
    float length = 2.0f * (_localEnd - _localStart).length() * std::sqrt(_jitterRatio * _jitterRatio + 0.25f);
    int count = 0;
    while (length > _maxSegmentLength && count < MaxGenerationCount) {
        length *= 0.5f;
        ++count;
    }
    _generationCount = count;
}

void ClightningBoltSprite::Generate()
{
    DeleteSegments();
    auto* root = new vyk_LevinClineSeg(_localStart, _localEnd);
    root->branchLevel = 0;
    root->generation = 0;
    root->branchTip = _localEnd;
    if (_generationCount == 0) {
        _segments.push_back(root);
    } else {
        _segments = Subdivide(root, _generationCount);
    }
    // SplitSegment puts the first half in front, the second at the back and any branch between, so
    // the vector's ends are the main line's ends. ReJitter later appends rebuilt branches, so
    // after that only the stored pointers are right.
    _headSegment = _segments.front();
    _tailSegment = _segments.back();
}

std::vector<vyk_LevinClineSeg*> ClightningBoltSprite::Subdivide(vyk_LevinClineSeg* segment, int passes)
{
    // With no passes the caller still owns segment; otherwise it is deleted below and only the
    // returned pieces remain.
    if (passes < 1) return {};
    std::vector<vyk_LevinClineSeg*> work{segment};
    const int first = segment->generation + 1;
    for (int generation = first; generation < first + passes; ++generation) {
        std::vector<vyk_LevinClineSeg*> next;
        for (vyk_LevinClineSeg* piece : work) {
            const std::vector<vyk_LevinClineSeg*> split = SplitSegment(piece, generation);
            next.insert(next.end(), split.begin(), split.end());
        }
        for (vyk_LevinClineSeg* piece : work)
            delete piece;
        work = std::move(next);
    }
    return work;
}

std::vector<vyk_LevinClineSeg*> ClightningBoltSprite::SplitSegment(vyk_LevinClineSeg* segment, int generation)
{
    const float reach = segment->Length() * _jitterRatio;
    const float offset = randomRange(-reach, reach);
    const fw::Vec2 mid = segment->Midpoint() + segment->Normal() * offset;

    auto* first = new vyk_LevinClineSeg(segment->start, mid);
    auto* second = new vyk_LevinClineSeg(mid, segment->end);
    for (vyk_LevinClineSeg* piece : {first, second}) {
        piece->branchLevel = segment->branchLevel;
        // Halves keep the generation of their line; only a new branch takes the current pass
        // number, from which ReJitter works out how many passes a rebuilt branch is due.
        piece->generation = segment->generation;
        piece->branchTip = segment->branchTip;
    }
    first->previous = segment->previous;
    first->AddChild(second);
    second->previous = first;
    // Old children start at the old end, so they move to the second half, while the parent is
    // linked to the first. All links must leave the piece before Subdivide deletes it.
    second->children = segment->children;
    if (segment->previous != nullptr) {
        segment->previous->AddChild(first);
        segment->previous->RemoveChild(segment);
    }
    for (vyk_LevinClineSeg* child : segment->children)
        child->previous = second;

    std::vector<vyk_LevinClineSeg*> result{first};
    // The chance of a fork falls with each pass: 1 in the first, 0.6 in the second, 0.36 in the
    // third.
    if (vykutils_RandomChance(vykutils_PowInt(branchChanceFalloff, generation - 1))) {
        const float angle = randomRange(-branchTurnDegrees, branchTurnDegrees);
        // The branch continues the first half's direction, turned by up to 3 degrees. Off the main
        // line it is 0.6 of that half's length, off a first-level branch 0.72.
        const float scale = vykutils_PowInt(branchGrowth, segment->branchLevel) * branchLengthShare;
        const fw::Vec2 tip = mid + vykutils_RotateByDegrees(mid - segment->start, angle) * scale;
        auto* branch = new vyk_LevinClineSeg(mid, tip);
        branch->branchLevel = segment->branchLevel + 1;
        branch->generation = generation;
        branch->branchTip = tip;
        branch->previous = first;
        first->AddChild(branch);
        result.push_back(branch);
    }
    result.push_back(second);
    return result;
}

void ClightningBoltSprite::ReJitter()
{
    if (_headSegment == nullptr) return;
    std::vector<vyk_LevinClineSeg*> roots;
    for (vyk_LevinClineSeg* segment = _headSegment; segment != nullptr;) {
        vyk_LevinClineSeg* next = nullptr;
        for (vyk_LevinClineSeg* child : segment->children) {
            if (child->branchLevel == 1) roots.push_back(child);
            if (child->branchLevel == 0) next = child;
        }
        if (next == nullptr && segment->children.size() == 1) next = segment->children.front();
        segment = next;
    }
    for (vyk_LevinClineSeg* root : roots)
        root->marked = vykutils_RandomChance(_reJitterChance);

    std::vector<vyk_LevinClineSeg*> straightened;
    for (vyk_LevinClineSeg* root : roots) {
        if (!root->marked) continue;
        // Copied before the sweep below deletes the root. The root is only the first piece of its
        // branch, so the copy's end is set to branchTip to span the whole branch in one straight
        // line.
        auto* copy = new vyk_LevinClineSeg(*root);
        copy->children.clear();
        copy->end = root->branchTip;
        copy->marked = false;
        straightened.push_back(copy);
    }
    for (vyk_LevinClineSeg* root : roots) {
        if (!root->marked) continue;
        // Unlinked first, so the surviving main line keeps no pointer to a deleted piece.
        if (root->previous != nullptr) root->previous->RemoveChild(root);
        markSubtree(root);
    }
    std::vector<vyk_LevinClineSeg*> kept;
    for (vyk_LevinClineSeg* segment : _segments) {
        if (segment->marked)
            delete segment;
        else
            kept.push_back(segment);
    }
    _segments = std::move(kept);

    for (vyk_LevinClineSeg* copy : straightened) {
        const fw::Vec2 aim =
            vykutils_RotateByDegrees(copy->Vector(), randomRange(-branchTurnDegrees, branchTurnDegrees));
        // Only end changes; branchTip keeps the original tip and passes to the new pieces.
        // Repeated re-aims therefore do not shrink the branch step by step: one of length 30
        // becomes 21 each time.
        copy->end = copy->start + aim * reAimLengthShare;
        // A branch made in pass 1 of 4 gets 3 more passes. Its first split links it to the main
        // line again through the copied previous pointer.
        const int passes = _generationCount - copy->generation;
        if (passes > 0) {
            const std::vector<vyk_LevinClineSeg*> pieces = Subdivide(copy, passes);
            _segments.insert(_segments.end(), pieces.begin(), pieces.end());
        } else {
            // Made in the last pass: gone until the next regeneration.
            delete copy;
        }
    }
    BuildMesh();
}

void ClightningBoltSprite::SetEndpoints(const fw::Vec2& start, const fw::Vec2& end, bool follow,
                                        fw::Node* target)
{
    fw::Node* parent = getParent();
    fw::Vec2 targetInParent;
    if (target != nullptr) {
        // The position goes through world space because target and bolt may have different
        // parents. It is read once and folded into the end offset, so later moves of the target
        // are not tracked.
        targetInParent = target->getPosition();
        if (target->getParent() != nullptr)
            targetInParent = target->getParent()->convertToWorldSpace(targetInParent);
        if (parent != nullptr) targetInParent = parent->convertToNodeSpace(targetInParent);
    }
    if (follow) _followedNode = parent;
    SetStartAndEnd(start, end + targetInParent);
}

void ClightningBoltSprite::SetStartAndEnd(const fw::Vec2& startOffset, const fw::Vec2& endOffset)
{
    _startOffset = startOffset;
    _endOffset = endOffset;
    const fw::Mat4 parentToNode = getParentToNodeTransform();
    _localStart = transformed(parentToNode, startOffset);
    _localEnd = transformed(parentToNode, endOffset);
    // The tree moves with the pieces it has; the new count applies only to later subdivisions.
    if (_headSegment != nullptr && _tailSegment != nullptr) MoveOntoEndpoints();
    UpdateGenerationCount();
}

void ClightningBoltSprite::MoveOntoEndpoints()
{
    std::vector<fw::Vec2*> points;
    // Neighbouring pieces hold separate copies of a shared joint, so every copy gets the same
    // transform and the line stays closed. Only the tips on first pieces of main line branches are
    // moved, as ReJitter starts from no others.
    for (vyk_LevinClineSeg* segment : _segments) {
        points.push_back(&segment->start);
        points.push_back(&segment->end);
        if (segment->branchLevel == 1 && segment->previous != nullptr && segment->previous->branchLevel == 0)
            points.push_back(&segment->branchTip);
    }
    const fw::Vec2 delta = _localStart - _headSegment->start;
    for (fw::Vec2* point : points)
        *point = *point + delta;

    const fw::Vec2 pivot = _headSegment->start;
    const fw::Vec2 reach = _tailSegment->end - pivot;
    const fw::Vec2 wanted = _localEnd - pivot;
    const vykutils_CosSin turn = vykutils_AngleCosSin(reach, wanted);
    const float reachLength = reach.length();
    // If reach is (100, 0) and wanted is (0, 50), the turn is 90 degrees and the scale 0.5, so a
    // point (50, 10) from the pivot lands at (-5, 25). A reach of zero keeps scale 1 to avoid
    // dividing by zero.
    const float scale = reachLength > 0.0f ? wanted.length() / reachLength : 1.0f;
    for (fw::Vec2* point : points)
        *point = pivot + vykutils_RotateByCosSin(*point - pivot, turn.cos, turn.sin) * scale;
    BuildMesh();
}

void ClightningBoltSprite::UpdateWorldEndpoints()
{
    if (_followedNode == nullptr) return;
    // The offsets are in the parent's space, which moves with the followed parent: only the
    // sprite's own place under it can have changed.
    const fw::Mat4 parentToNode = getParentToNodeTransform();
    _localStart = transformed(parentToNode, _startOffset);
    _localEnd = transformed(parentToNode, _endOffset);
    UpdateGenerationCount();
}

void ClightningBoltSprite::Regenerate()
{
    UpdateWorldEndpoints();
    Generate();
    BuildMesh();
}

void ClightningBoltSprite::RunFlash(float duration, bool removeAtEnd)
{
    setOpacity(255);
    fw::Vector<fw::FiniteTimeAction*> steps;
    // Runs twice: delays is 0, then duration / 6, and duration / 3 is past the limit. With
    // duration 0.6 the re-aims come at 0.1 and 0.2, the new bolt at 0.2 and the end of the fade at
    // 0.8.
    for (float delays = 0.0f; delays < duration / 4.0f; delays += duration / 6.0f) {
        steps.pushBack(fw::DelayTime::create(duration / 6.0f));
        steps.pushBack(fw::CallFuncN::create(
            [](fw::Node* node) { static_cast<ClightningBoltSprite*>(node)->ReJitter(); }));
    }
    steps.pushBack(fw::CallFuncN::create(
        [](fw::Node* node) { static_cast<ClightningBoltSprite*>(node)->Regenerate(); }));
    // FadeTo starts from the current opacity, which the last round of a repeating flash left at 0.
    steps.pushBack(fw::CallFuncN::create([](fw::Node* node) { node->setOpacity(255); }));
    steps.pushBack(fw::FadeTo::create(duration, 0));
    if (removeAtEnd) {
        steps.pushBack(fw::RemoveSelf::create(true));
        runAction(fw::Sequence::create(steps));
    } else {
        runAction(fw::RepeatForever::create(fw::Sequence::create(steps)));
    }
}

// Node: tree, transform, look, life cycle and the forwarding of timers, actions and listeners.
#include "framework/scene/node.h"

#include "framework/actions/action_manager.h"
#include "framework/base/float4.h"
#include "framework/base/ref_ptr.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/component.h"
#include "framework/scene/scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace fw {

// One counter serves the nodes of all parents. Stamps start at 1 and only grow, so siblings with
// the same local z can be told apart by who was added or re-ordered last.
std::uint64_t Node::nextOrderOfArrival()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

Node::Node()
{
    // The three managers are taken from the Director when the node is built and retained, so that
    // the destructor can still unregister from them.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
    safeRetain(_scheduler);
    safeRetain(_actionManager);
    safeRetain(_eventDispatcher);
}

Node::~Node()
{
    assert(!_running && "Node destroyed while running: an onExit override must call its base onExit");
    // Children may outlive this node if something else retains them, so their back pointers are
    // cleared before the list lets them go.
    for (Node* child : _children)
        child->_parent = nullptr;
    // Components go first, while the managers are still held, because their onRemove hooks may
    // still use the node.
    removeAllComponents();
    // Nothing may keep calling into a destroyed node.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    safeRelease(_scheduler);
    safeRelease(_actionManager);
    safeRelease(_eventDispatcher);
}

Node* Node::create()
{
    auto* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init()
{
    return true;
}

// Rarely used fields live in a separate block that is allocated on first use. Const getters may
// call this too, so code that only wants to read should test _cold first and avoid the allocation.
Node::Cold& Node::cold() const
{
    if (!_cold) _cold = std::make_unique<Cold>();
    return *_cold;
}

// ---- Tree ---------------------------------------------------------------------------------------

void Node::addChild(Node* child)
{
    addChild(child, child->_localZOrder, child->nameOf());
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child->nameOf());
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    assert(child && "Node::addChild: pass a child");
    insertChild(child, localZOrder);
    child->setTag(tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    assert(child && "Node::addChild: pass a child");
    insertChild(child, localZOrder);
    child->setName(name);
}

void Node::insertChild(Node* child, int localZOrder)
{
    assert(child->_parent == nullptr && "Node::addChild: the child already has a parent; remove it first");
    // A child without children can only be an ancestor of this node by being this node, so
    // only a subtree is looked for among the ancestors.
    assert(child != this && "Node::addChild: a node cannot be added under itself");
    if (!child->_children.empty())
        for (const Node* up = _parent; up; up = up->_parent)
            assert(up != child && "Node::addChild: a node cannot be added under its descendants");

    // Must come before the list is touched: a walk in progress holds raw pointers into the list's
    // buffer, and pushBack could reallocate it.
    beforeChildrenChange();
    _reorderChildDirty = true;
    _children.pushBack(child);
    // The order and stamp are set without moving the child in the list; the dirty flag above makes
    // the next visit or sortAllChildren put it in place.
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    child->setParent(this);
    noteSceneGraphChange();
    // The child's cached world transform belongs to its former place in the tree, so it has to be
    // computed again even if its own position did not change.
    child->markTransformDirty();

    // A child joining a running node catches up on the life cycle at once. The second hook is sent
    // only if this node has already had its own; otherwise onEnterTransitionDidFinish reaches the
    // child later through the list.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // Recomputes this node and its subtree, which gives the new child the colour inherited from
    // here.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

Node* Node::getChildByTag(int tag) const
{
    assert(tag != INVALID_TAG && "Node::getChildByTag: pass a valid tag");
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    assert(!name.empty() && "Node::getChildByName: pass a non-empty name");
    for (Node* child : _children)
        if (child->getName() == name) return child;
    return nullptr;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    // A node that is not a direct child is ignored, so a call with a stranger or with a child
    // already removed has no effect.
    if (_children.contains(child)) detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    // Exit hooks run outside code that may change this child list; hold the child meanwhile.
    child->retain();
    // The exit hooks and cleanup run while the child is still attached, so they can still reach
    // their parent and the scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // A hook may already have removed the child or given it to another parent. Detaching again
    // would then clear the new parent's link, so the work is done only if the child still belongs
    // here.
    if (child->_parent == this) {
        child->setParent(nullptr);
        noteSceneGraphChange();
        beforeChildrenChange();
        _children.eraseObject(child);
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    assert(tag != INVALID_TAG && "Node::removeChildByTag: pass a valid tag");
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    assert(!name.empty() && "Node::removeChildByName: pass a non-empty name");
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_children.empty()) return;
    noteSceneGraphChange();
    if (!_running && !cleanup) {
        // No hook runs: the children can simply be let go.
        beforeChildrenChange();
        for (Node* child : _children)
            child->setParent(nullptr);
        _children.clear();
        return;
    }
    // The loop further down detaches children in place in the shared list. An outer walk relies on
    // that list, so this branch works from its own copy, whose references keep the children alive
    // until it goes out of scope.
    if (_childrenWalkers > 0) {
        // Removing from inside another walk of this list: walk a retained copy instead.
        const Vector<Node*> removed = _children;
        for (Node* child : removed) {
            // A hook of an earlier sibling may have removed this child already; it must not get
            // its exit hooks twice.
            if (child->_parent != this) continue;
            if (_running) {
                child->onExitTransitionDidStart();
                child->onExit();
            }
            if (cleanup) child->cleanup();
            if (child->_parent == this) child->setParent(nullptr);
        }
        releaseDetachedChildren();
        return;
    }
    // The list keeps every child alive while exit hooks run outside code: detached children
    // stay in it (retained) until the end, and a change made meanwhile leaves a snapshot.
    ++_childrenWalkers;
    Node* const* const begin = _children.data().data();
    Node* const* const end = begin + _children.size();
    for (Node* const* walked = begin; walked != end; ++walked) {
        Node* child = *walked;
        if (child->_parent != this) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        if (child->_parent == this) child->setParent(nullptr);
    }
    endChildrenWalk();
    // Runs after the walk has ended, so that compacting the list works on the list itself and not
    // on one set aside for this walk.
    releaseDetachedChildren();
}

void Node::releaseDetachedChildren()
{
    // Keep only children that are (or were re-)attached to this node.
    beforeChildrenChange();
    std::vector<Node*>& list = _children.data();
    auto kept = std::remove_if(list.begin(), list.end(), [this](Node* child) {
        if (child->_parent == this) return false;
        // The erase below works on the plain vector and does not touch reference counts, so the
        // list's reference is given back by hand for each child dropped.
        child->release();
        return true;
    });
    list.erase(kept, list.end());
}

void Node::beforeChildrenChange()
{
    // One snapshot per walk is enough: once taken, _children has its own buffer and further
    // changes cannot disturb the walker.
    if (_childrenWalkers == 0 || _childrenSnapshotTaken) return;
    Vector<Node*>& snapshot = cold().childrenSnapshot;
    // The copy is made first and then swapped, so the snapshot ends up with the original buffer,
    // the one the walker's raw pointers refer to, and _children goes on with the copy. Storing
    // just the copy would leave the walker on a buffer that is about to change.
    snapshot = _children;
    snapshot.swap(_children);
    _childrenSnapshotTaken = true;
}

void Node::dropChildrenSnapshot()
{
    // Releasing the snapshot may destroy children removed meanwhile, so it is emptied first.
    Vector<Node*> snapshot;
    // The snapshot lives in the cold block, so this may be called only after beforeChildrenChange
    // has taken one. The references are let go at the end of the function, when the flag is
    // already clear and the member empty.
    snapshot.swap(_cold->childrenSnapshot);
    _childrenSnapshotTaken = false;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    assert(child && "Node::reorderChild: pass a child");
    _reorderChildDirty = true;
    // The fresh stamp puts the child after its siblings of equal z, even when localZOrder is the
    // value it already had. The list itself is sorted later.
    child->_orderOfArrival = nextOrderOfArrival();
    child->_localZOrder = localZOrder;
    noteSceneGraphChange();
}

namespace {

// Draw order of siblings: local z, then arrival. Stamps are unique, so the order is total.
bool drawnBeforeSibling(const Node* a, const Node* b)
{
    return a->getLocalZOrder() < b->getLocalZOrder() ||
           (a->getLocalZOrder() == b->getLocalZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}

// Short lists: insertion sort in place.
void insertionSortSiblings(std::vector<Node*>& list)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        Node* moving = list[i];
        std::size_t j = i;
        // Shifts larger siblings one place right until the moving node fits. With z values 0, 3, 1
        // the last node passes 3 and stops behind 0, giving 0, 1, 3.
        for (; j > 0 && drawnBeforeSibling(moving, list[j - 1]); --j)
            list[j] = list[j - 1];
        list[j] = moving;
    }
}

// What sorting needs of a child, gathered in one pass so that the sort itself never goes
// back to the (large, scattered) nodes.
struct SortEntry
{
    int z;
    std::uint64_t arrival;
    Node* node;
};

bool entryArrivedBefore(const SortEntry& a, const SortEntry& b)
{
    return a.arrival < b.arrival;
}

// Local z values span a small range as a rule: a stable counting sort by z, then each run of
// equal z put in arrival order (it is in that order already unless a child was re-ordered
// without moving).
void countingSortEntries(const std::vector<SortEntry>& entries, std::vector<SortEntry>& sorted, int lowestZ,
                         std::size_t zRange)
{
    static thread_local std::vector<std::uint32_t> starts;
    // Counts are stored one slot to the right, so that after the running sum starts[z] is the
    // first output index for that z. For z values 2, -1, 2 with lowest -1, starts becomes 0, 1, 1,
    // 1, 3: the -1 goes to index 0 and the two 2s go to 1 and 2.
    starts.assign(zRange + 1, 0);
    // The subtraction is done in 64 bits because the distance between two int values, such as
    // -2000000000 and 2000000000, does not fit in an int.
    for (const SortEntry& entry : entries)
        ++starts[static_cast<std::size_t>(static_cast<std::int64_t>(entry.z) - lowestZ) + 1];
    for (std::size_t z = 1; z <= zRange; ++z)
        starts[z] += starts[z - 1];
    sorted.resize(entries.size());
    for (const SortEntry& entry : entries)
        sorted[starts[static_cast<std::size_t>(static_cast<std::int64_t>(entry.z) - lowestZ)]++] = entry;
    std::size_t runStart = 0;
    // The loop goes one step past the last entry so that the final run is closed and checked as
    // well.
    for (std::size_t i = 1; i <= sorted.size(); ++i) {
        if (i < sorted.size() && sorted[i].z == sorted[runStart].z) continue;
        // Entries of one run share the same z, so comparing arrival alone decides their order. The
        // check is linear and spares the sort for runs that are already right.
        if (!std::is_sorted(sorted.begin() + runStart, sorted.begin() + i, entryArrivedBefore))
            std::sort(sorted.begin() + runStart, sorted.begin() + i, entryArrivedBefore);
        runStart = i;
    }
}

} // namespace

void Node::sortAllChildren()
{
    if (_reorderChildDirty) sortChildrenNow();
}

void Node::sortChildrenNow()
{
    // Cleared before the early returns, so a list that turns out to be in order is not examined
    // again until something sets the flag.
    _reorderChildDirty = false;
    std::vector<Node*>& list = _children.data();
    if (list.size() <= 16) {
        // Adding a child at the end often leaves the order intact; returning here avoids a
        // needless snapshot when the list is being walked.
        if (std::is_sorted(list.begin(), list.end(), drawnBeforeSibling)) return;
        beforeChildrenChange();
        insertionSortSiblings(list);
        return;
    }
    // Nothing below runs outside code, so the scratch memory cannot be needed twice at once.
    static thread_local std::vector<SortEntry> entries;
    static thread_local std::vector<SortEntry> sorted;
    // The scratch vectors keep their capacity between calls, so sorting long lists does not
    // allocate each time. Their old contents are overwritten for every index below.
    entries.resize(list.size());
    int lowestZ = list.front()->_localZOrder;
    int highestZ = lowestZ;
    bool inOrder = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Node* child = list[i];
        SortEntry& entry = entries[i];
        entry = {child->_localZOrder, child->_orderOfArrival, list[i]};
        lowestZ = std::min(lowestZ, entry.z);
        highestZ = std::max(highestZ, entry.z);
        if (i > 0) {
            // Neighbours are compared during the gathering pass; if each pair is in order, the
            // whole list is, and nothing has to be written.
            const SortEntry& before = entries[i - 1];
            inOrder =
                inOrder && (before.z < entry.z || (before.z == entry.z && before.arrival < entry.arrival));
        }
    }
    if (inOrder) return;
    // Needed before the first write. It may give _children another buffer, but list still names
    // the same vector and the entries hold node pointers, not positions, so both remain usable.
    beforeChildrenChange();
    const auto zRange = static_cast<std::uint64_t>(static_cast<std::int64_t>(highestZ) - lowestZ) + 1;
    // Counting costs one slot per possible z, so it is used only while the range stays in
    // proportion to the list. For 20 children the limit is 1104: z from 0 to 100 is counted, while
    // 0 and 5000 together go to the comparison sort.
    if (zRange <= 4 * list.size() + 1024) {
        countingSortEntries(entries, sorted, lowestZ, static_cast<std::size_t>(zRange));
    } else {
        sorted = entries;
        std::sort(sorted.begin(), sorted.end(), [](const SortEntry& a, const SortEntry& b) {
            return a.z < b.z || (a.z == b.z && a.arrival < b.arrival);
        });
    }
    // Only the pointers change places; the list holds the same children as before, so no reference
    // count has to change.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = sorted[i].node;
}

void Node::setLocalZOrder(int localZOrder)
{
    // Setting the current value keeps the arrival stamp, and with it the node's place among
    // equals; calling reorderChild directly would renew the stamp.
    if (localZOrder == _localZOrder) return;
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        // Without a parent there is no list to mark, but the order and stamp are still updated for
        // use once the node is attached.
        _localZOrder = localZOrder;
        _orderOfArrival = nextOrderOfArrival();
        noteSceneGraphChange();
    }
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (globalZOrder == _globalZOrder) return;
    _globalZOrder = globalZOrder;
    noteSceneGraphChange();
}

// ---- Transform ----------------------------------------------------------------------------------

void Node::markTransformDirty()
{
    // Each flag has its own reader: getNodeToParentTransform clears the first,
    // getParentToNodeTransform the second and the visit the third. Because they are separate,
    // asking for the matrix between two frames does not hide the move from the next visit.
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& position)
{
    setPosition(position.x, position.y);
}

void Node::setPosition(float x, float y)
{
    // Setting the same position again must not mark the node, or its whole subtree would have its
    // world transforms recomputed on the next visit.
    if (_position.x == x && _position.y == y) return;
    _position.set(x, y);
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setPositionZ(float z)
{
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    if (_rotation == degrees) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY)
{
    setScale(_scaleX, scaleY);
}

float Node::getScale() const
{
    assert(_scaleX == _scaleY && "Node::getScale: x and y scales differ; use getScaleX / getScaleY");
    return _scaleX;
}

void Node::setSkewX(float degrees)
{
    if (_skewX == degrees) return;
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees)
{
    if (_skewY == degrees) return;
    _skewY = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    const Size& size = getContentSize();
    _anchorPointInPoints.set(size.width * anchor.x, size.height * anchor.y);
    markTransformDirty();
}

void Node::setAnchorPointInPoints(const Vec2& points)
{
    if (points == _anchorPointInPoints) return;
    // Only the offset in points changes; _anchorPoint keeps its fraction. The next change of
    // content size therefore computes the offset from that fraction again and replaces this value.
    _anchorPointInPoints = points;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == _contentSize) return;
    _contentSize = size;
    // The anchor is kept as a fraction, so its offset follows the size: anchor (0.5, 0.5) on 200 x
    // 100 gives (100, 50).
    _anchorPointInPoints.set(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    markTransformDirty();
    // Reported to the next visit as FLAGS_CONTENT_SIZE_DIRTY and passed on to descendants, in
    // addition to the transform flag.
    _contentSizeDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const
{
    if (!_transformDirty) return _transform;

    float x = _position.x;
    float y = _position.y;
    // Adds the offset that the anchor step near the end takes off again, so without rotation,
    // scale or skew the position names the bottom-left corner.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Rotation is clockwise, so it turns by the negative angle in the usual maths. Moving
    // nodes rarely turn: the cosine and sine are kept until the rotation changes.
    if (!(_trigRotation == _rotation)) {
        const float radians = -degreesToRadians(_rotation);
        _rotationCos = std::cos(radians);
        _rotationSin = std::sin(radians);
        _trigRotation = _rotation;
    }
    // The first matrix column is where the x axis lands, the second where the y axis lands. At 90
    // degrees c is about 0 and s is -1, so the point (1, 0) goes to (0, -1), a clockwise turn with
    // y pointing up.
    const float c = _rotationCos;
    const float s = _rotationSin;

    // translate(position) * rotate * scale, written out.
    float a = c * _scaleX;
    float b = s * _scaleX;
    float cc = -s * _scaleY;
    float d = c * _scaleY;
    if (_skewX != 0.0f || _skewY != 0.0f) {
        // Shear applied first: x' = x + tan(skewX) * y, y' = y + tan(skewY) * x.
        const float shearX = std::tan(degreesToRadians(_skewX));
        const float shearY = std::tan(degreesToRadians(_skewY));
        // The unsheared values are saved because each result needs two of them; updating a in
        // place would feed the sheared value into cc.
        const float a0 = a, b0 = b, c0 = cc, d0 = d;
        a = a0 + c0 * shearY;
        b = b0 + d0 * shearY;
        cc = a0 * shearX + c0;
        d = b0 * shearX + d0;
    }
    // Finally move the anchor to the origin: multiply by translate(-anchor).
    if (!_anchorPointInPoints.isZero()) {
        const float ax = -_anchorPointInPoints.x;
        const float ay = -_anchorPointInPoints.y;
        x += a * ax + cc * ay;
        y += b * ax + d * ay;
    }
    // Stored a whole column at a time: the visit reads the columns back whole right away, and
    // a wide read of several narrow writes still in flight stalls the processor.
    float* m = _transform.m;
    storeFloat4(m, Float4{a, b, 0.0f, 0.0f});
    storeFloat4(m + 4, Float4{cc, d, 0.0f, 0.0f});
    storeFloat4(m + 8, Float4{0.0f, 0.0f, 1.0f, 0.0f});
    storeFloat4(m + 12, Float4{x, y, _positionZ, 1.0f});
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const
{
    // The forward transform is tested as well as the inverse flag, so an inverse is not returned
    // while the matrix it comes from is stale. The result is stored in the cold block, which this
    // call creates if needed.
    if (_inverseDirty || _transformDirty) {
        cold().inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _cold->inverse;
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 transform = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, up to the root. The cached world transform of the
    // last visit is not used, so moves made since then count; the price grows with the depth of
    // the node.
    for (const Node* up = _parent; up; up = up->_parent)
        transform = up->getNodeToParentTransform() * transform;
    return transform;
}

Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().getInversed();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    // The point is taken at z = 0 and the resulting z is dropped, so this is meant for nodes that
    // stay in the plane.
    Vec3 point(worldPoint.x, worldPoint.y, 0.0f);
    getWorldToNodeTransform().transformPoint(&point);
    return Vec2(point.x, point.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Vec3 point(nodePoint.x, nodePoint.y, 0.0f);
    getNodeToWorldTransform().transformPoint(&point);
    return Vec2(point.x, point.y);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measures from the anchor instead of the bottom-left corner: for a 100 x 50 node anchored at
    // its centre, the world position of that centre gives (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Rect Node::getBoundingBox() const
{
    const Size& size = getContentSize();
    const Mat4& t = getNodeToParentTransform();
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height),
                             Vec2(size.width, size.height)};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The upright box in the parent's space around the four transformed corners. A 100 x 50 node
    // at the origin with anchor (0, 0), turned by 90 degrees, has corners (0, 0), (0, -100), (50,
    // 0) and (50, -100), so the result is x 0, y -100, width 50, height 100.
    for (int i = 0; i < 4; ++i) {
        Vec3 p(corners[i].x, corners[i].y, 0.0f);
        t.transformPoint(&p);
        // The first corner seeds the limits. Starting from the zeros alone would stretch the box
        // to the parent's origin.
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- Look ---------------------------------------------------------------------------------------

void Node::setVisible(bool visible)
{
    if (visible == _visible) return;
    _visible = visible;
    // Skipped visits left the cached world transform behind.
    if (_visible) markTransformDirty();
}

void Node::setOpacity(uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The product is computed as int, at most 255 * 255, and the division drops the fraction: real
    // opacity 128 under a parent value of 128 gives 64. A parent value of 255 leaves the real
    // opacity as it is.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    uint8_t parentOpacity = 255;
    // The parent's displayed value already includes its own ancestors, so one level up is enough.
    // A parent that does not cascade counts as fully opaque.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    updateColor();
    // Passing 255 frees the children from this node's opacity. Those that cascade themselves still
    // pass their own on to their children.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled like the opacity: 200 under a parent value of 100 gives 200 * 100 /
    // 255 = 78. The real colour is kept, so repeated updates do not darken the node step by step.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    _displayedColor = _realColor;
    updateColor();
    // White is the neutral factor, so each child returns to its own real colour.
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

// ---- Identity -----------------------------------------------------------------------------------

const std::string& Node::nameOf() const
{
    // The function returns a reference, so a node without the cold block needs an empty string
    // that outlives the call.
    static const std::string none;
    return _cold ? _cold->name : none;
}

void Node::setName(const std::string& name)
{
    // An empty name is what a node without the block has already.
    if (_cold || !name.empty()) cold().name = name;
}

const std::string& Node::getName() const
{
    return nameOf();
}

void Node::setUserData(void* userData)
{
    // A null pointer is already the answer of a node without the block, so clearing it there does
    // not allocate one.
    if (_cold || userData) cold().userData = userData;
}

// ---- Life cycle ---------------------------------------------------------------------------------

void Node::onEnter()
{
    // _hasComponents implies that _cold exists. _running is still false here, so a child that a
    // component adds to this node is not entered by insertChild but by the loop below.
    if (_hasComponents)
        for (Component* component : Vector<Component*>(_cold->components))
            component->onEnter();
    _isTransitionFinished = false;
    // Walks a retained copy, because a child's onEnter may add or remove siblings and change the
    // list under the loop.
    for (Node* child : Vector<Node*>(_children))
        child->onEnter();
    // Timers, actions and listeners start once the children have entered, so this node's callbacks
    // do not meet children that are only half set up.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    _isTransitionFinished = true;
    for (Node* child : Vector<Node*>(_children))
        child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    for (Node* child : Vector<Node*>(_children))
        child->onExitTransitionDidStart();
}

void Node::onExit()
{
    // Mirrors onEnter from the other end: this node stops first, then its children, then its
    // components. With _running already false, a child added by one of these hooks is not entered.
    pause();
    _running = false;
    for (Node* child : Vector<Node*>(_children))
        child->onExit();
    if (_hasComponents)
        for (Component* component : Vector<Component*>(_cold->components))
            component->onExit();
}

void Node::cleanup()
{
    // Unlike onExit, which only pauses, this drops the actions and timers of the whole subtree, so
    // a node that is to be added again with them intact must be removed with cleanup set to false.
    stopAllActions();
    unscheduleAllCallbacks();
    // Spares leaf nodes the copy of an empty list.
    if (_children.empty()) return;
    for (Node* child : Vector<Node*>(_children))
        child->cleanup();
}

// ---- Drawing ------------------------------------------------------------------------------------

namespace {

// out = parent * local. A node's own transform only turns, scales, shears and moves in the
// plane (its third row and column are those of the identity, as is its last row), which
// leaves out more than half of a full product; anything else takes the full product.
void multiplyByLocal(const Mat4& parent, const Mat4& local, Mat4* out)
{
    const float* l = local.m;
    // Tested a column at a time without branching: nearly every local transform passes. Each
    // lane is true where the identity's value is found, or where any value may stand.
    typedef int Int4 __attribute__((vector_size(16)));
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const Int4 anyInTopRows = {-1, -1, 0, 0};
    const Int4 anyButLast = {-1, -1, -1, 0};
    // A lane that passes has all its bits set. The masks excuse the values that may vary: the top
    // two of the first two columns and the first three of the last one, so a z offset still counts
    // as planar.
    const Int4 identityLanes = ((loadFloat4(l) == zero) | anyInTopRows) &
                               ((loadFloat4(l + 4) == zero) | anyInTopRows) &
                               (loadFloat4(l + 8) == Float4{0.0f, 0.0f, 1.0f, 0.0f}) &
                               ((loadFloat4(l + 12) == Float4{0.0f, 0.0f, 0.0f, 1.0f}) | anyButLast);
    std::uint64_t halves[2];
    // Reads the mask as two 64-bit words; copying the bytes avoids reading the vector through a
    // pointer of another type. Their AND is all ones only if each of the four lanes passed.
    std::memcpy(halves, &identityLanes, sizeof(halves));
    const bool planar = (halves[0] & halves[1]) == ~std::uint64_t{0};
    if (!planar || &local == out) {
        Mat4::multiply(parent, local, out);
        return;
    }
    // Column by column; the parent is read in full before anything is written.
    const Float4 p0 = loadFloat4(parent.m);
    const Float4 p1 = loadFloat4(parent.m + 4);
    const Float4 p2 = loadFloat4(parent.m + 8);
    const Float4 p3 = loadFloat4(parent.m + 12);
    const float a = l[0], b = l[1], c = l[4], d = l[5], tx = l[12], ty = l[13], tz = l[14];
    // The terms for p2 and p3 are left out here because the matching local values were just found
    // to be zero; for the same reason the third column is simply the parent's.
    storeFloat4(out->m, p0 * a + p1 * b);
    storeFloat4(out->m + 4, p0 * c + p1 * d);
    storeFloat4(out->m + 8, p2);
    storeFloat4(out->m + 12, p0 * tx + p1 * ty + p2 * tz + p3);
}

} // namespace

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    return updateWorldTransform(parentTransform, parentFlags);
}

// Inlined into visit(), which runs for every node of every frame.
inline __attribute__((always_inline)) uint32_t Node::updateWorldTransform(const Mat4& parentTransform,
                                                                          uint32_t parentFlags)
{
    // A dirty flag from an ancestor is carried on to the descendants: when a parent moves, the
    // children's world transforms are stale although their own flags are clear.
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // With no dirty flag the result of the previous visit is kept, so a change that affects the
    // transform must go through markTransformDirty to show.
    if (flags & FLAGS_DIRTY_MASK)
        multiplyByLocal(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
    // Cleared only after the flags were gathered; a change made later in the same frame sets them
    // again and is picked up by the next visit.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

// Game logic runs inside visits and may change this list: the walk reads the list as it was
// when it began (see beforeChildrenChange) and skips children that left meanwhile. Inlined into
// visit(), which saves a call per parent on every frame.
inline __attribute__((always_inline)) void Node::visitChildren(Renderer* renderer, uint32_t flags)
{
    // Announces the walk, so that a change to the list keeps the buffer behind walked and end
    // alive. Each increment needs its endChildrenWalk.
    ++_childrenWalkers;
    Node* const* walked = _children.data().data();
    Node* const* const end = walked + _children.size();
    // The list is sorted, so the children with negative z come first and are drawn behind this
    // node. With z values -1, 0 and 3 the order is -1, the node itself, 0, 3.
    for (; walked != end && (*walked)->_localZOrder < 0; ++walked)
        if ((*walked)->_parent == this) (*walked)->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; walked != end; ++walked)
        if ((*walked)->_parent == this) (*walked)->visit(renderer, _modelViewTransform, flags);
    endChildrenWalk();
}

// A visit of a node whose children are being walked already (a visit nested in its own
// visit) walks a retained copy of the list.
void Node::visitChildrenFromCopy(Renderer* renderer, uint32_t flags)
{
    // The copy's references keep each child alive even if it is removed during this walk; the
    // parent test below then skips it.
    const Vector<Node*> children = _children;
    const std::size_t count = children.size();
    std::size_t i = 0;
    for (; i < count; ++i) {
        Node* child = children.data()[i];
        if (child->_localZOrder >= 0) break;
        if (child->_parent == this) child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < count; ++i) {
        Node* child = children.data()[i];
        if (child->_parent == this) child->visit(renderer, _modelViewTransform, flags);
    }
}

// Kept out of line: where its body can be seen, the compiler guesses that a child is a plain
// node and copies the whole walk into each child call, which costs more than the call saves.
__attribute__((noinline)) void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Returns before the dirty flags are consumed, and the whole subtree is skipped with the node,
    // so changes made while hidden wait for the first visible visit.
    if (!_visible) return;
    const uint32_t flags = updateWorldTransform(parentTransform, parentFlags);
    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
        return;
    }
    // Sorting has to happen before the walk begins, since the split at z 0 relies on a sorted
    // list.
    if (_reorderChildDirty) sortChildrenNow();
    if (_childrenWalkers == 0) {
        visitChildren(renderer, flags);
    } else {
        visitChildrenFromCopy(renderer, flags);
    }
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

Scene* Node::getScene() const
{
    if (!_parent) return nullptr;
    Node* root = _parent;
    while (root->_parent)
        root = root->_parent;
    // Yields null if the topmost ancestor is not a Scene, as in a tree that has not been put on
    // one yet.
    return dynamic_cast<Scene*>(root);
}

// ---- Timers -------------------------------------------------------------------------------------

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler) return;
    // The timers of the old scheduler are dropped, not moved, so callers have to schedule them
    // again on the new one.
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    // The new object is retained before the old one is released, so that it survives even if the
    // old one held the last reference to it.
    safeRetain(scheduler);
    safeRelease(_scheduler);
    _scheduler = scheduler;
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The last argument is true while the node is not running; onEnter later calls resume, which
    // resumes this target. Timers can therefore be set up before the node joins a scene.
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    schedule(callback, 0.0f, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    schedule(callback, interval, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    // A repeat count of 0 asks for no runs beyond the first, which comes after the delay.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

void Node::pause()
{
    // The counterpart of resume, and also called by onExit. Calls are not counted here: onEnter
    // resumes a node even if it was paused by hand before.
    _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::update(float delta)
{
    if (!_hasComponents) return;
    // The components are held while they run, since an update may remove any of them. A lone
    // component (a node's physics body, the common case) is held by itself, without a copy of
    // the list.
    if (_cold->components.size() == 1) {
        const RefPtr<Component> only(_cold->components.front());
        // The owner is compared with this node because a component that has been removed has its
        // owner set to null.
        if (only->isEnabled() && only->getOwner() == this) only->update(delta);
        return;
    }
    // Both conditions are tested just before each call, so a component that an earlier one
    // disables or removes in this same pass is not updated.
    for (Component* component : Vector<Component*>(_cold->components))
        if (component->isEnabled() && component->getOwner() == this) component->update(delta);
}

// ---- Actions ------------------------------------------------------------------------------------

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager) return;
    // Running actions stay behind and are removed; they are not carried over to the new manager.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    safeRetain(actionManager);
    safeRelease(_actionManager);
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action)
{
    assert(action && "Node::runAction: pass an action");
    // As with timers, an action given to a node that is not running is added with the flag set and
    // is resumed when the node enters.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return _actionManager->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- Components ---------------------------------------------------------------------------------

bool Node::addComponent(Component* component)
{
    assert(component && "Node::addComponent: pass a component");
    assert(!component->getOwner() && "Node::addComponent: the component already belongs to a node");
    // Repeats the assertion's test for builds in which assertions are compiled out; there the call
    // is refused.
    if (component->getOwner()) return false;
    // Non-empty names are unique within a node, since getComponent and removal by name act on the
    // first match. Unnamed components may be added in any number.
    if (!component->getName().empty() && getComponent(component->getName())) return false;
    // Components are driven by Node::update, which runs only if the node's update is scheduled. A
    // subclass that overrides update has to call the base for them to run.
    scheduleUpdate();
    cold().components.pushBack(component);
    _hasComponents = true;
    // The owner is set before onAdd, so the hook can already reach its node and the component list
    // already contains it.
    component->setOwner(this);
    component->onAdd();
    return true;
}

Component* Node::getComponent(const std::string& name) const
{
    if (!_cold) return nullptr;
    for (Component* component : _cold->components)
        if (component->getName() == name) return component;
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    Component* component = getComponent(name);
    return component ? removeComponent(component) : false;
}

bool Node::removeComponent(Component* component)
{
    if (!component || !_cold || !_cold->components.contains(component)) return false;
    // The list may hold the last reference, so the component is kept alive until its hook has run.
    component->retain();
    _cold->components.eraseObject(component);
    _hasComponents = !_cold->components.empty();
    // At this point the component is out of the list but still has its owner, so onRemove can undo
    // what it set up on the node.
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

void Node::removeAllComponents()
{
    // Reads the list afresh for each step, from the back, because an onRemove hook may itself
    // remove other components.
    while (_cold && !_cold->components.empty())
        removeComponent(_cold->components.back());
}

} // namespace fw

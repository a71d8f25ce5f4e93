// Node: the scene-graph element. It has a transform (position, anchor, scale, clockwise
// rotation in degrees, skew, content size), children ordered by local z with ties in order of
// arrival, identity (tag, name, user data), visibility, colour and opacity with optional
// cascading, timers through the Scheduler, actions through the ActionManager and components.
// Children are retained by their parent. visit() draws the subtree: children with z < 0, the
// node itself, then the rest; an invisible node skips its whole subtree.
#pragma once

#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/base/mat4.h"
#include "framework/base/ref.h"
#include "framework/base/vector.h"
#include "framework/runtime/scheduler.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace fw {

class Action;
class ActionManager;
class Component;
class EventDispatcher;
class PhysicsBody;
class Renderer;
class Scene;

class Node : public Ref
{
public:
    static constexpr int INVALID_TAG = -1;

    // Flags OR-ed down the tree by visit().
    enum {
        FLAGS_TRANSFORM_DIRTY = 1 << 0,
        FLAGS_CONTENT_SIZE_DIRTY = 1 << 1,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };

    static Node* create();
    ~Node() override;
    virtual bool init();

    // ---- Tree -------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    Vector<Node*>& getChildren() { return _children; }
    const Vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void setParent(Node* parent) { _parent = parent; }

    // Removes this node from its parent with cleanup.
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Changes a child's local z; it goes last among children of its new z.
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts children by (local z, order of arrival) when the order changed.
    virtual void sortAllChildren();

    // ---- Z order ----------------------------------------------------------------------------
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }
    // Stamp taken on add and on every local z change; later stamps sort after earlier ones.
    std::uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // ---- Transform --------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual void setPositionY(float y);
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    virtual void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }

    // Clockwise degrees.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The common scale; asserts when x and y differ.
    float getScale() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees. Skew X slants vertical lines towards +x as y grows; skew Y slants horizontal
    // lines towards +y as x grows.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // Anchor in normalised units of the content size; (0, 0) for a plain node.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }
    // When set, the position names where the bottom-left corner goes, whatever the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // The node's rectangle (origin, content size) in its parent's space.
    virtual Rect getBoundingBox() const;

    virtual const Mat4& getNodeToParentTransform() const;
    virtual Mat4 getParentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    // Node space has its origin at the bottom-left corner; the AR forms at the anchor point.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // ---- Look -------------------------------------------------------------------------------
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    virtual void setOpacityModifyRGB(bool value) { _opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const { return _opacityModifyRGB; }

    // ---- Identity ---------------------------------------------------------------------------
    virtual void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    virtual void setName(const std::string& name);
    virtual const std::string& getName() const;
    void setUserData(void* userData);
    void* getUserData() const { return _cold ? _cold->userData : nullptr; }

    // ---- Life cycle -------------------------------------------------------------------------
    bool isRunning() const { return _running; }
    // Enters children first, then resumes this node's timers, actions and listeners.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Pauses this node, then exits the children.
    virtual void onExit();
    // Stops actions (without stop()) and unschedules timers, here and below. Listeners stay.
    virtual void cleanup();

    // ---- Drawing ----------------------------------------------------------------------------
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // The scene this node hangs under, or null.
    virtual Scene* getScene() const;

    // ---- Timers -----------------------------------------------------------------------------
    virtual void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return _scheduler; }
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Interval 0: every frame. Repeat CC_REPEAT_FOREVER: until unscheduled.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes this node's timers, actions and event listeners (not the children's).
    virtual void pause();
    virtual void resume();
    // Called each frame once scheduleUpdate() was used; steps the enabled components.
    virtual void update(float delta);

    // ---- Actions ----------------------------------------------------------------------------
    virtual void setActionManager(ActionManager* actionManager);
    ActionManager* getActionManager() const { return _actionManager; }
    // Starts action on this node and returns it.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // ---- Components -------------------------------------------------------------------------
    // Adds component (retained) under its name; false when the name is taken or it already
    // has an owner. Schedules this node's update so the component is stepped.
    bool addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    void removeAllComponents();

    // ---- Physics (the setter is defined with the physics world) -----------------------------
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _cold ? _cold->physicsBody : nullptr; }

protected:
    Node();

    // Marks the cached transforms stale.
    void markTransformDirty();
    // Puts the anchor at a point of node space chosen by the subclass, whatever the anchor
    // point and content size say (content that does not start at the origin).
    void setAnchorPointInPoints(const Vec2& points);
    // The node's transform in world space given its parent's; flags updated for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void updateCascadeOpacity();
    void updateCascadeColor();
    void disableCascadeOpacity();
    void disableCascadeColor();
    // Hook for nodes that draw: the displayed colour or opacity changed.
    virtual void updateColor() {}

    // Fields are laid out by how often a frame touches them. The first 64 bytes hold, beside
    // the vtable pointer and the reference count, all that the visit of a node whose transform
    // did not change reads: z and parent (read by the parent's walk), the children and the
    // walk's own state, and the per-frame flags. The transform's inputs follow, then fields
    // frames leave alone, and last the transform's results, which a subclass's own per-frame
    // fields (declared first in the subclass) follow directly. What few nodes use at all lives
    // in a separate block made on first use, which keeps a node small.
    int _localZOrder = 0;
    Node* _parent = nullptr;
    Vector<Node*> _children;

private:
    int _childrenWalkers = 0;
    bool _childrenSnapshotTaken = false;

protected:
    bool _visible = true;
    bool _reorderChildDirty = false;
    // Set whenever the local transform changed since the last visit.
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _running = false;
    // The component list is not empty; update() reads this instead of the list.
    bool _hasComponents = false;
    float _globalZOrder = 0.0f;

private:
    struct Cold;
    mutable std::unique_ptr<Cold> _cold;

protected:
    bool _ignoreAnchorPointForPosition = false;
    // The transform's inputs.
    Vec2 _position;
    float _positionZ = 0.0f;
    float _rotation = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    // Cosine and sine of the rotation, kept until the rotation changes.
    mutable float _trigRotation = std::numeric_limits<float>::quiet_NaN();
    mutable float _rotationCos = 1.0f;
    mutable float _rotationSin = 0.0f;

    std::uint64_t _orderOfArrival = 0;
    Vec2 _anchorPoint;
    Size _contentSize;

    int _tag = INVALID_TAG;

    bool _isTransitionFinished = false;

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    bool _opacityModifyRGB = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

private:
    friend class EventDispatcher;

    static std::uint64_t nextOrderOfArrival();
    // Counts changes that can move a node in draw order anywhere (parents, local and global
    // z, arrival stamps); the event dispatcher re-sorts its scene-graph listeners when it moved.
    static std::uint64_t sceneGraphRevision() { return s_sceneGraphRevision; }
    static void noteSceneGraphChange() { ++s_sceneGraphRevision; }
    inline static std::uint64_t s_sceneGraphRevision = 0;

    // Children are walked in place while outside code runs (visits, removals): a walk reads
    // the list's buffer as it was when the walk began. The first change to the list during a
    // walk moves that buffer, unchanged and still retaining its children, to _childrenSnapshot
    // and goes on in a copy; the snapshot is let go when the last walk ends.
    void beforeChildrenChange();
    void endChildrenWalk()
    {
        if (--_childrenWalkers <= 0 && _childrenSnapshotTaken) dropChildrenSnapshot();
    }
    void dropChildrenSnapshot();
    void visitChildren(Renderer* renderer, uint32_t flags);
    void visitChildrenFromCopy(Renderer* renderer, uint32_t flags);
    void releaseDetachedChildren();
    // What sortAllChildren() does when the order is stale.
    void sortChildrenNow();
    // What processParentFlags() does.
    uint32_t updateWorldTransform(const Mat4& parentTransform, uint32_t parentFlags);

    // Identity, components, physics and what caches and walks seldom need.
    struct Cold
    {
        std::string name;
        void* userData = nullptr;
        Vector<Component*> components;
        PhysicsBody* physicsBody = nullptr;
        // The inverse of the local transform.
        Mat4 inverse;
        Vector<Node*> childrenSnapshot;
    };
    // The block, made when first needed; until then each of its fields reads as its default.
    Cold& cold() const;
    // The name as stored, whatever getName() is made to answer.
    const std::string& nameOf() const;

protected:
    // What a moving node's visit computes, aligned so that no column, read or written whole,
    // straddles a cache line.
    alignas(16) mutable Mat4 _transform;
    // World transform computed by the last visit.
    alignas(16) Mat4 _modelViewTransform;
};

} // namespace fw

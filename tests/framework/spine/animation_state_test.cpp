// Animation state listener calls frame by frame: set, add, replace, clear, loops, events and
// the end a frame after complete; listeners that seek, replace or remove the node.
#include "framework/base/autorelease_pool.h"
#include "framework/scene/node.h"
#include "framework/spine/animation_state.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/skeleton_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace fw::spine;
using fwtest::SkeletonBuilder;

// Animations "a" (1 s), "b" (0.5 s) and "ev" (1 s, events "e0" at 0 and "e1" at 0.5).
std::shared_ptr<SkeletonData> makeData()
{
    SkeletonBuilder builder;
    builder.bone("root");
    builder.event("e0");
    builder.event("e1", 7, "text");
    Animation& a = builder.animation("a", 1);
    SkeletonBuilder::timeline(a, TimelineType::Rotate, 0, {0, 1}, {0, 90});
    // No timelines, only a duration: "b" completes at 0.5 s without touching a bone, so the cases
    // can use it purely for the order of calls.
    builder.animation("b", 0.5f);
    Animation& ev = builder.animation("ev", 1);
    // The event keys hold pointers into data->events, so they can be written only once build() has
    // returned the data. The reference ev is still good after that and leads to the animation
    // inside it.
    auto data = builder.build();
    SkeletonBuilder::eventKeys(ev, {{0.0f, &data->events[0]}, {0.5f, &data->events[1]}});
    return data;
}

// Writes every listener call as text: "start a", "end a" (">b" when b is queued after it),
// "complete a 1", "event e1".
class Recorder
{
public:
    // The listeners capture this, so a recorder has to stay where it is for as long as the state
    // may call it.
    explicit Recorder(AnimationState& state) : _state(state)
    {
        state.setStartListener([this](int track) { add("start " + current(track)); });
        state.setEndListener([this](int track) {
            const TrackEntry* entry = _state.getCurrent(track);
            std::string text = "end " + current(track);
            // Only a queued entry shows up here. When setAnimation replaces the current one, next
            // is null while the old entry ends, and the text stays "end a" without a ">b".
            if (entry && entry->next) text += ">" + entry->next->animation->name;
            add(text);
        });
        state.setCompleteListener([this](int track, int count) {
            add("complete " + current(track) + " " + std::to_string(count));
        });
        state.setEventListener([this](int, const Event& event) { add("event " + event.data->name); });
    }

    // Hands out the calls since the last take and leaves the log empty, so each expectation covers
    // one step alone; a step without calls gives "".
    std::string take()
    {
        std::string result;
        result.swap(_log);
        return result;
    }

private:
    std::string current(int track) const
    {
        // A call that came when the track was already empty would be logged as "-", which no
        // expected log contains.
        const TrackEntry* entry = _state.getCurrent(track);
        return entry ? entry->animation->name : "-";
    }
    void add(const std::string& text) { _log += (_log.empty() ? "" : "|") + text; }

    AnimationState& _state;
    std::string _log;
};

// One step of a case: delta goes to update, one apply follows, and log is what both together must
// have reported.
struct Frame
{
    float delta;
    const char* log;
};

TEST(SpineAnimationState, ListenerCallsFrameByFrame)
{
    auto data = makeData();
    const Animation* a = data->findAnimation("a");
    const Animation* b = data->findAnimation("b");
    const Animation* ev = data->findAnimation("ev");
    // Each start function runs before any frame, so startLog holds what the setting calls report
    // themselves. The frames then follow the clock: with steps of 0.5 the 1 s animation completes
    // in the second frame and ends in the third. A jump of 2.5 over a 1 s loop gives one complete
    // call with count 2, not two calls.
    const struct
    {
        const char* name;
        std::function<void(AnimationState&)> start;
        const char* startLog;
        std::vector<Frame> frames;
    } cases[] = {
        {"set, then end a frame after complete",
         [&](AnimationState& s) { s.setAnimation(0, a, false); },
         "start a",
         {{0.5f, ""}, {0.5f, "complete a 1"}, {0.5f, "end a"}, {0.5f, ""}}},
        {"add plays after the end of the previous entry",
         [&](AnimationState& s) {
             s.setAnimation(0, a, false);
             // "b" begins at its own time 0 in the frame that ends "a", not with that frame's 0.5
             // s already used, so its half second completes one frame later.
             s.addAnimation(0, b, false, 0);
         },
         "start a",
         {{0.5f, ""},
          {0.5f, "complete a 1"},
          {0.5f, "end a>b|start b"},
          {0.5f, "complete b 1"},
          {0.5f, "end b"}}},
        {"add to an empty track makes it current without a start",
         [&](AnimationState& s) { s.addAnimation(0, a, false, 0); },
         "",
         {{0.5f, ""}, {0.5f, "complete a 1"}, {0.5f, "end a"}}},
        {"add with a delay after a loop",
         [&](AnimationState& s) {
             s.setAnimation(0, a, true);
             // The first frame takes the loop to 0.5, past the delay of 0.25, and the second
             // update hands over. The loop is cut inside its first turn, so "complete a" is not
             // expected.
             s.addAnimation(0, b, false, 0.25f);
         },
         "start a",
         {{0.5f, ""}, {0.5f, "end a>b|start b"}, {0.5f, "complete b 1"}, {0.5f, "end b"}}},
        {"replace ends the old entry while it is current",
         [&](AnimationState& s) {
             s.setAnimation(0, a, false);
             s.setAnimation(0, b, false);
         },
         "start a|end a|start b",
         {{0.5f, "complete b 1"}, {0.5f, "end b"}}},
        {"set drops the queue",
         [&](AnimationState& s) {
             s.setAnimation(0, a, false);
             s.addAnimation(0, b, false, 0);
             // The queued "b" is gone before "a" ends, hence "end a" and not "end a>b". The first
             // frame of "ev" reports both events, because lastTime starts at -1 and the span (-1,
             // 0.5] holds the keys at 0 and at 0.5.
             s.setAnimation(0, ev, false);
         },
         "start a|end a|start ev",
         {{0.5f, "event e0|event e1"}, {0.5f, "complete ev 1"}, {0.5f, "end ev"}}},
        {"clear ends the current entry",
         [&](AnimationState& s) {
             s.setAnimation(0, a, false);
             s.clearTracks();
         },
         "start a|end a",
         {{0.5f, ""}, {0.5f, ""}}},
        {"a loop completes at every turn and never ends",
         [&](AnimationState& s) { s.setAnimation(0, a, true); },
         "start a",
         {{0.5f, ""}, {0.5f, "complete a 1"}, {0.5f, ""}, {0.5f, "complete a 2"}, {0.5f, ""}}},
        {"a loop passed over in one long frame completes with its count",
         [&](AnimationState& s) { s.setAnimation(0, a, true); },
         "start a",
         {{2.5f, "complete a 2"}, {0.25f, ""}, {0.25f, "complete a 3"}}},
        {"events fire in (last, time] and wrap with the loop",
         [&](AnimationState& s) { s.setAnimation(0, ev, true); },
         "start ev",
         {{0.0f, "event e0"}, {0.5f, "event e1"}, {0.25f, ""}, {0.25f, "event e0|complete ev 1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Skeleton, state and recorder are new for each case; only the animation data is shared.
        Skeleton skeleton(data);
        AnimationState state(data);
        Recorder recorder(state);
        c.start(state);
        EXPECT_EQ(recorder.take(), c.startLog);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // The order matters: update moves the entry's time, and apply brings lastTime up to
            // it. An entry that reaches its end in this frame is therefore dropped by the next
            // update.
            state.update(c.frames[i].delta);
            state.apply(skeleton);
            EXPECT_EQ(recorder.take(), c.frames[i].log) << "frame " << i + 1;
        }
    }
}

TEST(SpineAnimationState, EntryTimesAndTheEndedPoseStay)
{
    auto data = makeData();
    Skeleton skeleton(data);
    AnimationState state(data);
    TrackEntry* entry = state.setAnimation(0, data->findAnimation("a"), false);
    // Below zero, so that a key at time 0 still lies after lastTime in the first apply.
    EXPECT_EQ(entry->lastTime, -1.0f);
    EXPECT_EQ(entry->endTime, 1.0f);
    // The scale multiplies the delta: 0.25 s of frame time moves the entry by 0.5, half way
    // through the turn from 0 to 90, which gives the 45 below.
    entry->timeScale = 2;
    state.update(0.25f);
    EXPECT_FLOAT_EQ(entry->time, 0.5f);
    state.apply(skeleton);
    EXPECT_FLOAT_EQ(entry->lastTime, 0.5f);
    EXPECT_NEAR(skeleton.findBone("root")->rotation, 45, 1e-4f);
    entry->time = 0.9f; // seek
    // The first round goes from 0.9 to 1.4, past the end, and the pose stops at the last key. The
    // second finds the entry ended and empties the track; the rest run on an empty track and must
    // leave the bone alone. The entry pointer is not used after this.
    for (int i = 0; i < 4; ++i) {
        state.update(0.25f);
        state.apply(skeleton);
    }
    // Ended, and the last pose is kept.
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_NEAR(skeleton.findBone("root")->rotation, 90, 1e-4f);
}

// A skeleton node owned only by its parent, as in a running scene.
struct OwnedNode
{
    OwnedNode()
    {
        parent = fw::Node::create();
        // This reference keeps the parent when the pool is emptied below. The node gets none of
        // its own, so afterwards removeFromParent gives up the last one.
        parent->retain();
        node = SkeletonAnimation::createWithData(makeData());
        parent->addChild(node);
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~OwnedNode()
    {
        parent->release();
        // Also frees a node that a listener took from its parent during the test and that only the
        // pool still held.
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    fw::Node* parent = nullptr;
    SkeletonAnimation* node = nullptr;
};

// The node's listeners that change the state while it runs them.
class SpineNodeListeners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ends are not logged by default; a test that wants them sets its own end listener.
        // Setting a listener again replaces the one from here.
        node->setStartListener([this](int track) { log += "start " + name(track) + "|"; });
        node->setCompleteListener([this](int track, int) { log += "complete " + name(track) + "|"; });
    }
    std::string name(int track) const
    {
        const TrackEntry* entry = node->getCurrent(track);
        return entry ? entry->animation->name : "-";
    }

    // Must stay declared before node, whose initializer reads owned.node; members are initialized
    // in the order of declaration.
    OwnedNode owned;
    SkeletonAnimation* node = owned.node;
    std::string log;
};

TEST_F(SpineNodeListeners, AnEventListenerSeeksTheEntry)
{
    node->setEventListener([this](int track, const Event& event) {
        log += event.data->name + "|";
        // The next frame's span starts at the sought time: (0.1, 0.6] holds the key at 0.5 but not
        // the one at 0. Had lastTime stayed at 0.5, e1 would not come again.
        if (event.data->name == "e1") node->getCurrent(track)->time = 0.1f;
    });
    node->setAnimation(0, "ev", false);
    node->update(0);
    node->update(0.5f);
    node->update(0.5f);
    // After the seek to 0.1 the next frame stands at 0.6: e1 again, no complete.
    EXPECT_EQ(log, "start ev|e0|e1|e1|");
}

TEST_F(SpineNodeListeners, ACompleteListenerReplacesTheEntry)
{
    node->setCompleteListener([this](int track, int) {
        log += "complete " + name(track) + "|";
        // "end a" and "start b" come from inside this call, still in the second frame. "b" then
        // completes in the third and ends in the fourth. The name check keeps the completion of
        // "b" from starting it over.
        if (name(track) == "a") node->setAnimation(track, "b", false);
    });
    node->setEndListener([this](int track) { log += "end " + name(track) + "|"; });
    node->setAnimation(0, "a", false);
    for (int i = 0; i < 4; ++i)
        node->update(0.5f);
    EXPECT_EQ(log, "start a|complete a|end a|start b|complete b|end b|");
}

TEST_F(SpineNodeListeners, AnEndListenerPlaysTheNextAnimation)
{
    node->setEndListener([this](int track) {
        log += "end " + name(track) + "|";
        // The track is being emptied when this runs. The new entry has to survive that, and "a"
        // must not be reported as ended a second time by the nested call.
        if (name(track) == "a") node->setAnimation(track, "b", true);
    });
    node->setAnimation(0, "a", false);
    for (int i = 0; i < 3; ++i)
        node->update(0.5f);
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->animation->name, "b");
    EXPECT_EQ(log, "start a|complete a|end a|start b|");
}

TEST_F(SpineNodeListeners, AStartListenerReplacesTheNewEntry)
{
    node->setStartListener([this](int track) {
        log += "start " + name(track) + "|";
        // The nested call starts "b" before the outer one returns. No "end a" appears in the log
        // because this test sets no end listener.
        if (name(track) == "a") node->setAnimation(track, "b", false);
    });
    // The entry of "a" is gone by the time the call returns.
    EXPECT_EQ(node->setAnimation(0, "a", false), nullptr);
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->animation->name, "b");
    EXPECT_EQ(log, "start a|start b|");
}

TEST(SpineNodeRemoval, ListenersRemoveTheNodeWhileItRunsThem)
{
    // Between calls the autorelease pool is emptied, so that only the parent holds the node
    // when the listener removes it.
    auto flush = [] { fw::PoolManager::getInstance()->getCurrentPool()->clear(); };
    const struct
    {
        const char* name;
        std::function<void(SkeletonAnimation*)> trigger;
    } cases[] = {
        {"on end in update",
         [&](SkeletonAnimation* n) {
             n->setAnimation(0, "a", false);
             flush();
             for (int i = 0; i < 3; ++i)
                 n->update(0.5f);
         }},
        {"on end in set",
         [&](SkeletonAnimation* n) {
             n->setAnimation(0, "a", false);
             flush();
             // Here the listener clears the tracks and detaches the node while setAnimation is
             // still at work on it, so the rest of that call runs on a node without a parent.
             n->setAnimation(0, "b", false);
         }},
        {"on end in clear",
         [&](SkeletonAnimation* n) {
             n->setAnimation(0, "a", false);
             flush();
             n->clearTracks();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedNode owned;
        SkeletonAnimation* node = owned.node;
        int ends = 0;
        node->setEndListener([node, &ends](int) {
            ++ends;
            // Clearing from within the end call must not end the same entry again, or this
            // listener would call itself without stopping; ends == 1 checks that for every
            // trigger.
            node->clearTracks();
            node->removeFromParent();
        });
        c.trigger(node);
        // Still alive until the pool is emptied.
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(ends, 1);
        // A detached node must still take an update, whatever the trigger left on its track.
        node->update(0.5f);
    }
}

} // namespace

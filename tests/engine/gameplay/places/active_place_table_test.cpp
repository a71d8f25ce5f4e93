// The active-place table: fixed records, out-of-range indexes, attaching (existing place,
// reserved tags, full table), releasing with child places and timers, the lookups, and the
// services that walk every slot.
#include "engine/gameplay/places/active_place_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/data/counters.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/autorelease_pool.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/node.h"
#include "tests/framework/base/log_capture.h"
#include "tests/support/headless_director.h"

namespace {

// One recorded call of recordingProc. The place is kept as a bare pointer and can still be
// compared after a release, because the table's records stay where they are.
struct ProcCall
{
    uint32_t code;
    vyk_ActivePlace* place;
    intptr_t extra0;
    void* argument;
};
// The handlers are plain function pointers and cannot capture a test's state, so the calls land
// here. SetUp empties the list, which lets a test compare with exact sizes and positions.
std::vector<ProcCall> procCalls;

// Notes the call and returns 1. The params map and the last three arguments are dropped, so a test
// that wants to check them must extend ProcCall first.
int32_t recordingProc(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap*, intptr_t extra0,
                      intptr_t, intptr_t, intptr_t)
{
    procCalls.push_back({code, place, extra0, argument});
    return 1;
}

// Supplies the node tree root, the log capture and an empty table. The table is shared by the
// whole process, so whatever a test changes outside its own nodes has to be undone here or at the
// end of that test.
class ActivePlaceTableTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        procCalls.clear();
        holder = fw::Node::create();
        // This reference is balanced by the release in TearDown; it keeps the tree alive even when
        // a test empties the autorelease pool halfway.
        holder->retain();
        // Many tests expect the first place at index 0 and the next at index 1, which holds just
        // for a table emptied beforehand.
        vykcom_ClearActivePlaces(false);
    }
    void TearDown() override
    {
        // The source goes first because it may capture the holder or a local of the finished test.
        // The places are cleared next, while the holder still keeps their nodes alive.
        vykcom_SetPlaceSceneSource(nullptr);
        vykcom_ClearActivePlaces(true);
        holder->release();
        // Drops the references still waiting in the pool, so that one test's nodes do not disturb
        // the live object count of another.
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        // Undoes changes to the process-wide settings, such as the message flag set by the test of
        // the touch handler.
        vykcom_ResetOptionSettings();
    }

    // A node with tag below parent (the holder when null).
    template <class T = fw::Node> T* makeNode(int tag, fw::Node* parent = nullptr)
    {
        T* node = T::create();
        node->setTag(tag);
        (parent ? parent : holder)->addChild(node);
        return node;
    }
    // Attaches with the usual arguments. Index -1 asks for a slot of the table's choosing, and the
    // final false leaves the tag lookup on, so a node whose tag is already attached gets that
    // place's index.
    int attach(fw::Node* node, bool* created = nullptr, int index = -1)
    {
        return vykcom_AttachActivePlace(node, created, index, vyk_NodeType::ActivePlace, false);
    }

    fw::Node* holder = nullptr;
    fw::LogCapture log;
};

// Puts the input and world layer of a scene at the holder, so scene points are holder points.
void useHolderAsScene(fw::Node* holder)
{
    // The pointer is captured by value and used whenever the table asks for the scene, so the
    // holder must outlive the source; TearDown keeps that order.
    vykcom_SetPlaceSceneSource([holder] {
        vykcom_PlaceScene scene;
        scene.tree = holder;
        scene.rootLayer = holder;
        scene.layers.inputLayer = holder;
        scene.layers.worldLayer = holder;
        return scene;
    });
}

} // namespace

TEST_F(ActivePlaceTableTest, RecordsAreFixedForTheWholeRun)
{
    vyk_ActivePlace* first = vykcom_GetActivePlaceRecord(0);
    vyk_ActivePlace* last = vykcom_GetActivePlaceRecord(vykcom_ActivePlaceSlotCount - 1);
    ASSERT_NE(nullptr, first);
    // The records lie in one contiguous block, so the last is found by pointer arithmetic from the
    // first.
    EXPECT_EQ(first + vykcom_ActivePlaceSlotCount - 1, last);
    // If the storage grew or moved with use, 150 attaches over three rounds would show it in the
    // two addresses compared below.
    for (int round = 0; round < 3; ++round) {
        for (int tag = 1; tag <= 50; ++tag)
            attach(makeNode(tag));
        vykcom_ClearActivePlaces(true);
    }
    EXPECT_EQ(first, vykcom_GetActivePlaceRecord(0));
    EXPECT_EQ(last, vykcom_GetActivePlaceRecord(vykcom_ActivePlaceSlotCount - 1));
}

TEST_F(ActivePlaceTableTest, IndexesOutsideTheTableNameNoPlaceAndChangeNothing)
{
    fw::Node* node = makeNode(3);
    // The values are the edges and beyond: -1 just before the table and the slot count just after
    // it, then one further out on either side. The calls without a result must simply return.
    for (int index : {-1, -2, vykcom_ActivePlaceSlotCount, 100000}) {
        EXPECT_EQ(nullptr, vykcom_GetActivePlace(index)) << index;
        EXPECT_EQ(nullptr, vykcom_GetActivePlaceWay(index, 0)) << index;
        EXPECT_EQ(-1, vykcom_SetActivePlaceName(index, "x")) << index;
        EXPECT_EQ(-1, vykcom_SetActivePlaceFont(index, "x")) << index;
        vykcom_EnableActivePlace(index, true, 2);
        vykcom_ShowActivePlace(index, true);
        vykcom_ReleaseActivePlace(index);
        vykcom_ClearActivePlaceSlot(index);
        vykcom_StopActivePlace(index);
    }
    EXPECT_EQ(nullptr, vykcom_GetActivePlaceRecord(-1));
    EXPECT_EQ(nullptr, vykcom_GetActivePlaceRecord(vykcom_ActivePlaceSlotCount));
    // Index 7 is inside the table, yet vykcom_GetActivePlace answers null because the slot is not
    // in use; vykcom_GetActivePlaceRecord would return its record.
    EXPECT_EQ(nullptr, vykcom_GetActivePlace(7)) << "a free slot";

    // Attaching at an index outside the table fails and attaches nothing.
    for (int index : {vykcom_ActivePlaceSlotCount, 4000, -2}) {
        // Starting from true proves that a failing attach writes the flag too. Index -1 is absent
        // from this list because here it means any free slot.
        bool created = true;
        log.clear();
        EXPECT_EQ(-1, attach(node, &created, index)) << index;
        EXPECT_FALSE(created);
        EXPECT_TRUE(log.contains("Overload activeplaces array for node")) << index;
        EXPECT_EQ(nullptr, node->getUserData());
    }
    EXPECT_EQ(-1, vykcom_GetActivePlaceIndex(node, vyk_NodeType::ActivePlace));
}

TEST_F(ActivePlaceTableTest, AttachingFillsTheSlotAndLinksTheNode)
{
    useHolderAsScene(holder);
    vyk_Node* parentNode = makeNode<vyk_Node>(10);
    parentNode->setPosition(fw::Vec2(100, 50));
    vyk_Node* node = makeNode<vyk_Node>(11, parentNode);
    node->setPosition(fw::Vec2(30, 40));
    // The parent is attached before the child; a place looks for its parent place when it is
    // attached, so the other order would leave parentIndex at -1.
    const int parentIndex = attach(parentNode);
    bool created = false;
    const int index = attach(node, &created);
    ASSERT_EQ(0, parentIndex);
    ASSERT_EQ(1, index);
    EXPECT_TRUE(created);

    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    ASSERT_NE(nullptr, place);
    EXPECT_EQ(index, place->index);
    EXPECT_EQ("1", place->idText);
    EXPECT_EQ(vyk_ActivePlace::LiveMarker, place->liveMarker);
    EXPECT_EQ(11, place->nodeTag);
    EXPECT_EQ(node, place->baseNode);
    // Node and place refer to each other: the user data leads to the record, baseNode leads back,
    // and the owner id repeats the index.
    EXPECT_EQ(place, node->getUserData());
    EXPECT_EQ(index, node->GetOwnerId());
    EXPECT_EQ(parentIndex, place->parentIndex);
    // The follow check's start is the scene position, the parent's offset included.
    EXPECT_EQ(fw::Vec2(130, 90), place->followedBasePosition);
    EXPECT_EQ(fw::Vec2(130, 90), place->followedCharacterPosition);
    EXPECT_EQ(vyk_NodeType::ActivePlace, vykutils_GetNodeType(node));
    EXPECT_EQ(place, vykcom_GetActivePlaceOfNode(node));

    // The node's own place comes back unchanged.
    vykcom_SetActivePlaceName(index, "Lamp");
    EXPECT_EQ(index, attach(node, &created));
    EXPECT_FALSE(created);
    // A second attach that refilled the record would have wiped this name.
    EXPECT_STREQ("Lamp", place->name);

    // A second node with the tag of an attached place gets that index and no place.
    vyk_Node* twin = makeNode<vyk_Node>(11);
    EXPECT_EQ(index, attach(twin, &created));
    EXPECT_FALSE(created);
    // The mark tells that the twin's tag belongs to a place on another node. The place itself
    // stays with its first node.
    EXPECT_EQ(vyk_NodeUserData::SharedTag(), twin->getUserData());
    EXPECT_EQ(node, place->baseNode);
    // Without the tag lookup it gets a slot of its own.
    EXPECT_EQ(2, vykcom_AttachActivePlace(twin, &created, -1, vyk_NodeType::ActivePlace, true));
    EXPECT_TRUE(created);

    EXPECT_EQ(-1, attach(nullptr, &created));
    EXPECT_FALSE(created);
}

TEST_F(ActivePlaceTableTest, UntaggedNodesGetPlacesOfTheirOwn)
{
    // Both nodes carry the same INVALID_TAG. If the tag lookup treated it as an ordinary tag, the
    // second node would be given the first one's index.
    fw::Node* first = makeNode(fw::Node::INVALID_TAG);
    fw::Node* second = makeNode(fw::Node::INVALID_TAG);
    const int a = attach(first);
    const int b = attach(second);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(second, vykcom_GetActivePlace(b)->baseNode);
}

TEST_F(ActivePlaceTableTest, ClearingTheTableLeavesNothingOfAnySlot)
{
    // A place released before the clear, a reservation, and a free record written through.
    const int released = attach(makeNode(7));
    std::strcpy(vykcom_GetActivePlace(released)->name, "gone");
    vykcom_ReleaseActivePlace(released);
    ASSERT_TRUE(vykcom_ReserveActivePlaceTag(70));
    const int reserved = vykcom_FindActivePlaceByReservedTag(70);
    vyk_ActivePlace* free = vykcom_GetActivePlaceRecord(vykcom_ActivePlaceSlotCount - 1);
    // Nothing is attached to this slot, so a clear that visited just the places in use would leave
    // these two values behind.
    free->durability = 3.0f;
    free->group = 9;
    const int kept = attach(makeNode(8));
    vykcom_GetActivePlace(kept)->group = 4;

    vykcom_ClearActivePlaces(true);
    const vyk_ActivePlace* slots[] = {vykcom_GetActivePlaceRecord(released),
                                      vykcom_GetActivePlaceRecord(reserved), free,
                                      vykcom_GetActivePlaceRecord(kept)};
    for (const vyk_ActivePlace* slot : slots) {
        // The cleared state is not all zeros: the tag is -1 and the durability 100, so wiping the
        // memory would not be enough.
        EXPECT_FALSE(slot->InUse());
        EXPECT_EQ(slot->nodeTag, -1);
        EXPECT_EQ(slot->group, 0);
        EXPECT_EQ(slot->durability, 100.0f);
        EXPECT_STREQ(slot->name, "");
    }
    EXPECT_EQ(vykcom_FindActivePlaceByReservedTag(70), -1);
}

TEST_F(ActivePlaceTableTest, WalksStopPastTheLastSlotThatHoldsAnything)
{
    // The bound is one past the highest slot that holds anything: 0 for an empty table, 1 with
    // slot 0 in use.
    EXPECT_EQ(0, vykcom_ActivePlaceSlotBound());
    const int first = attach(makeNode(1));
    EXPECT_EQ(1, vykcom_ActivePlaceSlotBound());

    // A free record written through at the end of the table moves the bound there, and the
    // walks find what it holds.
    const int last = vykcom_ActivePlaceSlotCount - 1;
    vykcom_SetActivePlaceName(last, "far");
    // A tag in a slot that is not in use is what a reservation looks like, so the lookup by
    // reserved tag finds it without any call to reserve it.
    vykcom_GetActivePlaceRecord(last)->nodeTag = 90;
    EXPECT_EQ(vykcom_ActivePlaceSlotCount, vykcom_ActivePlaceSlotBound());
    EXPECT_EQ(last, vykcom_FindActivePlaceByName("far"));
    EXPECT_EQ(last, vykcom_FindActivePlaceByReservedTag(90));
    // Asking for tag -1 finds the first free slot without a reservation. Slot 0 is in use, so the
    // answer is 1, not the far slot tagged 90.
    EXPECT_EQ(1, vykcom_FindActivePlaceByReservedTag(-1));

    // Clearing the highest slot brings the bound down to the next slot that holds anything.
    vykcom_ClearActivePlaceSlot(last);
    EXPECT_EQ(1, vykcom_ActivePlaceSlotBound());
    EXPECT_EQ(-1, vykcom_FindActivePlaceByName("far"));
    EXPECT_EQ(-1, vykcom_FindActivePlaceByReservedTag(90));

    // Slots past the bound are free and untagged: reservations and new places take them.
    ASSERT_TRUE(vykcom_ReserveActivePlaceTag(70));
    // The reservation of tag 70 takes slot 1, the first free one. That makes 2 the next answer for
    // -1 and the slot of the next attached node, and moves the bound to 3.
    EXPECT_EQ(1, vykcom_FindActivePlaceByReservedTag(70));
    EXPECT_EQ(2, vykcom_FindActivePlaceByReservedTag(-1));
    EXPECT_EQ(2, attach(makeNode(2)));
    EXPECT_EQ(3, vykcom_ActivePlaceSlotBound());
    vykcom_ReleaseActivePlace(2);
    // Freeing slot 0 does not lower the bound, since it marks the highest occupied slot and is not
    // a count of places.
    vykcom_ReleaseActivePlace(first);
    EXPECT_EQ(2, vykcom_ActivePlaceSlotBound()) << "the reservation in slot 1 still holds";

    vykcom_ClearActivePlaces(true);
    EXPECT_EQ(0, vykcom_ActivePlaceSlotBound());
    EXPECT_EQ(0, vykcom_FindActivePlaceByReservedTag(-1));
}

TEST_F(ActivePlaceTableTest, ReservedTagsKeepTheirSlotForTheirNode)
{
    // Fills slot 0, so the two reservations go to 1 and 2.
    attach(makeNode(1));
    EXPECT_TRUE(vykcom_ReserveActivePlaceTag(55));
    EXPECT_TRUE(vykcom_ReserveActivePlaceTag(56));
    EXPECT_EQ(1, vykcom_FindActivePlaceByReservedTag(55));
    EXPECT_EQ(2, vykcom_FindActivePlaceByReservedTag(56));
    // A reserved slot is free and seen by no other lookup.
    EXPECT_EQ(nullptr, vykcom_GetActivePlace(2));
    EXPECT_EQ(-1, vykcom_FindActivePlaceByTagInScene(56, nullptr));

    // Slot 2 was held for tag 56 and goes to the node that carries it.
    EXPECT_EQ(2, attach(makeNode(56)));
    // A tag whose place is in use needs no slot.
    EXPECT_TRUE(vykcom_ReserveActivePlaceTag(56));
    EXPECT_EQ(2, vykcom_FindActivePlaceByReservedTag(56));
    // Tag 57 passes over slot 1, which is free but still held for tag 55, and gets 3.
    EXPECT_EQ(3, attach(makeNode(57)));
}

TEST_F(ActivePlaceTableTest, AFullTableRefusesFurtherPlaces)
{
    // The tags must differ: a repeated tag would return the index of the earlier place and leave a
    // slot empty. Tag 1 goes to slot 0, tag 2 to slot 1, and so on to the end.
    for (int tag = 1; tag <= vykcom_ActivePlaceSlotCount; ++tag)
        ASSERT_EQ(tag - 1, attach(makeNode(tag)));
    EXPECT_FALSE(vykcom_ReserveActivePlaceTag(9000));
    // No untagged free slot is left, so the lookup for -1 doubles as a test for a full table.
    EXPECT_EQ(-1, vykcom_FindActivePlaceByReservedTag(-1));
    bool created = true;
    EXPECT_EQ(-1, attach(makeNode(9000), &created));
    EXPECT_FALSE(created);
    EXPECT_TRUE(log.contains("Not find Active Place space for Node with tag:9000"));
}

TEST_F(ActivePlaceTableTest, ReleasingAPlaceReleasesItsChildPlacesFirstAndFreesTheNodes)
{
    // Taken before any node of this test exists. The holder is counted both here and at the end,
    // so equal counts mean that the four nodes of the tree and the bystander are gone.
    const std::size_t liveBefore = fw::Ref::getLiveObjectCount();
    vyk_Node* top = makeNode<vyk_Node>(1);
    vyk_Node* middle = makeNode<vyk_Node>(2, top);
    vyk_Node* bottom = makeNode<vyk_Node>(3, middle);
    // A place in the top node's "Base" slot, attached before its owner, so its parent index
    // does not name the top place.
    vyk_Node* slotted = vyk_Node::create();
    slotted->setTag(4);
    top->AddChildToSlot(slotted, vyk_Node::SlotBase, 0);
    const int slottedIndex = attach(slotted);
    EXPECT_EQ(-1, vykcom_GetActivePlace(slottedIndex)->parentIndex);
    const int topIndex = attach(top);
    const int middleIndex = attach(middle);
    const int bottomIndex = attach(bottom);
    EXPECT_EQ(middleIndex, vykcom_GetActivePlace(bottomIndex)->parentIndex);
    const int bystander = attach(makeNode(9));

    vykcom_ReleaseActivePlace(topIndex);
    // The slotted place has to go as well although its parentIndex is -1, so following parent
    // indexes alone would not find all the places below the top node.
    for (int index : {topIndex, middleIndex, bottomIndex, slottedIndex})
        EXPECT_EQ(nullptr, vykcom_GetActivePlace(index)) << index;
    EXPECT_NE(nullptr, vykcom_GetActivePlace(bystander));
    EXPECT_EQ(nullptr, top->getParent());
    // The one child left is the bystander's node; the top node was taken out of the holder
    // together with its place.
    EXPECT_EQ(1u, holder->getChildrenCount());

    vykcom_ReleaseActivePlace(bystander);
    // The pool may still hold references to the freshly created nodes, and they would count as
    // live until it is emptied.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(liveBefore, fw::Ref::getLiveObjectCount());
}

TEST_F(ActivePlaceTableTest, ClearingOrReleasingAPlaceEndsItsTimers)
{
    fw::Scheduler* scheduler = headless.director()->getScheduler();
    int ticks = 0;
    const int cleared = attach(makeNode(1));
    const int released = attach(makeNode(2));
    for (int index : {cleared, released}) {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        vykcom_SetActivePlaceName(index, index == cleared ? "clock" : "bell");
        // A place can have two kinds of timer: a scheduler callback with the record as its target,
        // and a counter stored under the place's name. Both must end with the place, because the
        // record's address will serve another one.
        scheduler->schedule([&ticks](float) { ++ticks; }, place, 0.0f, false, "in");
        vykcom_SetCounter(place->name, 0, 5.0f, place, fw::Value(0));
    }

    vykcom_ClearActivePlaceSlot(cleared);
    vykcom_ReleaseActivePlace(released);
    for (int index : {cleared, released}) {
        // The raw record is needed here, as vykcom_GetActivePlace returns null for the freed slots
        // and the check would look at the wrong target.
        EXPECT_FALSE(scheduler->isScheduled("in", vykcom_GetActivePlaceRecord(index))) << index;
    }
    EXPECT_EQ(nullptr, vykcom_GetCounter("clock").place);
    EXPECT_EQ(nullptr, vykcom_GetCounter("bell").place);
    headless.frames(3);
    EXPECT_EQ(0, ticks);
}

TEST_F(ActivePlaceTableTest, ARenamedPlaceLeavesNoTimerForTheNextPlaceOfItsSlot)
{
    // The installed services are process-wide, so the end of the test puts back empty ones.
    vykcom_InstallActivePlaceServices();
    const int index = attach(makeNode(1));
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    vykcom_SetActivePlaceName(index, "clock");
    place->schedulerProc.handler = recordingProc;
    vykcom_SetCounter("clock", 0, 0.05f, place, fw::Value(0));
    // Renamed after its scheduler was set: the timer still runs under "clock".
    vykcom_SetActivePlaceName(index, "watch");
    vykcom_SetCounter("other", 0, 5.0f, nullptr, fw::Value(0));

    // The counter was set under "clock" while the place is now called "watch". It has to be found
    // by the place it belongs to; a search by the current name would miss it.
    vykcom_ClearActivePlaceSlot(index);
    EXPECT_EQ(nullptr, vykcom_GetCounter("clock").place);
    EXPECT_FLOAT_EQ(5.0f, vykcom_GetCounter("other").time) << "not the place's timer";

    // The next place in the slot gets the calls of its own timer only.
    ASSERT_EQ(index, attach(makeNode(2), nullptr, index));
    vykcom_SetActivePlaceName(index, "bell");
    // Clearing the slot removed the old handler, so it is set again.
    place->schedulerProc.handler = recordingProc;
    // With equal ends the interval can only be 0.2.
    place->schedulerTimerMin = place->schedulerTimerMax = 0.2f;
    vykcom_SetCounter("bell", 0, 0.05f, place, fw::Value(0));
    procCalls.clear();
    // The timer set to 0.05 expires in the first tick of 0.1 and not again in the other two. A
    // leftover "clock" timer, also set to 0.05, would have added a second call.
    for (int tick = 0; tick < 3; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(1u, procCalls.size());

    // This counter has no place whose clearing would end it, so it is dealt with by hand.
    vykcom_SetCounter("other", 0, -1.0f, nullptr, fw::Value());
    vykcom_SetProcRunnerServices(vykcom_ProcRunnerServices());
    vykcom_SetPlaceTimerHandler(nullptr);
}

TEST_F(ActivePlaceTableTest, ClearingAllSlotsRemovesTheNoPlaceTouchHandler)
{
    // The clear's log line is tracing, written under the extended log.
    vykcom_Settings().messageFlags |= vykcom_MessageExtLog;
    fw::Node* plain = makeNode(1);
    vyk_Node* engine = makeNode<vyk_Node>(2);
    // One plain node and one engine node are used because clearing gives them different user data
    // back: null for the first, the SharedTag mark for the second.
    const int index = attach(plain);
    attach(engine);
    vykcom_SetNoActivePlaceTouchHandler(recordingProc);
    EXPECT_EQ(recordingProc, vykcom_GetNoActivePlaceTouchHandler());
    vykcom_ClearActivePlaces(false);
    EXPECT_EQ(nullptr, vykcom_GetNoActivePlaceTouchHandler());
    EXPECT_EQ(nullptr, vykcom_GetActivePlace(index));
    // Clearing keeps the nodes and gives them back their own user data.
    EXPECT_EQ(2u, holder->getChildrenCount());
    EXPECT_EQ(nullptr, plain->getUserData());
    EXPECT_EQ(vyk_NodeUserData::SharedTag(), engine->getUserData());
    EXPECT_EQ(-1, engine->GetOwnerId());
    // The engine node's user data is not null after the clear, yet it must not be taken for a
    // place.
    EXPECT_EQ(-1, vykcom_GetActivePlaceIndex(engine, vyk_NodeType::ActivePlace));
    EXPECT_TRUE(log.contains("Clear Active places"));
}

TEST_F(ActivePlaceTableTest, IndexOfANodeWalksUpToAnotherPlaceWhenAskedTo)
{
    fw::Node* outer = makeNode(1);
    fw::Node* plain = makeNode(2, outer);
    fw::Node* inner = makeNode(3, plain);
    const int outerIndex = attach(outer);
    const int innerIndex = attach(inner);
    vyk_ActivePlace* innerPlace = vykcom_GetActivePlace(innerIndex);

    EXPECT_EQ(innerIndex, vykcom_GetActivePlaceIndex(inner, vyk_NodeType::ActivePlace));
    EXPECT_EQ(-1, vykcom_GetActivePlaceIndex(inner, vyk_NodeType::Character)) << "type not in the mask";
    // Without a place to skip, the search stays at the node itself. Given one, it climbs the
    // parents until it meets a different place, which is how inner's parentIndex became outer's
    // index.
    EXPECT_EQ(-1, vykcom_GetActivePlaceIndex(plain, vyk_NodeType::ActivePlace));
    EXPECT_EQ(outerIndex, vykcom_GetActivePlaceIndex(plain, vyk_NodeType::ActivePlace, innerPlace));
    EXPECT_EQ(outerIndex, innerPlace->parentIndex);
    vyk_ActivePlace* outerPlace = vykcom_GetActivePlace(outerIndex);
    EXPECT_EQ(-1, vykcom_GetActivePlaceIndex(plain, vyk_NodeType::ActivePlace, outerPlace))
        << "the skip place counts as none";

    std::vector<int> withNode;
    vykcom_FindActivePlacesWithNode(inner, withNode);
    // The list holds the node's own place and the place of an ancestor, in index order.
    EXPECT_EQ((std::vector<int>{outerIndex, innerIndex}), withNode);
}

TEST_F(ActivePlaceTableTest, NameLookupIgnoresCaseAndNamesAreCut)
{
    const int index = attach(makeNode(1));
    EXPECT_EQ(index, vykcom_SetActivePlaceName(index, "Gate"));
    EXPECT_EQ(index, vykcom_FindActivePlaceByName("gATE"));
    EXPECT_EQ(-1, vykcom_FindActivePlaceByName(""));
    EXPECT_EQ(-1, vykcom_FindActivePlaceByName(nullptr));
    // The whole name has to match; a leading part is not enough.
    EXPECT_EQ(-1, vykcom_FindActivePlaceByName("Gat"));

    const std::string longText(100, 'n');
    vykcom_SetActivePlaceName(index, longText.c_str());
    // Of 100 characters a name keeps 63 and a font 61, so a text that just fits as a name loses
    // two characters as a font.
    EXPECT_EQ(std::string(63, 'n'), vykcom_GetActivePlace(index)->name);
    vykcom_SetActivePlaceFont(index, longText.c_str());
    EXPECT_EQ(std::string(61, 'n'), vykcom_GetActivePlace(index)->font);
}

TEST_F(ActivePlaceTableTest, PointLookupsPreferANearOriginThenTheTouchRectangles)
{
    useHolderAsScene(holder);
    fw::Node* near = makeNode(1);
    fw::Node* wide = makeNode(2);
    near->setPosition(fw::Vec2(100, 100));
    wide->setPosition(fw::Vec2(200, 100));
    const int nearIndex = attach(near);
    const int wideIndex = attach(wide);
    vyk_ActivePlace* widePlace = vykcom_GetActivePlace(wideIndex);
    widePlace->touchSize = fw::Size(300, 100);
    wide->setAnchorPoint(fw::Vec2(0.5f, 0.5f));

    // The point lies in the wide place's rectangle (50 .. 350, 50 .. 150).
    EXPECT_EQ(nearIndex, vykcom_FindActivePlaceAtPoint(fw::Vec2(114.9f, 100), -1, false));
    EXPECT_EQ(wideIndex, vykcom_FindActivePlaceAtPoint(fw::Vec2(115.0f, 100), -1, false));
    // The search goes on behind the given index, so passing the last hit looks for a further one;
    // no place follows the wide one.
    EXPECT_EQ(-1, vykcom_FindActivePlaceAtPoint(fw::Vec2(115.0f, 100), wideIndex, false)) << "start index";
    EXPECT_EQ(-1, vykcom_FindActivePlaceAtPoint(fw::Vec2(500, 500), -1, false));
    // A hidden place is passed over unless the last argument is true, although the point is just 5
    // away from it.
    near->setVisible(false);
    EXPECT_EQ(wideIndex, vykcom_FindActivePlaceAtPoint(fw::Vec2(105, 100), -1, false));
    EXPECT_EQ(nearIndex, vykcom_FindActivePlaceAtPoint(fw::Vec2(105, 100), -1, true));

    widePlace->touchMode = 4;
    // The mask 4 | 1 shares bit 4 with the wide place's touch mode; the mask 1 alone does not.
    EXPECT_EQ(wideIndex, vykcom_FindActivePlaceUnderPoint(fw::Vec2(60, 60), 4 | 1));
    EXPECT_EQ(-1, vykcom_FindActivePlaceUnderPoint(fw::Vec2(60, 60), 1));

    // The fractions .7 and .2 do not keep the point from matching the origin (200, 100). The near
    // place matches its own origin exactly but has no touch size, so it is not found.
    EXPECT_EQ(wideIndex, vykcom_FindActivePlaceByPosition(fw::Vec2(200.7f, 100.2f)));
    EXPECT_EQ(-1, vykcom_FindActivePlaceByPosition(fw::Vec2(100, 100))) << "no touch size";
}

TEST_F(ActivePlaceTableTest, NearestPlaceKeepsTheLowerIndexOnTiesAndCanSkipClosedPlaces)
{
    fw::Node* left = makeNode(1);
    fw::Node* right = makeNode(2);
    fw::Node* far = makeNode(3);
    left->setPosition(fw::Vec2(-10, 0));
    right->setPosition(fw::Vec2(10, 0));
    far->setPosition(fw::Vec2(70000, 0));
    const int leftIndex = attach(left);
    const int rightIndex = attach(right);
    attach(far);

    // Both places are 10 away, so the lower index decides. Closing the left one changes the result
    // just for the call that skips closed places.
    EXPECT_EQ(leftIndex, vykcom_FindNearestActivePlace(fw::Vec2(0, 0), false));
    vykcom_GetActivePlace(leftIndex)->closed = 1;
    EXPECT_EQ(leftIndex, vykcom_FindNearestActivePlace(fw::Vec2(0, 0), false));
    EXPECT_EQ(rightIndex, vykcom_FindNearestActivePlace(fw::Vec2(0, 0), true));
    // From x 200000 even the closest place, at x 70000, is 130000 away and so beyond the limit.
    EXPECT_EQ(-1, vykcom_FindNearestActivePlace(fw::Vec2(200000, 0), false))
        << "65535 or more counts as none";
}

TEST_F(ActivePlaceTableTest, CollectedTagsNameParentsAndReportDuplicates)
{
    fw::Node* outer = makeNode(20);
    fw::Node* inner = makeNode(21, outer);
    attach(outer);
    attach(inner);
    fw::Node* duplicate = makeNode(21);
    // The final true turns the tag lookup off; otherwise this node would share the place of tag 21
    // and there would be no duplicate to report.
    vykcom_AttachActivePlace(duplicate, nullptr, -1, vyk_NodeType::ActivePlace, true);

    // The leftover 99 in each list shows that the call empties its outputs before filling them.
    std::vector<int> tags{99}, parents{99}, parentTags{99};
    vykcom_CollectActivePlaceTags(tags, parents, parentTags);
    EXPECT_EQ((std::vector<int>{20, 21, 21}), tags);
    // The three lists run in parallel. A parent index names a place and is -1 without one, while a
    // parent tag is read from the parent node, so the holder's tag appears even though it has no
    // place.
    EXPECT_EQ((std::vector<int>{-1, 0, -1}), parents);
    EXPECT_EQ((std::vector<int>{holder->getTag(), 20, holder->getTag()}), parentTags);
    EXPECT_TRUE(log.contains("Error saving scene dublicate Tags:21\nin APs 1 and 2"));
}

TEST_F(ActivePlaceTableTest, InitProcsRunInIndexOrderWithTheSceneAndTheBaseNode)
{
    int sceneMarker = 0;
    // Just the address of the marker matters. It belongs to a local variable, which is why
    // TearDown removes the source before anything else.
    vykcom_SetPlaceSceneSource([&sceneMarker] {
        vykcom_PlaceScene scene;
        scene.scene = &sceneMarker;
        return scene;
    });
    const int first = attach(makeNode(1));
    const int without = attach(makeNode(2));
    const int second = attach(makeNode(3));
    // The handlers are set in reverse, so the expected order can come from the indexes alone and
    // not from the order of assignment. The place between them has no handler and is passed over.
    vykcom_GetActivePlace(second)->initProc.handler = recordingProc;
    vykcom_GetActivePlace(first)->initProc.handler = recordingProc;

    vykcom_CallInitProcs();
    ASSERT_EQ(2u, procCalls.size());
    EXPECT_EQ(vykcom_GetActivePlace(first), procCalls[0].place);
    EXPECT_EQ(vykcom_GetActivePlace(second), procCalls[1].place);
    EXPECT_EQ(159u, procCalls[0].code);
    EXPECT_EQ(&sceneMarker, procCalls[0].argument);
    EXPECT_EQ(reinterpret_cast<intptr_t>(vykcom_GetActivePlace(first)->baseNode), procCalls[0].extra0);
    EXPECT_NE(nullptr, vykcom_GetActivePlace(without));
}

TEST_F(ActivePlaceTableTest, ServicesOverEverySlot)
{
    fw::Scheduler* scheduler = headless.director()->getScheduler();
    fw::Node* markedNode = makeNode(1);
    const int marked = attach(markedNode);
    const int plain = attach(makeNode(2));
    vyk_ActivePlace* markedPlace = vykcom_GetActivePlace(marked);
    markedPlace->marked = 1;
    markedPlace->contactCount = 3;
    vykcom_HideMarkedActivePlaces();
    EXPECT_FALSE(markedNode->isVisible());
    EXPECT_TRUE(vykcom_GetActivePlace(plain)->baseNode->isVisible());
    // Clearing the marks also sets the contact count back from 3 to 0.
    vykcom_ClearActivePlaceMarks();
    EXPECT_EQ(0, markedPlace->contactCount);

    scheduler->schedule([](float) {}, markedPlace, 1.0f, false, "fw");
    vykcom_PauseActivePlaces();
    EXPECT_TRUE(scheduler->isTargetPaused(markedPlace));
    vykcom_ResumeActivePlaces();
    EXPECT_FALSE(scheduler->isTargetPaused(markedPlace));
    vykcom_StopActivePlaces();
    EXPECT_FALSE(scheduler->isScheduled("fw", markedPlace));

    vykcom_RescaleActivePlaces(3.0f);
    // The near factor 0.5 times 3 gives 1.5, and the far factor 1 times 3 gives 3. Slot 2400 is
    // free, which shows that free records are rescaled too.
    EXPECT_FLOAT_EQ(1.5f, markedPlace->scale.scaledNear);
    EXPECT_FLOAT_EQ(3.0f, vykcom_GetActivePlaceRecord(2400)->scale.scaledFar);
    // The scale is shared by the whole table and goes into records cleared later, so it is set
    // back to 1.
    vykcom_RescaleActivePlaces(1.0f);

    // The mask is sign-extended to 64 bits.
    vykcom_EnableActivePlace(plain, true, -2);
    vyk_ActivePlace* plainPlace = vykcom_GetActivePlace(plain);
    EXPECT_EQ(0xFFFFFFFEu, plainPlace->enableMask[0]);
    EXPECT_EQ(0xFFFFFFFFu, plainPlace->enableMask[1]);
    EXPECT_TRUE(plainPlace->IsDisabled());
    vykcom_ShowActivePlace(plain, true);
    EXPECT_FALSE(plainPlace->baseNode->isVisible());

    vyk_ActivePlaceWay* way = vykcom_GetActivePlaceWay(plain, 9);
    ASSERT_NE(nullptr, way);
    EXPECT_EQ(&plainPlace->ways[9], way);
    // A place has ten ways, 0 to 9; an index on either side gives null.
    EXPECT_EQ(nullptr, vykcom_GetActivePlaceWay(plain, 10));
    EXPECT_EQ(nullptr, vykcom_GetActivePlaceWay(plain, -1));
}

TEST_F(ActivePlaceTableTest, InstalledServicesServeTheProcRunnerAndTheSchedulerTimers)
{
    vykcom_InstallActivePlaceServices();
    const int index = attach(makeNode(1));
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    vykcom_SetActivePlaceName(index, "Well");

    // "#place" picks the place by name for the call.
    fw::ValueMap params{{"#place", fw::Value("WELL")}};
    // No place is passed, so the one recorded can only come from the name in the params, which
    // matches regardless of case.
    vykcom_CallProc(77, nullptr, nullptr, nullptr, recordingProc, &params, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(1u, procCalls.size());
    EXPECT_EQ(place, procCalls[0].place);

    // A scheduler timer calls the place's scheduler proc unless the place is disabled.
    place->schedulerProc.handler = recordingProc;
    place->schedulerCallsCount = 2;
    // A counter of 0 expires at the next update. The call uses up one of the two scheduler calls,
    // leaving 1.
    vykcom_SetCounter("Well", 0, 0.0f, place, fw::Value(0));
    vykcom_UpdateTimedProcs(0.1f);
    ASSERT_EQ(2u, procCalls.size());
    EXPECT_EQ(static_cast<uint32_t>(vykEvent_CounterExpired), procCalls[1].code);
    EXPECT_EQ(1, place->schedulerCallsCount);

    place->flags |= vyk_ActivePlace::FlagDisabled;
    vykcom_SetCounter("Well", 0, 0.0f, place, fw::Value(0));
    vykcom_UpdateTimedProcs(0.1f);
    // The counter expires as before, but the disabled place is not called, so the list stays at
    // two.
    EXPECT_EQ(2u, procCalls.size());

    vykcom_SetProcRunnerServices(vykcom_ProcRunnerServices());
    vykcom_SetPlaceTimerHandler(nullptr);
}

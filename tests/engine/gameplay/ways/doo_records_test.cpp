// Doo items and episodes: the payload's reference count through copies, assignments and
// clears, the episode text as a table of cases, and the move-type and lock word tables.
#include "engine/gameplay/ways/doo_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gameplay/ways/doo_list.h"
#include "framework/actions/action_delay_time.h"
#include "framework/base/ref.h"
#include "framework/scene/node.h"
#include "tests/support/headless_director.h"

namespace {

// Adds nothing to the reference count it inherits. A new one starts at 1, the test's own
// reference, so whatever is above 1 in the checks below is held by items.
class Probe : public fw::Ref
{
public:
    Probe() = default;
};

TEST(DooItmTest, CopiesAndAssignmentsBalanceThePayloadsCount)
{
    auto* probe = new Probe();
    auto* other = new Probe();
    {
        // The item takes a reference of its own beside the test's: 1 + 1 = 2.
        vykcom_DooItm item(4, "walk", probe);
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        {
            vykcom_DooItm copy(item);
            // Three more copies, each retaining the payload: the test 1, item 1, copy 1 and the
            // vector 3 make 6. When the inner block ends, four of these items are destroyed and
            // the count must fall back to 2.
            std::vector<vykcom_DooItm> copies(3, item);
            EXPECT_EQ(probe->getReferenceCount(), 6u);
            EXPECT_EQ(copy.GetId(), 4);
            EXPECT_STREQ(copies[2].GetName(), "walk");
        }
        EXPECT_EQ(probe->getReferenceCount(), 2u);

        vykcom_DooItm second(1, "jump", other);
        second = item; // releases other, retains probe
        EXPECT_EQ(other->getReferenceCount(), 1u);
        EXPECT_EQ(probe->getReferenceCount(), 3u);
        // Source and destination are one object here. The count must stay at 3: a retain without
        // its release would leave 4, a release without its retain 2.
        const vykcom_DooItm& itself = second;
        second = itself;
        EXPECT_EQ(probe->getReferenceCount(), 3u);
        // Clearing gives back the reference at once, not when the item is destroyed, and leaves
        // the item with id -1, an empty name and no payload.
        second.Clear();
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        EXPECT_EQ(second.GetId(), -1);
        EXPECT_STREQ(second.GetName(), "");
        EXPECT_EQ(second.GetPayload(), nullptr);

        // An item holding the only reference to its payload survives assigning itself a copy.
        vykcom_DooItm sole(2, "x", other);
        // Gives up the test's own reference, so that sole holds the last one. The pointer is
        // nulled because the test no longer owns what it points to.
        other->release();
        other = nullptr;
        // The temporary copy raises the count to 2, which keeps the payload alive while sole drops
        // its old reference. Once the temporary is gone the count is 1 again.
        sole = vykcom_DooItm(sole);
        ASSERT_NE(sole.GetPayload(), nullptr);
        EXPECT_EQ(sole.GetPayload()->getReferenceCount(), 1u);
    }
    // Every item has been destroyed by now, so only the reference from new is left, and the
    // release below frees the probe.
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
}

TEST(DooItmTest, ItemFieldsFromText)
{
    struct Case
    {
        const char* id;
        const char* name;
        int32_t wantId;
        std::string wantName;
    };
    const std::string longName(70, 'n');
    // An empty id gives -1, while text without leading digits gives 0. Leading blanks and a sign
    // are accepted, reading stops at the first non-digit ("  -12x" gives -12), and values beyond
    // 32 bits are clamped to the nearest limit. A name of 70 characters is cut to 59.
    const Case cases[] = {
        {"", "walk", -1, "walk"},
        {"abc", "", 0, ""},
        {"  -12x", "a", -12, "a"},
        {"+7", "a", 7, "a"},
        {"99999999999", "a", 2147483647, "a"},
        {"-99999999999", "a", -2147483647 - 1, "a"},
        {"2147483648", "a", 2147483647, "a"},
        {"3", longName.c_str(), 3, longName.substr(0, 59)},
    };
    for (const Case& c : cases) {
        // The third field is text here, not an object, so the item must end up without a payload.
        const vykcom_DooItm item(c.id, c.name, "third");
        EXPECT_EQ(item.GetId(), c.wantId) << c.id;
        EXPECT_EQ(std::string(item.GetName()), c.wantName) << c.id;
        EXPECT_EQ(item.GetPayload(), nullptr);
    }
}

// Each queue of the parsed episode as "id:name" texts.
std::vector<std::vector<std::string>> parse(const std::string& text)
{
    vykcom_DooEpisode episode;
    vykcom_ParseEpisodeText(episode, text);
    // Always three entries, so a queue that got no items shows up as an empty list in the
    // comparison.
    std::vector<std::vector<std::string>> out(3);
    // Only indexes 0 to 2 may be dereferenced: GetList answers null for others.
    for (int i = 0; i < 3; ++i)
        for (const vykcom_DooItm& item : *episode.GetList(i))
            out[i].push_back(std::to_string(item.GetId()) + ":" + item.GetName());
    return out;
}

TEST(DooEpisodeTest, EpisodeTextFillsTheThreeQueues)
{
    using Q = std::vector<std::vector<std::string>>;
    struct Case
    {
        const char* text;
        Q want;
    };
    // ";" parts items, "&" moves on to the next queue and "," parts an item's fields. In
    // "1,a;2,b&&3,c" the doubled "&" leaves the middle queue empty. Empty items are skipped, and
    // what follows a third "&" is dropped, as "4,d" is.
    const Case cases[] = {
        {"1,a;2,b&&3,c", {{"1:a", "2:b"}, {}, {"3:c"}}},
        {",walk", {{"-1:walk"}, {}, {}}},
        {"x", {{"0:"}, {}, {}}},
        {"&,loop", {{}, {"-1:loop"}, {}}},
        {";;1,a;;", {{"1:a"}, {}, {}}},
        {"1,a,third,fourth", {{"1:a"}, {}, {}}},
        {"1,a&2,b&3,c&4,d", {{"1:a"}, {"2:b"}, {"3:c"}}},
        {"", {{}, {}, {}}},
        {"&&&", {{}, {}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.want) << c.text;

    vykcom_DooEpisode episode;
    EXPECT_EQ(episode.GetList(3), nullptr);
    EXPECT_EQ(episode.GetList(-1), nullptr);
    EXPECT_TRUE(episode.IsEmpty());
}

TEST(DooWordsTest, MoveTypesAndLocks)
{
    // Words match by their beginning and by case: "Jumping" counts as "Jump" and "Locked" as
    // "Lock", but "Jum", "jump" and "lock" do not match.
    const struct
    {
        const char* text;
        int32_t moveType;
        bool lock;
    } cases[] = {{"Jump", 1, false}, {"Jumping", 1, false}, {"jump", 0, false}, {"Walk", 0, false},
                 {"Jum", 0, false},  {"", 0, false},        {"Lock", 0, true},  {"Locked", 0, true},
                 {"lock", 0, false}, {"Free", 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(vykcom_MoveTypeId(c.text), c.moveType) << c.text;
        EXPECT_EQ(vykcom_IsLockWord(c.text), c.lock) << c.text;
    }
    EXPECT_STREQ(vykcom_MoveTypeName(1), "Jump");
    EXPECT_STREQ(vykcom_MoveTypeName(0), "Walk");
    // A number without a move type of its own falls back to "Walk".
    EXPECT_STREQ(vykcom_MoveTypeName(7), "Walk");
    EXPECT_STREQ(vykcom_LockWord(true), "Lock");
    EXPECT_STREQ(vykcom_LockWord(false), "Free");
}

class DooListTest : public fwtest::HeadlessDirectorTest
{
};

TEST_F(DooListTest, QueuePendingStepsAndQueries)
{
    vykcom_DooList list;
    EXPECT_FALSE(list.IsBusy());
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.IsActionRunning()); // no node

    // An empty queue with a pending item is busy; the pending item comes after the queue.
    list.SetPending(vykcom_DooItm(9, "later", nullptr));
    EXPECT_TRUE(list.IsBusy());
    list.Push(vykcom_DooItm(1, "first", nullptr));
    list.Push(vykcom_DooItm(2, "second", nullptr));
    // Set before any item is taken, to show that taking items from the queue leaves the next step
    // alone.
    list.NextStep() = {4, nullptr};
    ASSERT_TRUE(list.Next());
    EXPECT_STREQ(list.GetCurrent().GetName(), "first");
    ASSERT_TRUE(list.Next());
    EXPECT_STREQ(list.GetCurrent().GetName(), "second");
    EXPECT_EQ(list.NextStep().index, 4);
    ASSERT_TRUE(list.Next());
    EXPECT_STREQ(list.GetCurrent().GetName(), "later");
    EXPECT_EQ(list.NextStep().index, -1); // taking the pending item forgets the next step
    EXPECT_FALSE(list.HasPending());
    // The item just taken is still the current one, but it does not make the list busy: only
    // waiting items do.
    EXPECT_FALSE(list.IsBusy());
    EXPECT_FALSE(list.Next());

    // Clear keeps the steps; Reset forgets them too.
    list.Push(vykcom_DooItm(1, "a", nullptr));
    list.SetPending(vykcom_DooItm(2, "b", nullptr));
    list.CurrentStep() = {0, nullptr};
    list.SetLastIndex(3);
    // Drops both the queued and the pending item, either of which would keep the list busy.
    list.Clear();
    EXPECT_FALSE(list.IsBusy());
    EXPECT_EQ(list.CurrentStep().index, 0);
    list.Reset();
    EXPECT_EQ(list.CurrentStep().index, -1);
    EXPECT_EQ(list.GetLastIndex(), -1);

    // The action query: the stored node runs an action with the stored tag.
    fw::Node* node = fw::Node::create();
    // Keeps the node alive through the checks; the release at the end balances it.
    node->retain();
    list.SetActionNode(node, vykcom_DooListActionTag);
    EXPECT_FALSE(list.IsActionRunning());
    // No frame is run in this test, so the five-second wait cannot finish between the checks.
    fw::Action* wait = fw::DelayTime::create(5.0f);
    wait->setTag(vykcom_DooListActionTag);
    node->runAction(wait);
    EXPECT_TRUE(list.IsActionRunning());
    // The wait is still on the node, but the query now looks for tag -1 and no longer finds it.
    list.SetActionNode(node, -1);
    EXPECT_FALSE(list.IsActionRunning());
    node->stopAllActions();
    node->release();
}

} // namespace

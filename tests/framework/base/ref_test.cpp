// Reference counting: Ref, the autorelease pools and fw::Vector's retains and releases.
#include "framework/base/autorelease_pool.h"
#include "framework/base/ref.h"
#include "framework/base/vector.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class Counted : public Ref
{
public:
    // The object starts with a count of 1, and autorelease leaves that reference to the current
    // pool. A caller that needs the object after the pool clears must retain it.
    static Counted* create()
    {
        auto* object = new Counted();
        object->autorelease();
        return object;
    }
};

// Runs each test inside its own pool, so that objects left in the shared pool by other
// tests cannot disturb the counts.
class RefTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PoolManager::getInstance()->pushPool();
        _liveAtStart = Ref::getLiveObjectCount();
    }
    void TearDown() override
    {
        // Clearing first drops the references held by this test's pool, so whatever is still alive
        // at the check below was leaked by the test.
        PoolManager::getInstance()->getCurrentPool()->clear();
        PoolManager::getInstance()->popPool();
        EXPECT_EQ(Ref::getLiveObjectCount(), _liveAtStart) << "objects leaked";
    }
    std::size_t _liveAtStart = 0;
};

TEST_F(RefTest, AutoreleasedObjectLivesUntilThePoolIsCleared)
{
    Counted* object = Counted::create();
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_TRUE(pool->contains(object));

    object->retain();
    // The retain above made the count 2; the pool gives up its one reference and the object lives
    // on with 1.
    pool->clear();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_FALSE(pool->contains(object));
    EXPECT_EQ(Ref::getLiveObjectCount(), _liveAtStart + 1);

    object->release();
    EXPECT_EQ(Ref::getLiveObjectCount(), _liveAtStart);
}

TEST_F(RefTest, ObjectAutoreleasedWhileThePoolClearsWaitsForTheNextClear)
{
    class Reautoreleasing : public Ref
    {
    public:
        ~Reautoreleasing() override
        {
            // Runs while the pool is clearing, because dropping the last reference to first
            // destroys it there. The pool therefore gains an entry in the middle of its own clear.
            if (partner) partner->autorelease();
        }
        Ref* partner = nullptr;
    };
    auto* first = new Reautoreleasing();
    auto* second = new Reautoreleasing();
    // A plain pointer without a retain: the initial reference of second is handed to the pool by
    // the destructor of first.
    first->partner = second;
    first->autorelease();

    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    EXPECT_EQ(Ref::getLiveObjectCount(), _liveAtStart + 1);
    EXPECT_TRUE(pool->contains(second));
    pool->clear();
    EXPECT_EQ(Ref::getLiveObjectCount(), _liveAtStart);
}

TEST_F(RefTest, VectorRetainsWhatItHoldsAndCopies)
{
    Counted* a = Counted::create();
    Counted* b = Counted::create();
    {
        Vector<Counted*> items{a, b};
        // The same object may be held twice, and each slot retains it: pool 1 plus two slots makes
        // 3.
        items.pushBack(a);
        EXPECT_EQ(a->getReferenceCount(), 3u);
        EXPECT_EQ(b->getReferenceCount(), 2u);

        Vector<Counted*> copy = items;
        EXPECT_EQ(a->getReferenceCount(), 5u);

        // A move passes the references on, so the count stays at 5 and the source ends up empty.
        Vector<Counted*> moved = std::move(copy);
        EXPECT_EQ(a->getReferenceCount(), 5u);
        EXPECT_TRUE(copy.empty());

        // With true every occurrence goes, so a drops from 5 to 3 and only b is left.
        moved.eraseObject(a, true);
        EXPECT_EQ(a->getReferenceCount(), 3u);
        EXPECT_EQ(moved.size(), 1u);

        // items was a, b, a; slot 1 now holds a as well, taking a from 3 to 4 and b from 3 to 2.
        items.replace(1, a);
        EXPECT_EQ(a->getReferenceCount(), 4u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        // Replacing an object by itself must leave the count unchanged.
        items.replace(1, a);
        EXPECT_EQ(a->getReferenceCount(), 4u);

        items.popBack();
        // Two of the three slots are gone, so the pool and the remaining slot account for 2.
        items.erase(0);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(items.getIndex(a), 0);
    }
    // Every container has been destroyed at the end of the block; only the pool's reference
    // remains.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(RefTest, PushedPoolTakesNewObjectsUntilPopped)
{
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    PoolManager::getInstance()->pushPool();
    Counted* object = Counted::create();
    EXPECT_FALSE(outer->contains(object));
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(object));
    // Popping releases what the pool held without an explicit clear, so the live count is back at
    // its start.
    PoolManager::getInstance()->popPool();
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer);
    EXPECT_EQ(Ref::getLiveObjectCount(), _liveAtStart);
}

} // namespace
} // namespace fw

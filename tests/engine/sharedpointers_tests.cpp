#include "engine/sharedpointers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts live instances and remembers the order of deletions.
struct Tracked
{
    explicit Tracked(int i_id) : m_id(i_id) { ++liveCount; }
    ~Tracked()
    {
        --liveCount;
        deletedIds.push_back(m_id);
    }
    int m_id;
    // Lets a test build a chain in which one object owns the next.
    SharedPointer<Tracked> m_next;

    static int liveCount;
    static std::vector<int> deletedIds;
};
int Tracked::liveCount = 0;
std::vector<int> Tracked::deletedIds;

class SharedPointerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Tracked::liveCount = 0;
        Tracked::deletedIds.clear();
    }
    void TearDown() override { EXPECT_EQ(Tracked::liveCount, 0) << "an object leaked"; }
};
}

TEST_F(SharedPointerTest, DefaultIsEmpty)
{
    SharedPointer<Tracked> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(empty.GetReferenceCount(), 0u);
}

TEST_F(SharedPointerTest, NullRawPointerGivesEmptyPointer)
{
    SharedPointer<Tracked> fromNull(nullptr);
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_EQ(fromNull.GetReferenceCount(), 0u);
}

TEST_F(SharedPointerTest, SingleOwnerDeletesObjectWhenReleased)
{
    {
        SharedPointer<Tracked> pointer(new Tracked(1));
        EXPECT_EQ(pointer.GetReferenceCount(), 1u);
        EXPECT_EQ(pointer->m_id, 1);
        EXPECT_EQ((*pointer).m_id, 1);
        EXPECT_EQ(Tracked::liveCount, 1);
    }
    EXPECT_EQ(Tracked::liveCount, 0);
}

TEST_F(SharedPointerTest, CopiesShareOneCountAndTheLastOneDeletes)
{
    auto* first = new SharedPointer<Tracked>(new Tracked(1));
    auto* second = new SharedPointer<Tracked>(*first);
    auto* third = new SharedPointer<Tracked>(*second);
    EXPECT_EQ(first->GetReferenceCount(), 3u);
    EXPECT_EQ(third->Get(), first->Get());

    delete first;
    EXPECT_EQ(third->GetReferenceCount(), 2u);
    delete third;
    EXPECT_EQ(second->GetReferenceCount(), 1u);
    EXPECT_EQ(Tracked::liveCount, 1);
    delete second;
    EXPECT_EQ(Tracked::liveCount, 0);
}

TEST_F(SharedPointerTest, ListsHoldingCopiesKeepObjectAlive)
{
    std::vector<SharedPointer<Tracked>> actors;
    std::vector<SharedPointer<Tracked>> drawList;
    {
        SharedPointer<Tracked> actor(new Tracked(7));
        actors.push_back(actor);
        drawList.push_back(actor);
        EXPECT_EQ(actor.GetReferenceCount(), 3u);
    }
    actors.clear();
    EXPECT_EQ(Tracked::liveCount, 1);
    EXPECT_EQ(drawList[0].GetReferenceCount(), 1u);
    drawList.clear();
    EXPECT_EQ(Tracked::liveCount, 0);
}

TEST_F(SharedPointerTest, SelfAssignmentChangesNothing)
{
    SharedPointer<Tracked> pointer(new Tracked(1));
    SharedPointer<Tracked>& alias = pointer;
    pointer = alias;
    EXPECT_EQ(pointer.GetReferenceCount(), 1u);
    EXPECT_EQ(Tracked::liveCount, 1);
}

TEST_F(SharedPointerTest, AssigningCopyOfSameObjectKeepsCount)
{
    SharedPointer<Tracked> pointer(new Tracked(1));
    SharedPointer<Tracked> copy(pointer);
    pointer = copy;
    EXPECT_EQ(pointer.GetReferenceCount(), 2u);
    EXPECT_EQ(Tracked::liveCount, 1);
}

TEST_F(SharedPointerTest, AssigningIntoEmptyAddsOneOwnerAndReleasesNothing)
{
    SharedPointer<Tracked> source(new Tracked(1));
    SharedPointer<Tracked> target;
    target = source;
    EXPECT_EQ(source.GetReferenceCount(), 2u);
    EXPECT_EQ(target.Get(), source.Get());
    EXPECT_TRUE(Tracked::deletedIds.empty());
}

TEST_F(SharedPointerTest, AssigningOverLastReferenceDeletesOldObject)
{
    SharedPointer<Tracked> target(new Tracked(1));
    SharedPointer<Tracked> source(new Tracked(2));
    target = source;
    EXPECT_EQ(Tracked::deletedIds, std::vector<int>{1});
    EXPECT_EQ(source.GetReferenceCount(), 2u);
    EXPECT_EQ(target->m_id, 2);
}

TEST_F(SharedPointerTest, AssigningOverSharedReferenceOnlyDropsOneOwner)
{
    SharedPointer<Tracked> target(new Tracked(1));
    SharedPointer<Tracked> otherOwner(target);
    SharedPointer<Tracked> source(new Tracked(2));
    target = source;
    EXPECT_TRUE(Tracked::deletedIds.empty());
    EXPECT_EQ(otherOwner.GetReferenceCount(), 1u);
    EXPECT_EQ(source.GetReferenceCount(), 2u);
}

TEST_F(SharedPointerTest, AssigningFromPointerOwnedByTheReleasedObject)
{
    // head holds the only reference to node 1, and node 1 holds the only
    // reference to node 2: stepping head along the chain must not read the
    // source after node 1 (and the source inside it) is gone.
    SharedPointer<Tracked> head(new Tracked(1));
    head->m_next = SharedPointer<Tracked>(new Tracked(2));
    head = head->m_next;
    EXPECT_EQ(Tracked::deletedIds, std::vector<int>{1});
    EXPECT_EQ(head->m_id, 2);
    EXPECT_EQ(head.GetReferenceCount(), 1u);
}

#ifndef NDEBUG
TEST(SharedPointerDeathTest, CopyingAnEmptyPointerAsserts)
{
    SharedPointer<Tracked> empty;
    EXPECT_DEATH({ SharedPointer<Tracked> copy(empty); }, "m_pReferenceCount != nullptr");
}

TEST(SharedPointerDeathTest, AssigningFromAnEmptyPointerAsserts)
{
    SharedPointer<Tracked> empty;
    EXPECT_DEATH(
        {
            SharedPointer<Tracked> target(new Tracked(1));
            target = empty;
        },
        "m_pReferenceCount != NULL");
}
#endif

// Observers come and go while a level runs (a step that arms itself, one that stops listening when
// it fires, a component that starts late): with the small-object pool topped up, none of that
// takes memory from the heap, during a dispatch or outside one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "engine/core/EventType.h"
#include "engine/core/SmallObjectPool.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

struct Observer {
    ObserverTable* table = nullptr;
    std::vector<int>* log = nullptr;
    int id = 0;
    // What the observer does when it is called: remove itself, add a peer to a key the table has
    // not held yet, or nothing.
    enum class Then { Nothing, RemoveSelf, SubscribePeer } then = Then::Nothing;
    Observer* peer = nullptr;
    EventKey peerKey{};

    void OnEvent(const EventType&)
    {
        log->push_back(id);
        if (then == Then::RemoveSelf)
            table->Remove(LevelEventType::MakeKey(1), MethodCallback<Observer>(this, &Observer::OnEvent));
        else if (then == Then::SubscribePeer)
            table->Add(peerKey, MethodCallback<Observer>(peer, &Observer::OnEvent));
    }
    MethodCallback<Observer> Cb() { return MethodCallback<Observer>(this, &Observer::OnEvent); }
};

TEST(ObserverStorage, SubscribingAndLeavingWhileALevelRunsTakesNothingFromTheHeap)
{
    if (!AllocationsCounted())
        GTEST_SKIP() << "allocations are counted in the plain build";
    ObserverTable table;
    std::vector<int> log;
    log.reserve(64);
    std::vector<Observer> observers(8);
    for (int i = 0; i < 8; ++i)
        observers[static_cast<std::size_t>(i)] = Observer{&table, &log, i};
    const EventKey key = LevelEventType::MakeKey(1);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(table.Add(key, observers[static_cast<std::size_t>(i)].Cb()));
    observers[1].then = Observer::Then::RemoveSelf;
    observers[2].then = Observer::Then::SubscribePeer;
    observers[2].peer = &observers[5];
    observers[2].peerKey = LevelEventType::MakeKey(7);
    SmallObjectReserve();

    const uint64_t before = AllocationCount();
    const LevelEventType event(1);
    table.Dispatch(event, ObserverTable::Walk::LengthAtStart);  // 1 leaves, 5 joins key 7
    table.Dispatch(event, ObserverTable::Walk::LengthAtStart);
    // Outside a dispatch: two more keys first met now, a list that grows, and removals.
    EXPECT_TRUE(table.Add(LevelEventType::MakeKey(8), observers[6].Cb()));
    EXPECT_TRUE(table.Add(LevelEventType::MakeKey(9), observers[7].Cb()));
    EXPECT_TRUE(table.Add(key, observers[6].Cb()));
    EXPECT_TRUE(table.Add(key, observers[7].Cb()));
    EXPECT_TRUE(table.Remove(key, observers[0].Cb()));
    EXPECT_TRUE(table.Remove(LevelEventType::MakeKey(8), observers[6].Cb()));
    table.Dispatch(event, ObserverTable::Walk::LengthAtStart);
    table.Dispatch(LevelEventType(7), ObserverTable::Walk::LengthAtStart);
    EXPECT_EQ(AllocationCount() - before, 0u);

    // The same calls, in the same order, as without the pool.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 0, 2, 3, 2, 3, 6, 7, 5}));
    EXPECT_EQ(table.ListLength(key), 4u);
    EXPECT_EQ(table.Count(), 6u);
}

TEST(ObserverStorage, ReservedBlocksOfEverySizeAreHandedOutWithoutTheHeap)
{
    if (!AllocationsCounted())
        GTEST_SKIP() << "allocations are counted in the plain build";
    SmallObjectReserve();
    for (std::size_t size = 1; size <= kSmallObjectMaxSize; size += 15)
        EXPECT_GE(SmallObjectFreeBlocks(size), kSmallObjectReserveBlocks) << size;
    std::vector<void*> blocks;
    blocks.reserve(kSmallObjectReserveBlocks * 2);
    const uint64_t before = AllocationCount();
    for (std::size_t i = 0; i < kSmallObjectReserveBlocks; ++i) {
        blocks.push_back(SmallObjectAllocate(24));
        blocks.push_back(SmallObjectAllocate(kSmallObjectMaxSize));
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        SmallObjectFree(blocks[i], i % 2 == 0 ? 24 : kSmallObjectMaxSize);
    EXPECT_EQ(SmallObjectFreeBlocks(kSmallObjectMaxSize + 1), 0u);
}

}  // namespace

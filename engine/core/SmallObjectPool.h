#pragma once
// Storage for the small objects that gameplay makes and drops while a level runs (events with
// their payloads, observer callbacks): blocks of a few sizes, kept on free lists once freed and
// handed out again, so that after the first ones a running frame makes them without a heap
// allocation. Main thread only, like the objects it serves. Under the sanitizers every block is
// an ordinary allocation, so their checks see each object.
#include <cstddef>

void* SmallObjectAllocate(std::size_t size);
// size: the size the block was asked for (a sized delete gives it).
void SmallObjectFree(void* p, std::size_t size) noexcept;
// Tops every block size up to at least kSmallObjectReserveBlocks free blocks, taking chunks from
// the heap where one falls short. The engine calls it where allocating is part of the frame's work
// (a level's start, a frame that created objects), so that the frames between them find their
// blocks in hand.
void SmallObjectReserve() noexcept;
// Free blocks on hand for objects of that size (0 for sizes the pool does not serve).
std::size_t SmallObjectFreeBlocks(std::size_t size) noexcept;
inline constexpr std::size_t kSmallObjectReserveBlocks = 64;
// The largest size the pool serves; larger blocks come from the heap.
inline constexpr std::size_t kSmallObjectMaxSize = 256;

// A standard allocator over the pool, for containers whose elements come and go while a level
// runs (observer lists and their tables). Blocks larger than the pool's sizes come from the heap.
template <class T>
struct SmallObjectAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "pool blocks are 16-byte aligned");

    SmallObjectAllocator() noexcept = default;
    template <class U>
    SmallObjectAllocator(const SmallObjectAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(SmallObjectAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallObjectFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SmallObjectAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Gives a class hierarchy (through its base, whose destructor is virtual) the pool's storage.
#define TW_SMALL_OBJECT_STORAGE                                                                       \
    static void* operator new(std::size_t size) { return SmallObjectAllocate(size); }                \
    static void operator delete(void* p, std::size_t size) noexcept { SmallObjectFree(p, size); }

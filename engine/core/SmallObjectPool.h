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

// Gives a class hierarchy (through its base, whose destructor is virtual) the pool's storage.
#define TW_SMALL_OBJECT_STORAGE                                                                       \
    static void* operator new(std::size_t size) { return SmallObjectAllocate(size); }                \
    static void operator delete(void* p, std::size_t size) noexcept { SmallObjectFree(p, size); }

#include "engine/core/SmallObjectPool.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Block sizes, in steps of 16 bytes up to 256; larger objects come from the heap.
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 16;
constexpr std::size_t kBlocksPerChunk = 64;

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* g_free[kClasses] = {};
std::size_t g_freeCount[kClasses] = {};

std::size_t ClassOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / kStep;
}

static_assert(kClasses * kStep == kSmallObjectMaxSize);

// A chunk of blocks of the class onto its free list; chunks are kept for the program's life.
void AddChunk(std::size_t c)
{
    const std::size_t block = (c + 1) * kStep;
    char* chunk = static_cast<char*>(::operator new(block * kBlocksPerChunk));
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
        b->next = g_free[c];
        g_free[c] = b;
    }
    g_freeCount[c] += kBlocksPerChunk;
}

}  // namespace

void* SmallObjectAllocate(std::size_t size)
{
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses)
        return ::operator new(size);
    if (!g_free[c])
        AddChunk(c);
    FreeBlock* b = g_free[c];
    g_free[c] = b->next;
    --g_freeCount[c];
    return b;
}

void SmallObjectReserve() noexcept
{
    if (!kPooled)
        return;
    try {
        for (std::size_t c = 0; c < kClasses; ++c)
            while (g_freeCount[c] < kSmallObjectReserveBlocks)
                AddChunk(c);
    } catch (const std::bad_alloc&) {
        // Out of memory: the blocks are taken when they are asked for, as without a reserve.
    }
}

std::size_t SmallObjectFreeBlocks(std::size_t size) noexcept
{
    const std::size_t c = ClassOf(size);
    return kPooled && c < kClasses ? g_freeCount[c] : 0;
}

void SmallObjectFree(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[c];
    g_free[c] = b;
    ++g_freeCount[c];
}

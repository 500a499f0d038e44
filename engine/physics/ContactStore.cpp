/*
 * Keeps many lists of contacts, each entry holding a collider index, a state and a point, in words
 * carved from shared chunks. A short list lives in its head; a longer one gets an Ext with blocks
 * of entries and an index table, and colliders that arrive in rising order can wait at its end as
 * compact runs until something needs them as plain entries. Add and its bulk forms continue an
 * entry the list already has, refill a freed one or append. Points that meta can't express go to
 * one hash table shared by the lists. Released ids and words are used again, and Reset ends all
 * lists at once.
 */
#include "engine/physics/ContactStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks a free slot in m_points. Probing stops at it, so no real key may have this value.
constexpr uint64_t kEmptyKey = UINT64_MAX;
constexpr std::size_t kFirstPointSlots = 4096;
constexpr std::size_t kGivenReserve = 1024;
constexpr std::size_t kChunkTableReserve = 1024;
// Words the store sets aside per reserved entry: the entry (1.25), its index slot (up to 2) and its
// free-stack slot.
constexpr std::size_t kWordsPerEntry = 4;

// Gives the float's exact bit pattern. Comparing bits keeps -0.0 apart from 0.0 and lets a NaN
// equal itself, which == on floats would not.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Sorts a point into the kinds kept in the top bits of meta, so that the two common points take no
// room in m_points. A point with a -0.0 in it has a sign bit set, so it counts as kind 2 and comes
// back bit for bit.
uint8_t PointKind(const Vector3& p)
{
    const uint32_t x = Bits(p.x), y = Bits(p.y), z = Bits(p.z);
    if ((x | y | z) == 0)
        return 0;  // (0, 0, 0), positive zeros only
    const uint32_t none = Bits(kNoPointValue);
    if (x == none && y == none && z == none)
        return 1;
    return 2;
}

// The last freed record's number, else a new record's.
template <class T>
uint32_t TakeRecord(std::vector<T>& records, std::vector<uint32_t>& freed)
{
    // A reused record still holds its old values, so NewSpan and StartExt set the fields they rely
    // on. Adding a new record can move the vector, so no reference into it may be held across this
    // call.
    if (!freed.empty()) {
        const uint32_t id = freed.back();
        freed.pop_back();
        return id;
    }
    records.emplace_back();
    return static_cast<uint32_t>(records.size() - 1);
}

}  // namespace

ContactStore::ContactStore() = default;
ContactStore::~ContactStore() = default;

// ---------------------------------------------------------------------------------------------
// Room.

int ContactStore::SizeClass(uint32_t words)
{
    // Powers of two get an even class and five times a power of two an odd one: 64 gives 12, and
    // 20 = 5 * 4 gives 5. Zero is turned away first, as countr_zero would return 32 and the shift
    // below would be undefined.
    if (words == 0)
        return -1;
    const int e = std::countr_zero(words);
    const uint32_t m = words >> e;
    if (m == 1)
        return 2 * e;
    if (m == 5)
        return 2 * e + 1;
    return -1;
}

// Hands out words from the returned blocks of the same class, else from a block of its own for
// large sizes, else from the open chunk. The result is a chunk number and an offset packed
// together, not a pointer. The words are not initialised and may hold old data, so callers fill
// them.
uint32_t ContactStore::TakeWords(uint32_t words)
{
    const int c = SizeClass(words);
    if (c >= 0 && !m_givenWords[c].empty()) {
        const uint32_t base = m_givenWords[c].back();
        m_givenWords[c].pop_back();
        return base;
    }
    if (words > kChunkWords) {
        // A block of its own, over as many chunk numbers as it covers.
        const uint32_t chunks = (words + kChunkWords - 1) / kChunkWords;
        Allocation a;
        a.words = std::make_unique_for_overwrite<uint32_t[]>(static_cast<std::size_t>(chunks) * kChunkWords);
        a.chunks = chunks;
        const uint32_t first = static_cast<uint32_t>(m_chunks.size());
        // One entry per chunk covered, numbered in a row and pointing into one allocation, so a
        // base anywhere in the block resolves as usual. A request for two and a half chunks takes
        // three numbers. The open chunk is not touched.
        for (uint32_t i = 0; i < chunks; ++i)
            m_chunks.push_back(a.words.get() + static_cast<std::size_t>(i) * kChunkWords);
        m_allocations.push_back(std::move(a));
        return first << kChunkShift;
    }
    // A block never straddles two chunks. When the open chunk has too little room left, another
    // becomes the open one, a spare before a new allocation.
    if (m_open == kNone || m_openUsed + words > kChunkWords) {
        if (!m_spareChunks.empty()) {
            m_open = m_spareChunks.back();
            m_spareChunks.pop_back();
        } else {
            Allocation a;
            a.words = std::make_unique_for_overwrite<uint32_t[]>(kChunkWords);
            a.chunks = 1;
            m_open = static_cast<uint32_t>(m_chunks.size());
            m_chunks.push_back(a.words.get());
            m_allocations.push_back(std::move(a));
        }
        m_openUsed = 0;
    }
    const uint32_t base = (m_open << kChunkShift) | m_openUsed;
    m_openUsed += words;
    return base;
}

// Files the words under their class for TakeWords to hand out again. A size without a class is not
// kept and stays taken until Reset. The caller must drop its base first or at once, as the next
// taker writes over the words.
void ContactStore::GiveWords(uint32_t base, uint32_t words)
{
    const int c = SizeClass(words);
    if (c >= 0)
        m_givenWords[c].push_back(base);
}

// Makes room ahead so that later growth need not allocate. It may be called again: chunks already
// marked as reserve are counted, and only the shortfall is added.
void ContactStore::Reserve(std::size_t entries, std::size_t lists)
{
    m_heads.reserve(lists);
    m_freeHeads.reserve(lists);
    m_exts.reserve(lists);
    m_freeExts.reserve(lists);
    for (std::vector<uint32_t>& given : m_givenWords)
        given.reserve(kGivenReserve);
    // StorePoint never makes a table smaller than this, so a smaller one holds no points and
    // nothing is lost by assigning over it.
    if (m_points.size() < kFirstPointSlots) {
        m_points.assign(kFirstPointSlots, PointSlot{kEmptyKey, {}});
        m_pointCount = 0;
    }
    m_chunks.reserve(kChunkTableReserve);
    m_allocations.reserve(kChunkTableReserve);
    m_spareChunks.reserve(kChunkTableReserve);
    // Rounded up to whole chunks: 10000 entries ask for 40000 words, and a chunk begun counts as
    // one.
    const std::size_t wanted = (entries * kWordsPerEntry + kChunkWords - 1) / kChunkWords;
    std::size_t have = 0;
    // Only reserve chunks count. Those taken by TakeWords under load go at the next Reset, so they
    // can't stand in for the reserve.
    for (const Allocation& a : m_allocations)
        have += a.reserve ? 1 : 0;
    for (; have < wanted; ++have) {
        Allocation a;
        a.words = std::make_unique_for_overwrite<uint32_t[]>(kChunkWords);
        a.chunks = 1;
        a.reserve = true;
        m_spareChunks.push_back(static_cast<uint32_t>(m_chunks.size()));
        m_chunks.push_back(a.words.get());
        m_allocations.push_back(std::move(a));
    }
}

// Ends all lists at once. Span ids and word bases from before are void afterwards, which is why
// the free lists and given words are cleared too: the chunks they refer to get new numbers.
void ContactStore::Reset()
{
    m_heads.clear();
    m_freeHeads.clear();
    m_exts.clear();
    m_freeExts.clear();
    for (std::vector<uint32_t>& given : m_givenWords)
        given.clear();
    std::fill(m_points.begin(), m_points.end(), PointSlot{kEmptyKey, {}});
    m_pointCount = 0;
    // The reserve's chunks stay (numbered afresh); what bursts took beyond it goes.
    std::erase_if(m_allocations, [](const Allocation& a) { return !a.reserve; });
    m_chunks.clear();
    m_spareChunks.clear();
    // Each reserve allocation is exactly one chunk, so one pointer apiece rebuilds the table.
    for (const Allocation& a : m_allocations)
        m_chunks.push_back(a.words.get());
    // Pushed from the highest number down, because TakeWords takes from the back: chunk 0 is used
    // first, then 1, and so on.
    for (uint32_t i = static_cast<uint32_t>(m_chunks.size()); i-- > 0;)
        m_spareChunks.push_back(i);
    m_open = kNone;
    m_openUsed = 0;
}

// ---------------------------------------------------------------------------------------------
// Lists.

uint32_t ContactStore::NewSpan()
{
    // Only these fields are set. With a count of zero, nothing reads the entries a reused head may
    // still hold.
    const uint32_t id = TakeRecord(m_heads, m_freeHeads);
    Head& h = m_heads[id];
    h.count = 0;
    h.freeCount = 0;
    h.ext = kNone;
    h.live = 1;
    return id;
}

// Gives back the list's entry blocks, free-stack blocks and table, then the Ext itself. The head
// must still be intact, since BlockBase needs it to find the blocks.
void ContactStore::ReleaseExt(uint32_t span)
{
    const uint32_t ext = m_heads[span].ext;
    Ext& x = m_exts[ext];
    for (int k = 0; k < kMaxBlocks; ++k) {
        const uint32_t block = BlockBase(span, k);
        // An entry block of n entries takes n words for the indices and n bytes, or n / 4 words,
        // for the meta: 5n / 4 in all, so 20 words for 16 entries. The same sum must be used
        // wherever such a block is taken.
        if (block != kNone)
            GiveWords(block, BlockSize(k) / 4 * 5);
        if (x.freeBlocks[k] != kNone)
            GiveWords(x.freeBlocks[k], BlockSize(k));
    }
    if (x.table != kNone)
        GiveWords(x.table, x.tableSize);
    m_freeExts.push_back(ext);
}

void ContactStore::ReleaseSpan(uint32_t span)
{
    // An unknown id, or one already released, is ignored, so an id can't get onto the free list
    // twice.
    if (span >= m_heads.size() || !m_heads[span].live)
        return;
    // The stored points are found through the entries' meta, so they go before the head and blocks
    // do.
    DropPoints(span);
    Head& h = m_heads[span];
    if (h.ext != kNone)
        ReleaseExt(span);
    h = Head{};
    m_freeHeads.push_back(span);
}

// Clears the list but keeps its id, blocks and table for refilling. A list that has outgrown its
// head stays that way.
void ContactStore::Empty(uint32_t span)
{
    DropPoints(span);
    Head& h = m_heads[span];
    h.count = 0;
    h.freeCount = 0;
    if (h.ext != kNone) {
        Ext& x = m_exts[h.ext];
        int32_t* table = reinterpret_cast<int32_t*>(Words(x.table));
        std::fill(table, table + x.tableSize, -1);
        x.indexed = 0;
        h.MaxKey() = -1;
        x.indexedTo = 0;
        // An empty table is correct in either mode. Starting as direct is the cheap choice, and
        // Index rebuilds the table once an index doesn't fit it.
        x.direct = 1;
        x.tailRuns = 0;
    }
}

// Finds slot i of a long list's free stack, which is cut into blocks by the same scheme as the
// entries. A missing block is taken only if make is set; else the result is null.
int32_t* ContactStore::FreeSlot(uint32_t span, uint32_t i, bool make)
{
    Ext& x = m_exts[m_heads[span].ext];
    const int k = BlockOf(i);
    if (x.freeBlocks[k] == kNone) {
        if (!make)
            return nullptr;
        x.freeBlocks[k] = TakeWords(BlockSize(k));
    }
    return reinterpret_cast<int32_t*>(Words(x.freeBlocks[k])) + InBlock(i, k);
}

int32_t ContactStore::FreeSlotAt(uint32_t span, uint32_t i) const
{
    const Head& h = m_heads[span];
    if (h.ext == kNone)
        return h.FreeSmall()[i];
    // Free makes the block when it pushes, so for i below the free count there is one to read.
    return *const_cast<ContactStore*>(this)->FreeSlot(span, i, false);
}

ContactInfo ContactStore::EntryAt(uint32_t span, uint32_t position) const
{
    return ContactInfo{OtherAt(span, position), StateAt(span, position), PointAt(span, position)};
}

Vector3 ContactStore::PointAt(uint32_t span, uint32_t position) const
{
    switch (MetaAt(span, position) >> kPointShift) {
    case kPointZero:
        return Vector3{};
    case kPointNone:
        return kNoContactPoint;
    default: {
        // Only kind 2 has a record in m_points, keyed by list and position. Should there be none,
        // the zero point is returned.
        const Vector3* p = StoredPoint(PointKey(span, position));
        return p ? *p : Vector3{};
    }
    }
}

// Moves a list that has filled its head out to blocks and an index table. Append calls it before
// counting the new entry, so the table built here covers just the entries moved. It can move
// m_exts, so an Ext reference from before the call must not be used after it.
void ContactStore::StartExt(uint32_t span)
{
    const uint32_t xi = TakeRecord(m_exts, m_freeExts);
    Ext& x = m_exts[xi];
    std::fill(std::begin(x.entryBlocks), std::end(x.entryBlocks), kNone);
    std::fill(std::begin(x.freeBlocks), std::end(x.freeBlocks), kNone);
    x.table = kNone;
    x.tableSize = 0;
    x.indexed = 0;
    x.indexedTo = 0;
    x.tailStart = 0;
    x.tailRuns = 0;
    // The head's entries and free stack move to block 0; the head keeps the blocks' bases.
    Head& h = m_heads[span];
    // Copied to locals before the head's maximum and block bases are written, so the move doesn't
    // depend on the old contents surviving that.
    int32_t others[kHeadEntries];
    uint8_t meta[kHeadEntries];
    uint8_t freed[kHeadEntries];
    std::copy_n(h.Others(), kHeadEntries, others);
    std::copy_n(h.Meta(), kHeadEntries, meta);
    std::copy_n(h.FreeSmall(), kHeadEntries, freed);
    h.ext = xi;
    h.MaxKey() = -1;
    std::fill(h.Blocks(), h.Blocks() + kHeadBlocks, kNone);
    // Only the words are taken here. The indices come first in the block and the meta bytes right
    // after all of them, at word BlockSize(0).
    const uint32_t block = TakeWords(BlockSize(0) / 4 * 5);
    h.Blocks()[0] = block;
    std::copy_n(others, kHeadEntries, reinterpret_cast<int32_t*>(Words(block)));
    std::copy_n(meta, kHeadEntries, reinterpret_cast<uint8_t*>(Words(block) + BlockSize(0)));
    // The free stack is empty whenever the list grows, but kept if not.
    for (uint32_t i = 0; i < h.freeCount; ++i)
        *FreeSlot(span, i, true) = freed[i];
    // Last, because it reads the entries through the head, which must already lead to block 0. It
    // also sets the table mode and shift that were left open above.
    BuildTable(m_exts[xi], span, kFirstTable);
}

// Home slot of an index. A direct table uses the index itself; a hashed one multiplies and keeps
// the top bits, so a table of 64 has a shift of 26 and gives 0 to 63. The table size must be a
// power of two for this and for the masks used in probing.
uint32_t ContactStore::Slot(const Ext& x, int32_t other)
{
    const uint32_t key = static_cast<uint32_t>(other);
    return x.direct ? key : (key * 0x9E3779B1u) >> x.shift;
}

// Makes a fresh table from the list itself, so it needs no state from the old one. The size passed
// in is a minimum: hashing may double it further. Afterwards nothing plain is left to index.
void ContactStore::BuildTable(Ext& x, uint32_t span, uint32_t size)
{
    // Every plain entry that names a collider goes in (those appended since the last build too).
    const uint32_t n = PlainSize(span);
    uint32_t keys = 0;
    int32_t maxKey = -1;
    for (uint32_t p = 0; p < n; ++p) {
        const int32_t other = OtherAt(span, p);
        if (other >= 0) {
            ++keys;
            maxKey = std::max(maxKey, other);
        }
    }
    // Every index below the size: each has its own slot, the index itself. Else hashed, at most
    // half full.
    const bool direct = maxKey < 0 || static_cast<uint32_t>(maxKey) < size;
    if (!direct)
        while (2 * static_cast<uint64_t>(keys) > size)
            size *= 2;
    const uint32_t base = TakeWords(size);
    if (x.table != kNone)
        GiveWords(x.table, x.tableSize);
    x.table = base;
    x.tableSize = size;
    x.shift = static_cast<uint8_t>(32 - std::countr_zero(size));
    x.direct = direct ? 1 : 0;
    x.indexed = keys;
    x.indexedTo = n;
    // Runs are not in the table, but the maximum must cover them, or Find would stop too early.
    // They rise, so the end of the last one is the highest: first 200 and count 10 give 209.
    if (x.tailRuns > 0) {
        const TailRun& last = x.tail[x.tailRuns - 1];
        maxKey = std::max(maxKey, last.first + static_cast<int32_t>(last.count) - 1);
    }
    m_heads[span].MaxKey() = maxKey;
    int32_t* table = reinterpret_cast<int32_t*>(Words(base));
    std::fill(table, table + size, -1);
    const uint32_t mask = size - 1;
    for (uint32_t p = 0; p < n; ++p) {
        const int32_t other = OtherAt(span, p);
        if (other < 0)
            continue;
        // The mode and shift were set above, so this gives the home slot in the new table. Taken
        // slots are stepped over, wrapping at the end.
        uint32_t i = Slot(x, other);
        while (table[i] >= 0)
            i = (i + 1) & mask;
        table[i] = static_cast<int32_t>(p);
    }
}

// Indexes the plain entries appended since the table was last complete. Freed entries name no
// collider and are passed over.
void ContactStore::CatchUp(Ext& x, uint32_t span)
{
    const uint32_t n = PlainSize(span);
    for (uint32_t p = x.indexedTo; p < n; ++p) {
        // Moved on before Index runs: if Index rebuilds, BuildTable sets it to n, and the test
        // below sees that the remaining entries are already in. Indexing them again would give
        // them second slots.
        x.indexedTo = p + 1;
        const int32_t other = OtherAt(span, p);
        if (other >= 0)
            Index(x, span, other, static_cast<int32_t>(p));
        if (x.indexedTo == n)
            break;  // a rebuilt table took the rest
    }
    x.indexedTo = n;
}

void ContactStore::Index(Ext& x, uint32_t span, int32_t other, int32_t position)
{
    // The entry already names other, so a rebuilt table holds it. A direct table fills up to the
    // last slot; one that hashes is kept at most half full.
    const uint32_t after = x.indexed + 1;
    if (x.direct) {
        if (static_cast<uint32_t>(other) >= x.tableSize) {
            // An index past the end of a direct table forces a rebuild, which then chooses the
            // mode anew. With size 64 and 33 indices the size becomes 128: index 100 stays direct,
            // index 1000 makes it hash.
            BuildTable(x, span, 2 * after > x.tableSize ? 2 * x.tableSize : x.tableSize);
            return;
        }
    } else if (2 * after > x.tableSize) {
        BuildTable(x, span, 2 * x.tableSize);
        return;
    }
    int32_t* table = reinterpret_cast<int32_t*>(Words(x.table));
    const uint32_t mask = x.tableSize - 1;
    uint32_t i = Slot(x, other);
    while (table[i] >= 0)
        i = (i + 1) & mask;
    table[i] = position;
    x.indexed = after;
    int32_t& maxKey = m_heads[span].MaxKey();
    maxKey = std::max(maxKey, other);
}

// Takes one collider out of the table and does nothing if it isn't there. The entry must still
// name the collider, since the table holds positions only and probing compares the names read
// through them.
void ContactStore::Unindex(Ext& x, uint32_t span, int32_t other)
{
    int32_t* table = reinterpret_cast<int32_t*>(Words(x.table));
    if (x.direct) {
        if (static_cast<uint32_t>(other) < x.tableSize && table[other] >= 0) {
            table[other] = -1;
            --x.indexed;
        }
        return;
    }
    const uint32_t mask = x.tableSize - 1;
    uint32_t i = Slot(x, other);
    while (table[i] >= 0 && OtherAt(span, static_cast<uint32_t>(table[i])) != other)
        i = (i + 1) & mask;
    if (table[i] < 0)
        return;
    --x.indexed;
    // Linear probing: later entries of the run move back over the hole when their home allows.
    for (uint32_t j = (i + 1) & mask; table[j] >= 0; j = (j + 1) & mask) {
        const uint32_t home = Slot(x, OtherAt(span, static_cast<uint32_t>(table[j])));
        // True if the entry at j has its home after the hole, so it must stay. With the hole at 3
        // and j at 5, a home of 4 stays and a home of 2 moves to 3. The second form handles a run
        // that wraps past the end. Leaving the hole instead would cut off the entries behind it,
        // as searches stop at an empty slot.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            table[i] = table[j];
            i = j;
        }
    }
    table[i] = -1;
}

// Gives the position of the entry naming a collider, or -1. Short lists are scanned; long ones try
// the maximum, then the runs, then the table, from cheapest to dearest.
int32_t ContactStore::Find(uint32_t span, int32_t other) const
{
    const Head& h = m_heads[span];
    if (h.ext == kNone) {
        const int32_t* others = h.Others();
        for (uint32_t p = 0; p < h.count; ++p)
            if (others[p] == other)
                return static_cast<int32_t>(p);
        return -1;
    }
    const uint32_t plain = PlainSize(span);
    if (other < 0) {
        // Not indexed: the first entry naming it (runs name none below 0).
        for (uint32_t p = 0; p < plain; ++p)
            if (OtherAt(span, p) == other)
                return static_cast<int32_t>(p);
        return -1;
    }
    // The maximum is an upper bound: Free doesn't lower it. So this can rule an index out but
    // never shows that it is present.
    if (other > h.MaxKey())
        return -1;  // above every index the list holds
    const Ext& x = m_exts[h.ext];
    const uint32_t r = RunNaming(x, other);
    // A run's positions rise with its indices: with first 200 and start 50, collider 207 is at 57.
    if (r < x.tailRuns)
        return static_cast<int32_t>(x.tail[r].start + static_cast<uint32_t>(other - x.tail[r].first));
    if (x.indexedTo < plain) {
        // Bringing the table up to date changes no entry: a search on a const store may do it.
        const_cast<ContactStore*>(this)->CatchUp(const_cast<Ext&>(x), span);
    }
    // Read after CatchUp, which may have put the table elsewhere and changed its mode.
    const int32_t* table = reinterpret_cast<const int32_t*>(Words(x.table));
    if (x.direct)
        return static_cast<uint32_t>(other) < x.tableSize ? table[other] : -1;
    const uint32_t mask = x.tableSize - 1;
    // A hashed table is at most half full, so there is an empty slot to end the loop.
    for (uint32_t i = Slot(x, other);; i = (i + 1) & mask) {
        const int32_t e = table[i];
        if (e < 0)
            return -1;
        if (OtherAt(span, static_cast<uint32_t>(e)) == other)
            return e;
    }
}

// Puts a new entry at the end without looking for an existing one or a freed slot; Add does both
// first. Returns its position.
int32_t ContactStore::Append(uint32_t span, int32_t other, const Vector3* point)
{
    if (m_heads[span].ext != kNone && m_exts[m_heads[span].ext].tailRuns > 0) {
        const uint8_t kind = point ? PointKind(*point) : kPointZero;
        // The entry may join the runs only if they keep rising and its point fits in meta.
        // Otherwise the runs are written out, since plain entries can't follow them.
        if (kind != kPointStored && other > m_heads[span].MaxKey() && m_heads[span].freeCount == 0) {
            const uint32_t at = m_heads[span].count;
            AppendRising(span, other, 1, static_cast<uint8_t>(kContactNew | (kind << kPointShift)));
            return static_cast<int32_t>(at);
        }
        ExpandTail(span);
    }
    const uint32_t p = m_heads[span].count;
    if (p >= kHeadEntries) {
        if (m_heads[span].ext == kNone)
            StartExt(span);
        const int k = BlockOf(p);
        if (BlockBase(span, k) == kNone) {
            const uint32_t block = TakeWords(BlockSize(k) / 4 * 5);
            BlockBase(span, k) = block;
        }
    }
    Head& h = m_heads[span];
    // The count and the entry are both set before CatchUp below, which reads them.
    h.count = p + 1;
    *OtherSlot(span, p) = other;
    // A new entry's point: (0, 0, 0), or the one given.
    uint8_t kind = kPointZero;
    if (point) {
        kind = PointKind(*point);
        if (kind == kPointStored)
            StorePoint(PointKey(span, p), *point);
    }
    *MetaSlot(span, p) = static_cast<uint8_t>(kContactNew | (kind << kPointShift));
    if (other >= 0 && h.ext != kNone) {
        if (other > h.MaxKey())
            h.MaxKey() = other;  // rising: indexed when a search needs it
        else
            CatchUp(m_exts[h.ext], span);
    }
    return static_cast<int32_t>(p);
}

// Changes the point and leaves the state bits alone. A record in m_points is dropped once meta no
// longer says stored, so the two agree.
void ContactStore::ApplyPoint(uint8_t& meta, uint32_t span, uint32_t position, const Vector3& point)
{
    const uint8_t was = meta >> kPointShift;
    const uint8_t kind = PointKind(point);
    if (kind == kPointStored)
        StorePoint(PointKey(span, position), point);
    else if (was == kPointStored)
        ErasePoint(PointKey(span, position));
    meta = static_cast<uint8_t>((meta & kStateMask) | (kind << kPointShift));
}

// Records a contact with other and returns its position, or -1 if other is the list's own index. A
// known collider becomes continuing, an unknown one new. Without a point, a continued entry or a
// refilled slot keeps the point it had, while an appended entry gets (0, 0, 0).
int32_t ContactStore::Add(uint32_t span, int32_t self, int32_t other, const Vector3* point)
{
    if (other == self)
        return -1;
    ++m_additions;
    Head& head = m_heads[span];
    if (head.ext != kNone && other > head.MaxKey() && head.freeCount == 0 && m_exts[head.ext].tailRuns == 0) {
        // Above every index the list holds, as a burst's contacts come: appended, and when its
        // block is already there, written straight into it.
        const uint32_t p = head.count;
        const int k = BlockOf(p);
        // The head holds bases for its first kHeadBlocks blocks only. For later blocks, or one not
        // yet taken, Find returns at once on the maximum and Append does the work.
        if (k < kHeadBlocks && head.Blocks()[k] != kNone) {
            uint32_t* words = Words(head.Blocks()[k]);
            const uint32_t at = InBlock(p, k);
            reinterpret_cast<int32_t*>(words)[at] = other;
            uint8_t kind = kPointZero;
            if (point) {
                kind = PointKind(*point);
                if (kind == kPointStored)
                    StorePoint(PointKey(span, p), *point);
            }
            reinterpret_cast<uint8_t*>(words + BlockSize(k))[at] =
                static_cast<uint8_t>(kContactNew | (kind << kPointShift));
            head.count = p + 1;
            head.MaxKey() = other;
            return static_cast<int32_t>(p);
        }
    }
    int32_t position = Find(span, other);
    uint8_t* meta;
    if (position >= 0) {
        // Entries in a run share one meta, so the runs become plain entries before a single one is
        // changed.
        ExpandTailAt(span, static_cast<uint32_t>(position));
        meta = MetaSlot(span, static_cast<uint32_t>(position));
        *meta = static_cast<uint8_t>((*meta & ~kStateMask) | kContactContinuing);
    } else {
        Head& h = m_heads[span];
        if (h.freeCount > 0) {
            const uint32_t i = --h.freeCount;
            position = h.ext == kNone ? h.FreeSmall()[i] : *FreeSlot(span, i, false);
            const uint32_t p = static_cast<uint32_t>(position);
            Ext* x = h.ext != kNone && other >= 0 ? &m_exts[h.ext] : nullptr;
            if (x)
                CatchUp(*x, span);  // before the entry names other, so that only Index puts it in
            *OtherSlot(span, p) = other;
            meta = MetaSlot(span, p);
            *meta = static_cast<uint8_t>((*meta & ~kStateMask) | kContactNew);  // the point stays
            if (x)
                Index(*x, span, other, position);
        } else {
            return Append(span, other, point);
        }
    }
    if (point)
        ApplyPoint(*meta, span, static_cast<uint32_t>(position), *point);
    return position;
}

// Adds a batch that shares one point. Rising stretches are written in bulk; whatever doesn't
// qualify goes one step at a time through AddOneOrContinue, after which the conditions are tested
// again.
void ContactStore::AddRun(uint32_t span, int32_t self, const int32_t* others, uint32_t n, const Vector3* point)
{
    const uint8_t kind = point ? PointKind(*point) : kPointZero;
    const uint8_t newMeta = static_cast<uint8_t>(kContactNew | (kind << kPointShift));
    ++m_additions;
    uint32_t i = 0;
    while (i < n) {
        Head& h = m_heads[span];
        const int32_t other = others[i];
        // The others from here on naming other, other + 1, ... (the list's own index, which no
        // run names, ends them).
        uint32_t stretch = 1;
        while (i + stretch < n && others[i + stretch] == other + static_cast<int32_t>(stretch) &&
               others[i + stretch] != self)
            ++stretch;
        if (kind == kPointStored || h.ext == kNone || h.freeCount != 0 || other <= h.MaxKey() || other == self) {
            i += AddOneOrContinue(span, self, other, stretch, point);
            continue;
        }
        // Consecutive colliders are kept as a run once they are enough, or once the list ends in
        // runs.
        if (stretch >= kMinTailRun || m_exts[h.ext].tailRuns > 0) {
            AppendRising(span, other, stretch, newMeta);
            i += stretch;
            continue;
        }
        // Appended as Add's first case does, up to the end of the block.
        const uint32_t p = h.count;
        uint32_t at = 0, size = 0;
        uint32_t* words = TakeBlockOf(span, p, at, size);
        const uint32_t room = std::min(size - at, n - i);
        int32_t* slots = reinterpret_cast<int32_t*>(words) + at;
        uint8_t* meta = reinterpret_cast<uint8_t*>(words + size) + at;
        int32_t maxKey = h.MaxKey();
        uint32_t m = 0;
        // The first index has passed the tests above, so at least one is written and the outer
        // loop moves on. The maximum is kept in a local and stored once at the end.
        for (; m < room; ++m) {
            const int32_t o = others[i + m];
            if (o <= maxKey || o == self)
                break;
            slots[m] = o;
            meta[m] = newMeta;
            maxKey = o;
        }
        h.count = p + m;
        h.MaxKey() = maxKey;
        i += m;
    }
}

// As AddRun, for the n consecutive indices from first. The list's own index may lie among them and
// is skipped.
void ContactStore::AddRange(uint32_t span, int32_t self, int32_t first, uint32_t n, const Vector3* point)
{
    if (n == 0)
        return;
    const uint8_t kind = point ? PointKind(*point) : kPointZero;
    const uint8_t newMeta = static_cast<uint8_t>(kContactNew | (kind << kPointShift));
    ++m_additions;
    int32_t other = first;
    uint32_t left = n;
    while (left > 0) {
        const Head& h = m_heads[span];
        if (kind == kPointStored || h.ext == kNone || h.freeCount != 0 || other <= h.MaxKey() || other == self) {
            const uint32_t taken = AddOneOrContinue(span, self, other, left, point);
            other += static_cast<int32_t>(taken);
            left -= taken;
            continue;
        }
        // Up to the list's own index, which the run leaves out.
        uint32_t take = left;
        // With other 10, left 8 and self 13, this takes 10 to 12. The next turn passes over 13,
        // and 14 to 17 then form a run of their own.
        if (self > other && static_cast<uint32_t>(self - other) < take)
            take = static_cast<uint32_t>(self - other);
        AppendRising(span, other, take, newMeta);
        other += static_cast<int32_t>(take);
        left -= take;
    }
}

// Returns how many indices were dealt with, at least one, so the callers' loops end. The range may
// reach the list's own index further on, but runs are cut short of it, so ContinueInTail stops
// before it.
uint32_t ContactStore::AddOneOrContinue(uint32_t span, int32_t self, int32_t first, uint32_t n, const Vector3* point)
{
    if (const uint32_t held = first != self ? ContinueInTail(span, first, n, point) : 0)
        return held;
    Add(span, self, first, point);
    return 1;
}

// Makes sure the block for position p exists and returns its words, with p's place in it and its
// size. The meta bytes start size words in.
uint32_t* ContactStore::TakeBlockOf(uint32_t span, uint32_t p, uint32_t& at, uint32_t& size)
{
    const int k = BlockOf(p);
    if (BlockBase(span, k) == kNone) {
        const uint32_t block = TakeWords(BlockSize(k) / 4 * 5);
        BlockBase(span, k) = block;
    }
    at = InBlock(p, k);
    size = BlockSize(k);
    return Words(BlockBase(span, k));
}

// Writes consecutive indices with one meta as plain entries, block by block. It changes neither
// the count, the maximum nor the table; that is up to the caller.
void ContactStore::WritePlain(uint32_t span, uint32_t p, int32_t first, uint32_t count, uint8_t meta)
{
    while (count > 0) {
        uint32_t at = 0, size = 0;
        uint32_t* words = TakeBlockOf(span, p, at, size);
        const uint32_t m = std::min(size - at, count);
        int32_t* slots = reinterpret_cast<int32_t*>(words) + at;
        for (uint32_t i = 0; i < m; ++i)
            slots[i] = first + static_cast<int32_t>(i);
        std::memset(reinterpret_cast<uint8_t*>(words + size) + at, meta, m);
        p += m;
        first += static_cast<int32_t>(m);
        count -= m;
    }
}

// Turns the runs into plain entries at the positions they already stood for, so positions given
// out earlier stay valid. Count and maximum included them all along and don't change.
void ContactStore::ExpandTail(uint32_t span)
{
    Ext& x = m_exts[m_heads[span].ext];
    // The entries stay unindexed, as appended rising entries are until a search needs them.
    for (uint32_t r = 0; r < x.tailRuns; ++r)
        WritePlain(span, x.tail[r].start, x.tail[r].first, x.tail[r].count, x.tail[r].meta);
    x.tailRuns = 0;
}

// Adds consecutive indices at the end as a run where possible. The caller has checked that the
// list has an Ext and no freed slots, that first is above the maximum, and that the point isn't a
// stored one.
void ContactStore::AppendRising(uint32_t span, int32_t first, uint32_t count, uint8_t meta)
{
    Head& h = m_heads[span];
    Ext& x = m_exts[h.ext];
    h.MaxKey() = first + static_cast<int32_t>(count) - 1;
    if (x.tailRuns > 0) {
        TailRun& last = x.tail[x.tailRuns - 1];
        // Runs join only if they meet and share a meta: 200 to 209 followed by 210 makes one run
        // of 11.
        if (last.meta == meta && last.first + static_cast<int32_t>(last.count) == first) {
            last.count += count;
            h.count += count;
            return;
        }
        if (x.tailRuns == kTailRuns)
            ExpandTail(span);
    }
    // A short piece doesn't start the runs, but is kept as one once there are some. The count is
    // raised last, because both branches use it as the start position.
    if (x.tailRuns == 0 && count < kMinTailRun) {
        WritePlain(span, h.count, first, count, meta);
    } else {
        if (x.tailRuns == 0)
            x.tailStart = h.count;
        x.tail[x.tailRuns++] = TailRun{first, h.count, count, meta};
    }
    h.count += count;
}

// Marks up to n colliders from first as continuing inside one run, without writing it out. Returns
// how many, or 0 if Add must do it: no run names first, the point needs storing, or there is no
// room to split.
uint32_t ContactStore::ContinueInTail(uint32_t span, int32_t first, uint32_t n, const Vector3* point)
{
    const Head& h = m_heads[span];
    if (h.ext == kNone || n == 0)
        return 0;
    Ext& x = m_exts[h.ext];
    const uint32_t r = RunNaming(x, first);
    if (r == x.tailRuns)
        return 0;
    const uint8_t kind = point ? PointKind(*point) : static_cast<uint8_t>(x.tail[r].meta >> kPointShift);
    if (kind == kPointStored)
        return 0;
    const uint8_t meta = static_cast<uint8_t>(kContactContinuing | (kind << kPointShift));
    TailRun& run = x.tail[r];
    const uint32_t at = static_cast<uint32_t>(first - run.first);
    const uint32_t count = std::min(n, run.count - at);
    m_additions += count;
    if (run.meta == meta)
        return count;
    // A range that comes back in pieces stays at two runs this way. Of 100 to 199, 100 to 149 is
    // split off first; when 150 to 169 follows, the first run grows to 169 and the second starts
    // at 170.
    if (at == 0 && r > 0 && x.tail[r - 1].meta == meta &&
        x.tail[r - 1].first + static_cast<int32_t>(x.tail[r - 1].count) == first) {
        // The run before, already changed so, takes them over.
        x.tail[r - 1].count += count;
        run.first += static_cast<int32_t>(count);
        run.start += count;
        run.count -= count;
        if (run.count == 0) {
            std::copy(x.tail + r + 1, x.tail + x.tailRuns, x.tail + r);
            --x.tailRuns;
        }
        return count;
    }
    // Split into the part before, the part changed and the part after.
    const TailRun whole = run;
    const bool before = at > 0, after = at + count < whole.count;
    const uint32_t pieces = 1u + (before ? 1u : 0u) + (after ? 1u : 0u);
    if (x.tailRuns + pieces - 1 > kTailRuns)
        return 0;
    // Shifts the later runs up to make room, from the back so that none is overwritten before it
    // has moved.
    std::copy_backward(x.tail + r + 1, x.tail + x.tailRuns, x.tail + x.tailRuns + pieces - 1);
    x.tailRuns += pieces - 1;
    uint32_t k = r;
    if (before)
        x.tail[k++] = TailRun{whole.first, whole.start, at, whole.meta};
    x.tail[k++] = TailRun{first, whole.start + at, count, meta};
    if (after)
        x.tail[k] = TailRun{first + static_cast<int32_t>(count), whole.start + at + count, whole.count - at - count,
                            whole.meta};
    return count;
}

// Empties an entry but leaves its position in place, so the other entries keep theirs. The
// position goes on a stack, and Add refills the last one freed first. The count doesn't drop.
void ContactStore::Free(uint32_t span, uint32_t position)
{
    ExpandTailAt(span, position);
    Head& h = m_heads[span];
    // Stays valid even if FreeSlot takes words below, since blocks don't move once allocated.
    int32_t* other = OtherSlot(span, position);
    if (h.ext == kNone) {
        h.FreeSmall()[h.freeCount++] = static_cast<uint8_t>(position);
    } else {
        if (*other >= 0) {
            Ext& x = m_exts[h.ext];
            CatchUp(x, span);
            // Must come before the slot is set to -1, because Unindex recognises the entry by the
            // name it still holds.
            Unindex(x, span, *other);
        }
        *FreeSlot(span, h.freeCount, true) = static_cast<int32_t>(position);
        ++h.freeCount;
    }
    *other = -1;
}

// Sets the state of all entries to ended, so that those added again afterwards stand out as
// continuing. The point bits are kept, and a run needs just one write however long it is.
void ContactStore::MarkEnded(uint32_t span)
{
    const Head& h = m_heads[span];
    if (h.ext != kNone) {
        Ext& x = m_exts[h.ext];
        for (uint32_t r = 0; r < x.tailRuns; ++r)
            x.tail[r].meta = static_cast<uint8_t>((x.tail[r].meta & ~kStateMask) | kContactEnded);
    }
    const uint32_t n = PlainSize(span);
    if (n == 0)
        return;
    uint8_t* meta = MetaSlot(span, 0);
    for (uint32_t p = 0; p < std::min(n, kHeadEntries); ++p)
        meta[p] = static_cast<uint8_t>((meta[p] & ~kStateMask) | kContactEnded);
    for (int k = 1; BlockStart(k) < n; ++k) {
        const uint32_t start = BlockStart(k);
        const uint32_t count = std::min(BlockSize(k), n - start);
        uint8_t* m = MetaSlot(span, start);
        for (uint32_t p = 0; p < count; ++p)
            m[p] = static_cast<uint8_t>((m[p] & ~kStateMask) | kContactEnded);
    }
}

// Gives pointers to the entries from position on and how many lie side by side, up to the end of
// the block or of the plain entries. The position must be below PlainSize: entries in runs have no
// slots to point at.
uint32_t ContactStore::RunFrom(uint32_t span, uint32_t position, const int32_t*& others, const uint8_t*& meta) const
{
    const Head& h = m_heads[span];
    others = OtherSlot(span, position);
    meta = MetaSlot(span, position);
    if (h.ext == kNone)
        return h.count - position;
    const int k = BlockOf(position);
    const uint32_t blockEnd = k == 0 ? BlockSize(0) : BlockStart(k) + BlockSize(k);
    return std::min(blockEnd, PlainSize(span)) - position;
}

void ContactStore::SetPoint(uint32_t span, uint32_t position, const Vector3& point)
{
    ExpandTailAt(span, position);
    ApplyPoint(*MetaSlot(span, position), span, position, point);
}

// Sets the point of the entry naming a collider, if there is one. Negative values aren't unique in
// a list, so all entries holding the value are set.
void ContactStore::SetPointOf(uint32_t span, int32_t other, const Vector3& point)
{
    if (other >= 0) {
        const int32_t e = Find(span, other);
        if (e >= 0)
            SetPoint(span, static_cast<uint32_t>(e), point);
        return;
    }
    for (uint32_t p = 0; p < Size(span); ++p)
        if (OtherAt(span, p) == other)
            SetPoint(span, p, point);
}

// Removes the list's stored points from the shared table. Meta still says stored afterwards, so
// callers go on to clear the entries. Runs never have stored points, so the plain entries are
// enough.
void ContactStore::DropPoints(uint32_t span)
{
    if (m_pointCount == 0)
        return;
    const uint32_t n = PlainSize(span);
    for (uint32_t p = 0; p < n; ++p)
        if ((*MetaSlot(span, p) >> kPointShift) == kPointStored)
            ErasePoint(PointKey(span, p));
}

// ---------------------------------------------------------------------------------------------
// Stored points: open addressing over (list, position).

std::size_t ContactStore::PointHome(uint64_t key) const
{
    // The mask needs a power-of-two table, which holds as it starts at 4096 slots and only
    // doubles.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_points.size() - 1);
}

// Returns the point stored under key, or null. The pointer is good only until the next store or
// erase, either of which can move the records.
const Vector3* ContactStore::StoredPoint(uint64_t key) const
{
    if (m_points.empty())
        return nullptr;
    const std::size_t mask = m_points.size() - 1;
    for (std::size_t i = PointHome(key);; i = (i + 1) & mask) {
        if (m_points[i].key == key)
            return &m_points[i].point;
        if (m_points[i].key == kEmptyKey)
            return nullptr;
    }
}

void ContactStore::StorePoint(uint64_t key, const Vector3& p)
{
    // Keeps the table at most half full, so probing meets an empty slot. With 4096 slots the
    // 2048th point still fits and the 2049th doubles the table. The copying below can't trigger
    // growth again, as the old points fill at most a quarter of the new table.
    if (2 * (m_pointCount + 1) > m_points.size()) {
        std::vector<PointSlot> old(std::max<std::size_t>(2 * m_points.size(), kFirstPointSlots),
                                   PointSlot{kEmptyKey, {}});
        old.swap(m_points);
        m_pointCount = 0;
        for (const PointSlot& s : old)
            if (s.key != kEmptyKey)
                StorePoint(s.key, s.point);
    }
    const std::size_t mask = m_points.size() - 1;
    std::size_t i = PointHome(key);
    while (m_points[i].key != kEmptyKey && m_points[i].key != key)
        i = (i + 1) & mask;
    if (m_points[i].key == kEmptyKey)
        ++m_pointCount;
    m_points[i] = PointSlot{key, p};
}

void ContactStore::ErasePoint(uint64_t key)
{
    if (m_points.empty())
        return;
    const std::size_t mask = m_points.size() - 1;
    std::size_t i = PointHome(key);
    while (m_points[i].key != kEmptyKey && m_points[i].key != key)
        i = (i + 1) & mask;
    if (m_points[i].key == kEmptyKey)
        return;
    --m_pointCount;
    // Closes the hole as Unindex does. With the hole at 10, a record at 12 whose home is 11 stays,
    // while one whose home is 9 moves to 10 and leaves a new hole at 12. The last hole is then
    // marked empty.
    for (std::size_t j = (i + 1) & mask; m_points[j].key != kEmptyKey; j = (j + 1) & mask) {
        const std::size_t home = PointHome(m_points[j].key);
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            m_points[i] = m_points[j];
            i = j;
        }
    }
    m_points[i].key = kEmptyKey;
}

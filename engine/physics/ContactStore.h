#pragma once
// Every collider's contact list, in one store that the collision system reserves at the level
// start.
//
// A list keeps its entries in order (an entry: the other collider's index and a state byte that
// also tells where its point is), the positions of its freed entries as a stack, and, once it
// outgrows the eight entries that live in its head, an index from the other collider's index to
// the entry naming it. The head is one cache line: a list of up to eight entries is found, added
// to and freed there alone. Past that, the entries move to blocks of twice the room before (8, 8,
// 16, 32, ... entries) whose first bases the head keeps; a block never moves, so growing copies
// nothing. The index is a
// table: while every index it holds is below its size, an index's slot is the index itself (a list
// naming every collider finds each in its own slot, with no probing); otherwise the indices are
// hashed and probed, and the table kept at most half full. Entries appended in rising order of the
// index they name, each above every index the list holds (as a burst of new contacts comes), are
// put into the table only when a search needs them: until then a larger index is known absent
// without reading it.
//
// Points: most entries hold no point or (0, 0, 0), which the state byte says; the few others are
// kept aside by list and position.
//
// Runs: a grown list may end in a few runs, each naming consecutive colliders (first, first + 1,
// ...) with one state byte and no point kept aside, held as the run alone instead of its entries.
// Such runs come from appending rising indices (a burst of colliders meeting at once gives each
// list one or two); reading an entry, searching, marking every entry Ended and appending more
// rising runs keep them as they are, and a run of additions that a run already names (the next
// pass confirming them) splits it into the part made Continuing and the rest, while the list
// keeps few enough runs. Anything else that changes an entry in a run (an addition naming
// it through Add, freeing it, giving it a point) first writes the runs out as plain entries.
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Maths.h"

enum ContactState : int32_t {
    kContactNew = 0,         // began in this frame's pass
    kContactEnded = 1,       // not confirmed by this frame's pass
    kContactContinuing = 2,
};

inline constexpr float kNoPointValue = FLT_MAX;
inline constexpr Vector3 kNoContactPoint{kNoPointValue, kNoPointValue, kNoPointValue};
inline bool IsNoContactPoint(const Vector3& p)
{
    return p.x == kNoPointValue && p.y == kNoPointValue && p.z == kNoPointValue;
}

// One entry of a collider's contact list; other -1 marks a free entry.
struct ContactInfo {
    int32_t other = -1;
    ContactState state = kContactNew;
    Vector3 point{};
};

class ContactStore;

// A read-only, random-access view of one list's entries or of its freed positions. Valid until the
// next change to any list (a list's values are read through the store when they are asked for).
template <class Value, Value (ContactStore::*Get)(uint32_t, uint32_t) const,
          uint32_t (ContactStore::*Count)(uint32_t) const>
class ContactListView {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Value;
        iterator() = default;
        iterator(const ContactStore* store, uint32_t span, uint32_t i) : m_store(store), m_span(span), m_i(i) {}
        Value operator*() const { return (m_store->*Get)(m_span, m_i); }
        Value operator[](difference_type n) const { return (m_store->*Get)(m_span, m_i + static_cast<uint32_t>(n)); }
        iterator& operator++() { ++m_i; return *this; }
        iterator operator++(int) { iterator t = *this; ++m_i; return t; }
        iterator& operator--() { --m_i; return *this; }
        iterator operator--(int) { iterator t = *this; --m_i; return t; }
        iterator& operator+=(difference_type n) { m_i += static_cast<uint32_t>(n); return *this; }
        iterator& operator-=(difference_type n) { m_i -= static_cast<uint32_t>(n); return *this; }
        friend iterator operator+(iterator a, difference_type n) { return a += n; }
        friend iterator operator+(difference_type n, iterator a) { return a += n; }
        friend iterator operator-(iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b)
        {
            return static_cast<difference_type>(a.m_i) - static_cast<difference_type>(b.m_i);
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.m_i <=> b.m_i; }

    private:
        const ContactStore* m_store = nullptr;
        uint32_t m_span = 0;
        uint32_t m_i = 0;
    };

    ContactListView() = default;
    ContactListView(const ContactStore* store, uint32_t span) : m_store(store), m_span(span)
    {
        m_size = store ? (store->*Count)(span) : 0;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Value operator[](std::size_t i) const { return (m_store->*Get)(m_span, static_cast<uint32_t>(i)); }
    Value front() const { return (*this)[0]; }
    Value back() const { return (*this)[m_size - 1]; }
    iterator begin() const { return iterator(m_store, m_span, 0); }
    iterator end() const { return iterator(m_store, m_span, m_size); }

private:
    const ContactStore* m_store = nullptr;
    uint32_t m_span = 0;
    uint32_t m_size = 0;
};

class ContactStore {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Entries that live in a list's head.
    static constexpr uint32_t kHeadEntries = 8;

    ContactStore();
    ~ContactStore();
    ContactStore(const ContactStore&) = delete;
    ContactStore& operator=(const ContactStore&) = delete;

    // Room for this many entries and lists without allocating.
    void Reserve(std::size_t entries, std::size_t lists);
    // Drops every list; the reserved room stays.
    void Reset();

    // A new empty list.
    uint32_t NewSpan();
    void ReleaseSpan(uint32_t span);
    // Empties the list; its room stays.
    void Empty(uint32_t span);

    uint32_t Size(uint32_t span) const { return m_heads[span].count; }
    uint32_t FreeCount(uint32_t span) const { return m_heads[span].freeCount; }
    ContactInfo EntryAt(uint32_t span, uint32_t position) const;
    int32_t OtherAt(uint32_t span, uint32_t position) const
    {
        if (const TailRun* r = TailRunOf(span, position))
            return r->first + static_cast<int32_t>(position - r->start);
        return *OtherSlot(span, position);
    }
    ContactState StateAt(uint32_t span, uint32_t position) const
    {
        return static_cast<ContactState>(MetaAt(span, position) & kStateMask);
    }
    Vector3 PointAt(uint32_t span, uint32_t position) const;
    // The freed positions, the last one freed last.
    int32_t FreeSlotAt(uint32_t span, uint32_t i) const;

    using Entries = ContactListView<ContactInfo, &ContactStore::EntryAt, &ContactStore::Size>;
    using FreeSlots = ContactListView<int32_t, &ContactStore::FreeSlotAt, &ContactStore::FreeCount>;
    Entries EntriesOf(uint32_t span) const { return Entries(this, span); }
    FreeSlots FreeSlotsOf(uint32_t span) const { return FreeSlots(this, span); }

    // The position of the entry naming other, or -1: indexed for other 0 or more, else the first
    // such entry (a freed entry names -1).
    int32_t Find(uint32_t span, int32_t other) const;
    bool Names(uint32_t span, int32_t other) const { return Find(span, other) >= 0; }
    // The list of collider self meets other: the entry naming it becomes Continuing, or a New one
    // is made (in the last freed entry, keeping its point, else appended with the point (0, 0, 0)).
    // With point given, the entry's point becomes it. The entry's position; -1 (and nothing done)
    // when other is self.
    int32_t Add(uint32_t span, int32_t self, int32_t other, const Vector3* point = nullptr);
    // Add(span, self, others[i], point) for each of the n others in turn; a run naming rising
    // indices above every index the list holds is written block by block.
    void AddRun(uint32_t span, int32_t self, const int32_t* others, uint32_t n, const Vector3* point);
    // The same for the others first, first + 1, ..., first + n - 1.
    void AddRange(uint32_t span, int32_t self, int32_t first, uint32_t n, const Vector3* point);
    void SetPoint(uint32_t span, uint32_t position, const Vector3& point);
    // Every entry's point that names other (the first one only for other 0 or more).
    void SetPointOf(uint32_t span, int32_t other, const Vector3& point);
    // Frees the entry: out of the index, onto the free stack, naming -1 (its state and point stay).
    void Free(uint32_t span, uint32_t position);
    // Every entry Ended.
    void MarkEnded(uint32_t span);
    // Moves on whenever an entry is added or made New or Continuing.
    uint64_t Additions() const { return m_additions; }

    // The entries before this position are plain; from it on, the list's runs.
    uint32_t PlainSize(uint32_t span) const
    {
        const Head& h = m_heads[span];
        if (h.ext == kNone || m_exts[h.ext].tailRuns == 0)
            return h.count;
        return m_exts[h.ext].tailStart;
    }
    // The entries from position on that lie side by side in memory: their others and state bytes
    // (read with StateOf), and how many there are (at least one while position < PlainSize). Valid
    // until the list grows; freeing entries leaves them in place.
    uint32_t RunFrom(uint32_t span, uint32_t position, const int32_t*& others, const uint8_t*& meta) const;
    // For a position at or past PlainSize: the other its entry names, its state byte and how many
    // entries from it on continue the run (naming other + 1, ... with the same state byte).
    uint32_t RangeFrom(uint32_t span, uint32_t position, int32_t& other, uint8_t& meta) const
    {
        const TailRun* r = TailRunOf(span, position);
        const uint32_t in = position - r->start;
        other = r->first + static_cast<int32_t>(in);
        meta = r->meta;
        return r->count - in;
    }
    static ContactState StateOf(uint8_t meta) { return static_cast<ContactState>(meta & kStateMask); }

private:
    static constexpr uint8_t kStateMask = 3;
    static constexpr uint8_t kPointShift = 2;
    static constexpr uint8_t kPointZero = 0;    // (0, 0, 0)
    static constexpr uint8_t kPointNone = 1;    // kNoContactPoint
    static constexpr uint8_t kPointStored = 2;  // kept aside
    // Blocks of a list with blocks: block 0 holds positions 0 to 7, block k (1 and up) positions
    // [8 << (k - 1), 8 << k).
    static constexpr int kMaxBlocks = 30;
    static constexpr uint32_t kFirstTable = 16;

    // Blocks whose bases the head holds once the list has blocks: positions below 8 << 10.
    static constexpr int kHeadBlocks = 11;
    struct alignas(64) Head {
        uint32_t count = 0;      // entries, live and freed
        uint32_t freeCount = 0;
        uint32_t ext = kNone;    // the list's blocks and index once it outgrew its head
        uint32_t live = 0;
        // Without blocks: eight entries' others, their state bytes (state | point kind <<
        // kPointShift) and the free stack as bytes. With blocks (the eight entries move to block
        // 0): the largest index the list took since its table was last built, and the bases of
        // blocks 0 to 10, so that what an append or a search for a new index reads is here.
        uint32_t body[12] = {};
        int32_t* Others() { return reinterpret_cast<int32_t*>(body); }
        const int32_t* Others() const { return reinterpret_cast<const int32_t*>(body); }
        uint8_t* Meta() { return reinterpret_cast<uint8_t*>(body + 8); }
        const uint8_t* Meta() const { return reinterpret_cast<const uint8_t*>(body + 8); }
        uint8_t* FreeSmall() { return reinterpret_cast<uint8_t*>(body + 10); }
        const uint8_t* FreeSmall() const { return reinterpret_cast<const uint8_t*>(body + 10); }
        int32_t& MaxKey() { return reinterpret_cast<int32_t&>(body[0]); }
        int32_t MaxKey() const { return static_cast<int32_t>(body[0]); }
        uint32_t* Blocks() { return body + 1; }
        const uint32_t* Blocks() const { return body + 1; }
    };
    // A run at the list's end: count entries from position start, naming first, first + 1, ...
    struct TailRun {
        int32_t first;
        uint32_t start;
        uint32_t count;
        uint8_t meta;
    };
    static constexpr uint32_t kTailRuns = 8;
    // Rising entries of a list without runs are written plain unless this many come in a run.
    static constexpr uint32_t kMinTailRun = 16;
    struct Ext {
        uint32_t indexedTo = 0;  // plain entries before this are in the table; the rest name rising indices
        uint32_t table = kNone;
        uint32_t tableSize = 0;
        uint32_t indexed = 0;  // entries in the table
        uint8_t direct = 1;    // every index it holds is below its size and sits in its own slot
        uint8_t shift = 0;     // else the hash's shift (32 - log2 of the size)
        uint32_t entryBlocks[kMaxBlocks];  // from kHeadBlocks on (the head holds the first)
        uint32_t freeBlocks[kMaxBlocks];   // the free stack, by the same blocks (taken when reached)
        // The runs the list ends in, from entry tailStart on (none when tailRuns is 0), naming
        // rising indices from run to run; none of their entries is freed or in the table.
        uint32_t tailStart = 0;
        uint32_t tailRuns = 0;
        TailRun tail[kTailRuns];
    };
    // The run holding position, or null for a plain entry.
    const TailRun* TailRunOf(uint32_t span, uint32_t p) const
    {
        const Head& h = m_heads[span];
        if (h.ext == kNone)
            return nullptr;
        const Ext& x = m_exts[h.ext];
        if (x.tailRuns == 0 || p < x.tailStart)
            return nullptr;
        for (uint32_t r = x.tailRuns - 1; r > 0; --r)
            if (p >= x.tail[r].start)
                return &x.tail[r];
        return &x.tail[0];
    }
    uint8_t MetaAt(uint32_t span, uint32_t p) const
    {
        if (const TailRun* r = TailRunOf(span, p))
            return r->meta;
        return *MetaSlot(span, p);
    }
    // The block holding position p (taken when it is not there yet): its words, and p's place in it
    // and the block's size through at and size.
    uint32_t* TakeBlockOf(uint32_t span, uint32_t p, uint32_t& at, uint32_t& size);
    // Writes count plain entries from position p on, naming first, first + 1, ..., taking blocks as
    // they are reached (the list's count is left as it is).
    void WritePlain(uint32_t span, uint32_t p, int32_t first, uint32_t count, uint8_t meta);
    // Turns the list's runs into plain entries in the same places.
    void ExpandTail(uint32_t span);
    void ExpandTailAt(uint32_t span, uint32_t p)
    {
        if (TailRunOf(span, p))
            ExpandTail(span);
    }
    // Appends count entries naming first, first + 1, ..., all above every index the list holds and
    // none the list's own, with one state byte (no point kept aside); the list has blocks and no
    // freed entry.
    void AppendRising(uint32_t span, int32_t first, uint32_t count, uint8_t meta);
    // Adds the n others first, first + 1, ... that the list's runs already name, as Add would
    // (Continuing, the point given if any), from first on while they stay in one run: how many, 0
    // when first is in no run, the point is one to keep aside, or the runs cannot be split.
    uint32_t ContinueInTail(uint32_t span, int32_t first, uint32_t n, const Vector3* point);
    // Of the others first, first + 1, ... (n of them): those the runs go on with, else first alone
    // added through Add; how many were taken (at least one).
    uint32_t AddOneOrContinue(uint32_t span, int32_t self, int32_t first, uint32_t n, const Vector3* point);
    // The run of x naming other, or x.tailRuns when none does.
    static uint32_t RunNaming(const Ext& x, int32_t other)
    {
        uint32_t r = 0;
        while (r < x.tailRuns &&
               !(other >= x.tail[r].first && static_cast<uint32_t>(other - x.tail[r].first) < x.tail[r].count))
            ++r;
        return r;
    }
    struct PointSlot {
        uint64_t key;
        Vector3 point;
    };

    // The block of position p past the head and p's place in it.
    static int BlockOf(uint32_t p) { return p < 8 ? 0 : std::bit_width(p) - 3; }
    static uint32_t InBlock(uint32_t p, int k) { return k == 0 ? p : p - (8u << (k - 1)); }
    uint32_t BlockBase(uint32_t span, int k) const
    {
        return k < kHeadBlocks ? m_heads[span].Blocks()[k] : m_exts[m_heads[span].ext].entryBlocks[k];
    }
    uint32_t& BlockBase(uint32_t span, int k)
    {
        return k < kHeadBlocks ? m_heads[span].Blocks()[k] : m_exts[m_heads[span].ext].entryBlocks[k];
    }
    static uint32_t BlockStart(int k) { return 8u << (k - 1); }
    static uint32_t BlockSize(int k) { return k == 0 ? 8u : 8u << (k - 1); }

    const int32_t* OtherSlot(uint32_t span, uint32_t p) const
    {
        const Head& h = m_heads[span];
        if (h.ext == kNone)
            return h.Others() + p;
        const int k = BlockOf(p);
        return reinterpret_cast<const int32_t*>(Words(BlockBase(span, k))) + InBlock(p, k);
    }
    const uint8_t* MetaSlot(uint32_t span, uint32_t p) const
    {
        const Head& h = m_heads[span];
        if (h.ext == kNone)
            return h.Meta() + p;
        const int k = BlockOf(p);
        return reinterpret_cast<const uint8_t*>(Words(BlockBase(span, k)) + BlockSize(k)) + InBlock(p, k);
    }
    int32_t* OtherSlot(uint32_t span, uint32_t p)
    {
        return const_cast<int32_t*>(static_cast<const ContactStore*>(this)->OtherSlot(span, p));
    }
    uint8_t* MetaSlot(uint32_t span, uint32_t p)
    {
        return const_cast<uint8_t*>(static_cast<const ContactStore*>(this)->MetaSlot(span, p));
    }
    // The free stack's slot i once the list has blocks (taken when make, else null when absent).
    int32_t* FreeSlot(uint32_t span, uint32_t i, bool make);

    int32_t Append(uint32_t span, int32_t other, const Vector3* point);
    void StartExt(uint32_t span);
    void Index(Ext& x, uint32_t span, int32_t other, int32_t position);
    void Unindex(Ext& x, uint32_t span, int32_t other);
    void BuildTable(Ext& x, uint32_t span, uint32_t size);
    // Puts the entries appended since the table was last brought up to date into it.
    void CatchUp(Ext& x, uint32_t span);
    void ApplyPoint(uint8_t& meta, uint32_t span, uint32_t position, const Vector3& point);
    // The slot an index starts its probe at.
    static uint32_t Slot(const Ext& x, int32_t other);
    void DropPoints(uint32_t span);
    void ReleaseExt(uint32_t span);

    // The stored points.
    uint64_t PointKey(uint32_t span, uint32_t position) const { return (uint64_t{span} << 32) | position; }
    std::size_t PointHome(uint64_t key) const;
    void StorePoint(uint64_t key, const Vector3& p);
    void ErasePoint(uint64_t key);
    const Vector3* StoredPoint(uint64_t key) const;

    // Blocks of words: taken by size from what was given back, else from the chunks (allocated
    // whole, never moved).
    uint32_t TakeWords(uint32_t words);
    void GiveWords(uint32_t base, uint32_t words);
    uint32_t* Words(uint32_t base) { return m_chunks[base >> kChunkShift] + (base & kChunkMask); }
    const uint32_t* Words(uint32_t base) const { return m_chunks[base >> kChunkShift] + (base & kChunkMask); }
    static int SizeClass(uint32_t words);

    static constexpr uint32_t kChunkShift = 16;
    static constexpr uint32_t kChunkWords = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkWords - 1;
    static constexpr int kSizeClasses = 72;

    std::vector<Head> m_heads;
    std::vector<uint32_t> m_freeHeads;
    std::vector<Ext> m_exts;
    std::vector<uint32_t> m_freeExts;

    struct Allocation {
        std::unique_ptr<uint32_t[]> words;
        uint32_t chunks = 0;
        bool reserve = false;  // kept by Reset
    };
    std::vector<uint32_t*> m_chunks;  // by chunk number
    std::vector<Allocation> m_allocations;
    std::vector<uint32_t> m_spareChunks;  // allocated, not yet cut from
    uint32_t m_open = kNone;              // the chunk that small blocks are cut from
    uint32_t m_openUsed = 0;
    std::vector<uint32_t> m_givenWords[kSizeClasses];

    uint64_t m_additions = 0;
    std::vector<PointSlot> m_points;  // open addressing, key UINT64_MAX empty
    std::size_t m_pointCount = 0;
};

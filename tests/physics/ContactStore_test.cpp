// A run of additions to a contact list leaves it as the same additions made one at a time would:
// the same entries in the same places, states, points, freed positions and searches. A list kept
// as runs of consecutive colliders reads, searches and changes as a plain list of its entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/ContactStore.h"

namespace {

// Three tests hold the store's bulk additions to the result of single ones. The first fills two
// stores alike, gives one AddRun and the other a loop of Add, then compares what can be read from
// both. The other two send steps through ListPair, which applies each step to a store list and to
// a simple vector model and compares the two after every step, so a difference shows at the step
// that made it. This index is passed as the list's own in all of them; the model refuses it, so a
// range across 50 comes out one entry short.
constexpr int32_t kSelf = 50;

struct RunCase {
    const char* name;
    std::vector<int32_t> before;     // added first, then every entry marked Ended
    std::vector<uint32_t> freed;     // positions then freed, in this order
    std::vector<int32_t> run;
};

std::vector<int32_t> Range(int32_t from, int32_t to)
{
    std::vector<int32_t> v;
    for (int32_t i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

// Compares bytes, so 0.0f and -0.0f count as different and a NaN equals the same NaN, which ==
// would decide the other way round.
bool SameBits(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ContactStoreTest, RunOfAdditionsMatchesAdditionsOneByOne)
{
    // In the freed small list, position 1 (collider 5) is freed before the run 7, 8, 5, 9. By the
    // model's rules 7 takes position 1, 8 is appended at 3, 5 comes back as a new entry at 4 and 9
    // lands at 5. The falling case skips 50, so its run adds four entries, not five.
    const RunCase cases[] = {
        {"into an empty list, past its head and across blocks, naming itself on the way", {}, {}, Range(0, 300)},
        {"in a small list, growing out of its head", {1, 2}, {}, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"rising above what a grown list holds", Range(0, 20), {}, Range(20, 61)},
        {"names it holds, then new ones", Range(0, 20), {}, {5, 7, 30, 31, 12, 40, 41}},
        {"falling", Range(0, 16), {}, {40, 39, 38, 50, 51}},
        {"with freed entries to fill first", Range(0, 30), {3, 10}, Range(31, 41)},
        {"a freed small list", {4, 5, 6}, {1}, {7, 8, 5, 9}},
        {"indices far apart", Range(0, 12), {}, {100, 5000, 70000, 70001, 3}},
    };
    const Vector3 stored{1.0f, 2.0f, 3.0f};
    const Vector3* points[] = {nullptr, &kNoContactPoint, &stored};
    for (const RunCase& c : cases) {
        for (const Vector3* point : points) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(point == nullptr ? "no point" : (point == &stored ? "a point" : "the no-point value"));
            // Fresh stores for each case and point, so no entry or freed position carries over
            // from the combination before.
            ContactStore byRun, oneByOne;
            const uint32_t a = byRun.NewSpan(), b = oneByOne.NewSpan();
            for (ContactStore* s : {&byRun, &oneByOne}) {
                const uint32_t span = s == &byRun ? a : b;
                for (int32_t other : c.before)
                    s->Add(span, kSelf, other);
                // Marking before the run keeps the outcomes apart: entries the run leaves alone
                // stay Ended, those it names again become Continuing, and the ones it adds are
                // New.
                s->MarkEnded(span);
                for (uint32_t p : c.freed)
                    s->Free(span, p);
            }
            byRun.AddRun(a, kSelf, c.run.data(), static_cast<uint32_t>(c.run.size()), point);
            for (int32_t other : c.run)
                oneByOne.Add(b, kSelf, other, point);

            // Fatal, because the loop below reads both lists at positions bounded by the size of
            // the first alone.
            ASSERT_EQ(byRun.Size(a), oneByOne.Size(b));
            for (uint32_t p = 0; p < byRun.Size(a); ++p) {
                const ContactInfo x = byRun.EntryAt(a, p), y = oneByOne.EntryAt(b, p);
                ASSERT_EQ(x.other, y.other) << "entry " << p;
                ASSERT_EQ(x.state, y.state) << "entry " << p;
                ASSERT_TRUE(SameBits(x.point, y.point)) << "entry " << p;
            }
            ASSERT_EQ(byRun.FreeCount(a), oneByOne.FreeCount(b));
            // The order counts as well as the contents, since it decides which position a later
            // addition takes.
            for (uint32_t i = 0; i < byRun.FreeCount(a); ++i)
                EXPECT_EQ(byRun.FreeSlotAt(a, i), oneByOne.FreeSlotAt(b, i));
            // Starts at -1, the index a freed entry carries in the model, so a search for it is
            // compared too.
            for (int32_t other = -1; other < 300; ++other)
                ASSERT_EQ(byRun.Find(a, other), oneByOne.Find(b, other)) << "other " << other;
            EXPECT_EQ(byRun.Find(a, 70001), oneByOne.Find(b, 70001));
            // Both go on alike: an entry above the run and one below it.
            for (int32_t other : {80000, 2}) {
                EXPECT_EQ(byRun.Add(a, kSelf, other), oneByOne.Add(b, kSelf, other));
                EXPECT_EQ(byRun.Find(a, other), oneByOne.Find(b, other));
            }
        }
    }
}

// What a list holds, kept entry by entry.
struct PlainList {
    // Freed entries stay in place with other set to -1, so the positions of the rest do not shift.
    std::vector<ContactInfo> entries;
    // Used as a stack: the position freed last is filled first.
    std::vector<int32_t> freed;

    // Returns the first match, or -1 when there is none. Searching for -1 itself gives the first
    // freed entry, so callers that want a live entry pass an index of 0 or more.
    int32_t Find(int32_t other) const
    {
        for (std::size_t p = 0; p < entries.size(); ++p)
            if (entries[p].other == other)
                return static_cast<int32_t>(p);
        return -1;
    }
    // The order of the tests is the rule the store is held to: refuse the list's own index,
    // continue an entry already held, refill a freed position, and append only when none is left.
    // Naming a collider twice with no Ended between turns New into Continuing.
    int32_t Add(int32_t self, int32_t other, const Vector3* point)
    {
        if (other == self)
            return -1;
        int32_t p = Find(other);
        if (p >= 0) {
            entries[static_cast<std::size_t>(p)].state = kContactContinuing;
        } else if (!freed.empty()) {
            p = freed.back();
            freed.pop_back();
            // The old point is left as it was, so a reused entry keeps its former point when the
            // addition gives none.
            entries[static_cast<std::size_t>(p)].other = other;
            entries[static_cast<std::size_t>(p)].state = kContactNew;
        } else {
            entries.push_back({other, kContactNew, Vector3{}});
            p = static_cast<int32_t>(entries.size() - 1);
        }
        if (point)
            entries[static_cast<std::size_t>(p)].point = *point;
        return p;
    }
};

// Range and RunOf add the same consecutive colliders, but Range goes through AddRange with a first
// index and a count, RunOf through AddRun with an array.
enum class Step { One, Range, RunOf, FreeAt, FreeOther, Ended, PointOf, Empty };

struct ListStep {
    Step step;
    int32_t a = 0;  // the other, the first other, or the position
    int32_t n = 0;  // how many
    int point = 0;  // 0 none given, 1 the no-point value, 2 (0, 0, 0), 3 a point of its own
};

ListStep One(int32_t other, int point = 0) { return {Step::One, other, 1, point}; }
ListStep RangeOf(int32_t first, int32_t n, int point = 1) { return {Step::Range, first, n, point}; }
ListStep RunOf(int32_t first, int32_t n, int point = 1) { return {Step::RunOf, first, n, point}; }
ListStep FreeAt(int32_t position) { return {Step::FreeAt, position}; }
ListStep FreeOther(int32_t other) { return {Step::FreeOther, other}; }
ListStep Ended() { return {Step::Ended}; }
ListStep PointOf(int32_t other) { return {Step::PointOf, other, 0, 3}; }
ListStep EmptyList() { return {Step::Empty}; }

// Holds one store list and its model and changes them only together. The model decides which frees
// are valid, so the store is asked to free only positions in use.
class ListPair {
public:
    // Relies on m_store being declared before m_span: members are built in that order, and NewSpan
    // needs a built store.
    ListPair() : m_span(m_store.NewSpan()) {}

    // A failed ASSERT leaves only this function, so the caller has to check HasFatalFailure before
    // going on.
    void Apply(const ListStep& s, int32_t self)
    {
        // Made from the first index, so a whole range shares one point: RangeOf(120, 20, 3) gives
        // all its entries x = 120.5.
        const Vector3 own{static_cast<float>(s.a) + 0.5f, 2.0f, -1.0f};
        const Vector3 zero{};
        const Vector3* points[] = {nullptr, &kNoContactPoint, &zero, &own};
        const Vector3* point = points[s.point];
        switch (s.step) {
        case Step::One:
            ASSERT_EQ(m_store.Add(m_span, self, s.a, point), m_plain.Add(self, s.a, point));
            break;
        case Step::Range:
            m_store.AddRange(m_span, self, s.a, static_cast<uint32_t>(s.n), point);
            for (int32_t i = 0; i < s.n; ++i)
                m_plain.Add(self, s.a + i, point);
            break;
        case Step::RunOf: {
            std::vector<int32_t> others;
            for (int32_t i = 0; i < s.n; ++i)
                others.push_back(s.a + i);
            m_store.AddRun(m_span, self, others.data(), static_cast<uint32_t>(others.size()), point);
            for (int32_t other : others)
                m_plain.Add(self, other, point);
            break;
        }
        case Step::FreeAt:
            // Skips positions past the end and entries already freed; freeing one twice would put
            // its position in the freed stack twice and hand it out to two colliders.
            if (static_cast<std::size_t>(s.a) < m_plain.entries.size() && m_plain.entries[s.a].other >= 0)
                Free(static_cast<uint32_t>(s.a));
            break;
        case Step::FreeOther:
            if (const int32_t p = m_plain.Find(s.a); p >= 0)
                Free(static_cast<uint32_t>(p));
            break;
        case Step::Ended:
            m_store.MarkEnded(m_span);
            // Freed entries are marked too, and ExpectSame compares their states like any other.
            for (ContactInfo& e : m_plain.entries)
                e.state = kContactEnded;
            break;
        case Step::PointOf:
            // Called even when the list lacks the collider, which must then change nothing.
            // PointOf(50) in the cases below does this, as 50 is the list's own index.
            m_store.SetPointOf(m_span, s.a, own);
            if (const int32_t p = m_plain.Find(s.a); p >= 0)
                m_plain.entries[static_cast<std::size_t>(p)].point = own;
            break;
        case Step::Empty:
            m_store.Empty(m_span);
            m_plain = PlainList{};
            break;
        }
        // Stays true once the store has held fewer plain entries than entries in all, even if the
        // list later becomes plain again.
        m_sawRuns = m_sawRuns || m_store.PlainSize(m_span) < m_store.Size(m_span);
    }

    // Reads the store by several routes, through EntriesOf, OtherAt, StateAt and Find, so that
    // they must agree with the model and so with each other.
    void ExpectSame(const std::string& where) const
    {
        SCOPED_TRACE(where);
        ASSERT_EQ(m_store.Size(m_span), m_plain.entries.size());
        const ContactStore::Entries entries = m_store.EntriesOf(m_span);
        for (uint32_t p = 0; p < m_store.Size(m_span); ++p) {
            const ContactInfo x = entries[p], y = m_plain.entries[p];
            ASSERT_EQ(x.other, y.other) << "entry " << p;
            ASSERT_EQ(x.state, y.state) << "entry " << p;
            ASSERT_TRUE(SameBits(x.point, y.point)) << "entry " << p;
            ASSERT_EQ(m_store.OtherAt(m_span, p), y.other) << "entry " << p;
            ASSERT_EQ(m_store.StateAt(m_span, p), y.state) << "entry " << p;
        }
        ASSERT_EQ(m_store.FreeCount(m_span), m_plain.freed.size());
        for (uint32_t i = 0; i < m_store.FreeCount(m_span); ++i)
            ASSERT_EQ(m_store.FreeSlotAt(m_span, i), m_plain.freed[i]);
        // Reaches past every index the tests name: random steps start at 901 at most and add up to
        // 60, so they end at 960. The 9000 below is absent from every list.
        for (int32_t other = -1; other < 1100; ++other)
            ASSERT_EQ(m_store.Find(m_span, other), m_plain.Find(other)) << "other " << other;
        ASSERT_EQ(m_store.Find(m_span, 9000), m_plain.Find(9000));
    }

    bool SawRuns() const { return m_sawRuns; }

private:
    // Expects a position in use. State and point are kept; only the index is cleared.
    void Free(uint32_t p)
    {
        m_store.Free(m_span, p);
        m_plain.freed.push_back(static_cast<int32_t>(p));
        m_plain.entries[p].other = -1;
    }

    ContactStore m_store;
    uint32_t m_span;
    PlainList m_plain;
    bool m_sawRuns = false;
};

struct ListCase {
    const char* name;
    std::vector<ListStep> steps;
};

TEST(ContactStoreTest, ListsInRunsReadAndChangeAsPlainLists)
{
    // In the case that frees 60 and 61, they sit at positions 59 and 60 because 50 was skipped.
    // One(61) takes 60 back, the range from 100 puts its first collider at 59 and appends 39 more
    // from 99, and One(60) ends up at 138.
    const ListCase cases[] = {
        {"a burst: one range with the list's own index inside", {RangeOf(0, 120), Ended(), RangeOf(0, 120)}},
        {"the same given as an array", {RunOf(0, 40), RunOf(40, 100), Ended(), RunOf(20, 40)}},
        {"a small list growing into runs", {One(1), One(2), RangeOf(3, 60), One(63), RangeOf(64, 30)}},
        {"the next frame: some continue, the rest end and are freed",
         {RangeOf(0, 100), Ended(), RangeOf(30, 40), FreeAt(0), FreeAt(5), FreeAt(80), RangeOf(100, 30)}},
        {"an entry of a run freed, then the same collider entering again",
         {RangeOf(0, 100), FreeOther(60), FreeOther(61), One(61), RangeOf(100, 40), One(60)}},
        {"freed plain entries taken first, the rest appended as a run",
         {RangeOf(0, 12), FreeAt(3), FreeAt(10), RangeOf(20, 50)}},
        {"runs with gaps, more than the list keeps as runs",
         {RangeOf(0, 20), RangeOf(25, 20), RangeOf(50, 20), RangeOf(75, 20), RangeOf(100, 20), RangeOf(125, 20),
          RangeOf(150, 20), RangeOf(175, 20), RangeOf(200, 20), RangeOf(225, 3), One(229), RangeOf(240, 30)}},
        {"runs with states of their own", {RangeOf(0, 40), Ended(), RangeOf(40, 40), RangeOf(80, 40), Ended(),
                                           RangeOf(80, 20), RangeOf(120, 20)}},
        {"points: the no-point value, zero, none given and one of its own",
         {RangeOf(0, 40, 1), RangeOf(40, 40, 2), RangeOf(80, 40, 0), RangeOf(120, 20, 3), PointOf(10),
          PointOf(50), One(150, 3), RangeOf(151, 30, 1), PointOf(170)}},
        {"falling and repeated names after a run", {RangeOf(0, 60), One(59), One(3), RangeOf(50, 30), One(100)}},
        {"emptied and filled again", {RangeOf(0, 100), Ended(), EmptyList(), RangeOf(10, 50), One(5)}},
        {"the frames after a burst: runs going on whole, in pieces and one by one",
         {RangeOf(0, 120), Ended(), RangeOf(0, 50), RangeOf(50, 70), Ended(), RangeOf(10, 30), RangeOf(40, 20),
          One(70), RangeOf(71, 10), Ended(), RangeOf(5, 3), RangeOf(20, 3), RangeOf(40, 3), RangeOf(60, 3),
          RangeOf(80, 3), RangeOf(100, 3), RunOf(0, 120, 0)}},
    };
    for (const ListCase& c : cases) {
        ListPair lists;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            lists.Apply(c.steps[i], kSelf);
            lists.ExpectSame(std::string(c.name) + ", step " + std::to_string(i));
            if (HasFatalFailure())
                return;
        }
        // Without this a case could pass on plain entries alone and say nothing about runs.
        EXPECT_TRUE(lists.SawRuns()) << c.name;
    }
}

// Random mixes of the same steps, in ranges small enough that runs form, meet and break.
TEST(ContactStoreTest, RandomStepsOnListsInRunsMatchPlainLists)
{
    // The seed and step in the trace name the failing mix. Another standard library or compiler
    // may draw a different one, as the distributions and the order of argument evaluation are not
    // fixed by the language.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> kind(0, 99), other(0, 300), length(1, 60), point(0, 3), gap(0, 2);
        ListPair lists;
        int32_t top = 0;  // past the highest collider named so far: steps starting there make runs
        for (int i = 0; i < 120; ++i) {
            const int k = kind(rng);
            // Odd draws start 0 to 2 past the top, so a range can join the last run or leave a
            // gap; even draws fall among low indices and break runs up. An odd FreeOther or
            // PointOf below the 900 limit names a collider the list does not hold.
            const int32_t a = (k % 2 && top < 900) ? top + gap(rng) : other(rng);
            ListStep s = k < 35   ? RangeOf(a, length(rng), point(rng) == 3 ? 3 : 1)
                         : k < 50 ? RunOf(a, length(rng), point(rng) == 3 ? 3 : 1)
                         : k < 62 ? One(a, point(rng))
                         : k < 75 ? FreeOther(a)
                         : k < 82 ? FreeAt(a / 2)
                         : k < 92 ? Ended()
                         : k < 98 ? PointOf(a)
                                  : EmptyList();
            // Only additions name new colliders, so other steps leave the top alone.
            if (s.step == Step::Range || s.step == Step::RunOf || s.step == Step::One)
                top = std::max(top, s.a + s.n);
            // An emptied list starts low again, which lets new runs form from 0.
            if (s.step == Step::Empty)
                top = 0;
            lists.Apply(s, kSelf);
            lists.ExpectSame("seed " + std::to_string(seed) + ", step " + std::to_string(i));
            if (HasFatalFailure())
                return;
        }
    }
}

}  // namespace

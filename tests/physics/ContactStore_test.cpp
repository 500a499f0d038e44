// A run of additions to a contact list leaves it as the same additions made one at a time would:
// the same entries in the same places, states, points, freed positions and searches.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/physics/ContactStore.h"

namespace {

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

bool SameBits(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ContactStoreTest, RunOfAdditionsMatchesAdditionsOneByOne)
{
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
            ContactStore byRun, oneByOne;
            const uint32_t a = byRun.NewSpan(), b = oneByOne.NewSpan();
            for (ContactStore* s : {&byRun, &oneByOne}) {
                const uint32_t span = s == &byRun ? a : b;
                for (int32_t other : c.before)
                    s->Add(span, kSelf, other);
                s->MarkEnded(span);
                for (uint32_t p : c.freed)
                    s->Free(span, p);
            }
            byRun.AddRun(a, kSelf, c.run.data(), static_cast<uint32_t>(c.run.size()), point);
            for (int32_t other : c.run)
                oneByOne.Add(b, kSelf, other, point);

            ASSERT_EQ(byRun.Size(a), oneByOne.Size(b));
            for (uint32_t p = 0; p < byRun.Size(a); ++p) {
                const ContactInfo x = byRun.EntryAt(a, p), y = oneByOne.EntryAt(b, p);
                ASSERT_EQ(x.other, y.other) << "entry " << p;
                ASSERT_EQ(x.state, y.state) << "entry " << p;
                ASSERT_TRUE(SameBits(x.point, y.point)) << "entry " << p;
            }
            ASSERT_EQ(byRun.FreeCount(a), oneByOne.FreeCount(b));
            for (uint32_t i = 0; i < byRun.FreeCount(a); ++i)
                EXPECT_EQ(byRun.FreeSlotAt(a, i), oneByOne.FreeSlotAt(b, i));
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

}  // namespace

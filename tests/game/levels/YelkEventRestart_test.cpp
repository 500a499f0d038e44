// The restart: the level generated again without the non-repeatable events the last run
// completed, the count read from the persistent store and erased.
#include "game/levels/YelkEventRestart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelEventsFixture.h"
#include "game/levels/PersistentStore.h"

namespace {

class YelkEventRestartTest : public LevelEventsFixture {
protected:
    void TearDown() override
    {
        PersistentStore::Instance().Erase("LastCompleted");
        LevelEventsFixture::TearDown();
    }

    // Four templates a, b, c, d of radii 4, 3, 2, 1; those in nonRepeatable are marked so.
    void LoadFour(const std::string& nonRepeatable, const std::string& spawnerLines = "", bool restart = true)
    {
        std::string templates;
        const char names[] = {'a', 'b', 'c', 'd'};
        for (int i = 0; i < 4; ++i) {
            const bool marked = nonRepeatable.find(names[i]) != std::string::npos;
            templates += Template(static_cast<float>(4 - i), marked ? "            NonRepeatable = 1\n" : "");
        }
        Load("object \"EventSpawner\"\n"
             "    component YelkEventSpawner\n"
             "        PlayerShipSpawnDelay = 0\n" +
             spawnerLines + (restart ? "    component YelkEventRestart\n" : "") + templates);
    }
};

TEST_F(YelkEventRestartTest, LeavesOutAsManyNonRepeatableEventsAsWereCompleted)
{
    struct Case {
        const char* marked;
        bool stored;
        int32_t completed;
        std::vector<uint32_t> order;  // compiled indices left, largest first
    };
    const std::vector<Case> cases = {
        {"bd", true, 2, {0, 2}},        // a and c
        {"c", true, 5, {0, 1, 3}},      // only the one marked
        {"bd", true, 1, {0, 2, 3}},     // the first marked in the order
        {"bd", false, 0, {0, 1, 2, 3}},  // no key: everything
        {"abcd", true, 0, {0, 1, 2, 3}},
        {"abcd", true, -3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marked << " " << c.stored << " " << c.completed);
        PersistentStore& store = PersistentStore::Instance();
        store.Erase("LastCompleted");
        if (c.stored)
            store.SetInt("LastCompleted", c.completed);
        LoadFour(c.marked, "", false);
        RunTo(0);
        YelkEventSpawner* spawner = Spawner();
        ASSERT_NE(spawner, nullptr);
        ASSERT_TRUE(spawner->IsCompiled());
        YelkEventRestart::OrderForRestart(*spawner, "LastCompleted");
        EXPECT_EQ(spawner->OrderList(), c.order);
        EXPECT_FALSE(store.Contains("LastCompleted")) << "erased once read";
    }

    // A key that holds text is not a count: nothing is left out and the key stays.
    PersistentStore::Instance().SetString("LastCompleted", "2");
    LoadFour("bd", "", false);
    RunTo(0);
    YelkEventRestart::OrderForRestart(*Spawner(), "LastCompleted");
    EXPECT_EQ(Spawner()->OrderList().size(), 4u);
    EXPECT_TRUE(PersistentStore::Instance().Contains("LastCompleted"));
}

TEST_F(YelkEventRestartTest, GeneratesOnceAfterTheSpawnerCompiled)
{
    PersistentStore::Instance().SetInt("LastCompleted", 2);
    LoadFour("bd", "        CompileDelay = 3\n");
    RunTo(1);
    YelkEventSpawner* spawner = Spawner();
    YelkEventRestart* restart = Get<YelkEventRestart>("EventSpawner");
    EXPECT_TRUE(spawner->SpawnedList().empty()) << "waits for the compile";
    EXPECT_TRUE(restart->IsActive());
    RunTo(10);
    EXPECT_EQ(spawner->SpawnedList().size(), 2u) << "a and c";
    EXPECT_EQ(Count("GeneratedLevel"), 1) << "once";
    EXPECT_FALSE(restart->IsActive());
    EXPECT_FALSE(PersistentStore::Instance().Contains("LastCompleted"));

    // Alone, it switches itself off.
    Load("object \"Lonely\"\n"
         "    component YelkEventRestart\n");
    RunTo(1);
    EXPECT_FALSE(Get<YelkEventRestart>("Lonely")->IsActive());
}

}  // namespace

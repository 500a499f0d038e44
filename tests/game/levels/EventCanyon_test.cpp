// The canyon run: its spawn points in name order and woken when it begins, each armed by the hull
// alone, then sending a ship to its marker at its interval until it has sent them all.
#include "game/levels/EventCanyonController.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelEventsFixture.h"
#include "game/levels/EventCanyonSpawnpoint.h"

namespace {

class EventCanyonTest : public LevelEventsFixture {
protected:
    // Tripwires SpawnPointB (x 40) and SpawnPointA (x 0), each a box on layer 8 below it, inactive
    // until the run begins, with its marker 10 back (spawnCount spawns each); a rock; a hull and an
    // enemy far away.
    void LoadCanyon(const std::string& spawnCount = "3")
    {
        auto wire = [&](const std::string& name, float x) {
            return "    object \"" + name + "\"\n"
                   "        position " + std::to_string(x) + " 0 0\n"
                   "        object \"Wire " + name + "\"\n"
                   "            component Collision3D\n"
                   "                Active = 0\n"
                   "                Type = 1\n"
                   "                Dimensions = 4 2 1\n"
                   "                MaskLayer = 8\n"
                   "            component EventCanyonSpawnpoint\n"
                   "                Active = 0\n"
                   "                ShipPrefab = WanderPoint.pf\n"
                   "                SpawnCount = " + spawnCount + "\n"
                   "                Interval = 2\n"
                   "            object \"SpawnPoint\"\n"
                   "                position 0 0 -10\n";
        };
        Load(LayerPairs() + Visitor("Hull", 1) + Visitor("Enemy", 3) +
             "object \"EventCanyonController\"\n"
             "    component EventCanyonController\n" +
             wire("SpawnPointB", 40) + wire("SpawnPointA", 0) +
             "    object \"Rock\"\n"
             "        component TimedDestroy\n"
             "            Active = 0\n"
             "            KillTime = 1\n");
        canyon = Get<EventCanyonController>("EventCanyonController");
        ASSERT_NE(canyon, nullptr);
    }
    static int ShipsAt(const Vector3& where)
    {
        int n = 0;
        for (GameObject* o : All("WanderPoint"))
            n += Horizontal(WorldPosition(o), where) < 1e-3f;
        return n;
    }

    EventCanyonController* canyon = nullptr;
};

TEST_F(EventCanyonTest, CollectsItsSpawnPointsByNameAndWakesThem)
{
    LoadCanyon();
    Step();
    ASSERT_EQ(canyon->SpawnPoints().size(), 2u) << "the rock is no spawn point";
    EXPECT_EQ(canyon->SpawnPoints()[0].Get()->GetGameObject()->GetName(), "SpawnPointA");
    EXPECT_EQ(canyon->SpawnPoints()[1].Get()->GetGameObject()->GetName(), "SpawnPointB");
    EXPECT_TRUE(canyon->HasBegun());
    EXPECT_TRUE(Get<EventCanyonSpawnpoint>("Wire SpawnPointA")->IsActive());
    EXPECT_TRUE(Find("Wire SpawnPointB")->GetCollision3D()->IsActive());
    EXPECT_NE(Find("Rock"), nullptr) << "what is not a spawn point is not woken";
    Step(2 * 64);
    EXPECT_NE(Find("Rock"), nullptr);
}

TEST_F(EventCanyonTest, OnlyTheHullArmsAndThenShipsComeAtTheIntervalUntilTheLast)
{
    LoadCanyon();
    Step();
    EventCanyonSpawnpoint* a = Get<EventCanyonSpawnpoint>("Wire SpawnPointA");
    EventCanyonSpawnpoint* b = Get<EventCanyonSpawnpoint>("Wire SpawnPointB");

    Put("Enemy", {0.0f, 0.0f, 0.0f});
    Step(4 * 64);
    EXPECT_FALSE(a->Armed());
    EXPECT_EQ(ShipsAt({0.0f, 0.0f, -10.0f}), 0);

    // Armed in the frame of the hull's first contact: spawns 2, 4 and 6 s later, at the marker.
    Put("Hull", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(a->Armed());
    EXPECT_FALSE(b->Armed());
    Put("Hull", {500.0f, 0.0f, 0.0f});  // leaving changes nothing
    const Vector3 marker{0.0f, 0.0f, -10.0f};
    Step(2 * 64 - 4);
    EXPECT_EQ(ShipsAt(marker), 0);
    Step(2);
    EXPECT_EQ(ShipsAt(marker), 1);
    Step(2 * 64);
    EXPECT_EQ(ShipsAt(marker), 2);
    EXPECT_NE(Find("Wire SpawnPointA"), nullptr);
    Step(2 * 64);
    EXPECT_EQ(ShipsAt(marker), 3);
    Step();
    EXPECT_EQ(Find("Wire SpawnPointA"), nullptr) << "gone after its third spawn";
    Step(4 * 64);
    EXPECT_EQ(ShipsAt(marker), 3);
    EXPECT_EQ(ShipsAt({40.0f, 0.0f, -10.0f}), 0) << "the other wire was never touched";
}

TEST_F(EventCanyonTest, SpawnCountZeroNeverEnds)
{
    LoadCanyon("0");
    Step();
    Put("Hull", {40.0f, 0.0f, 0.0f});
    Step(12 * 64);
    EXPECT_EQ(ShipsAt({40.0f, 0.0f, -10.0f}), 6);
    EXPECT_NE(Find("Wire SpawnPointB"), nullptr);
}

}  // namespace

// The race: its course in name order, one pass per gate however many hull colliders touch it, the
// rival steered gate by gate and turned into the boss at the end, the end raised once.
#include "game/levels/EventRaceController.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelEventsFixture.h"
#include "game/enemies/EnemyMoveToTrans.h"
#include "game/enemies/EnemyOrbit.h"
#include "game/levels/EventRaceCheckpoint.h"
#include "game/ship/GenericHealth.h"

namespace {

// A gate named name at z along the course: below it, "Gate <name>" with its sphere (radius 3) on
// layer 8 and its checkpoint.
std::string Gate(const std::string& name, float z)
{
    return "    object \"" + name + "\"\n"
           "        position 0 0 " + std::to_string(z) + "\n"
           "        object \"Gate " + name + "\"\n"
           "            component Collision3D\n"
           "                Active = 0\n"
           "                Type = 0\n"
           "                Dimensions = 3 3 3\n"
           "                MaskLayer = 8\n"
           "            component EventRaceCheckpoint\n"
           "                Active = 0\n";
}

class EventRaceTest : public LevelEventsFixture {
protected:
    // Gates Checkpoint2 (z 40), Checkpoint10 (z 20) and Checkpoint1 (z 0), in that child order, a
    // "Buoy" child, the rival's spawn point (the rival is shipPrefab, none when empty), a hull of
    // two colliders and an enemy.
    void LoadRace(const std::string& shipPrefab = "RaceRival.pf")
    {
        Load(LayerPairs() + Visitor("Hull", 1, true) + Visitor("Enemy", 3) +
             "object \"EventRaceController\"\n"
             "    component EventRaceController\n"
             "        StartEventName = RaceOn\n"
             "        EndEventName = RaceDone\n"
             "        EnemyBossBaseHealth = 21\n" +
             (shipPrefab.empty() ? "" : "        ShipPrefab = " + shipPrefab + "\n") + Gate("Checkpoint2", 40) +
             Gate("Checkpoint10", 20) + Gate("Checkpoint1", 0) +
             "    object \"Buoy\"\n"
             "        position 6 0 0\n"
             "    object \"SpawnPoint\"\n"
             "        position -30 0.6 -10\n");
        race = Get<EventRaceController>("EventRaceController");
        ASSERT_NE(race, nullptr);
    }
    static bool GateOn(const char* checkpoint)
    {
        const std::string gate = std::string("Gate ") + checkpoint;
        GameObject* object = Find(gate.c_str());
        return object && object->GetCollision3D()->IsActive() && object->GetComponent<EventRaceCheckpoint>()->IsActive();
    }
    static Transform* Target(const EnemyMoveToTrans& mover) { return mover.m_target.Get(); }

    EventRaceController* race = nullptr;
};

TEST_F(EventRaceTest, RunsItsGatesInNameOrderWithOnlyTheNextOneLit)
{
    LoadRace();
    Step();
    ASSERT_EQ(race->Checkpoints().size(), 3u) << "the buoy is no gate";
    const char* order[] = {"Checkpoint1", "Checkpoint10", "Checkpoint2"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(race->Checkpoints()[i].Get()->GetGameObject()->GetName(), order[i]);

    // Begun in its first update: the rival at the spawn point, making for the first gate; only
    // that gate is on; the start is heard after the usual delay.
    EXPECT_TRUE(race->HasBegun());
    Transform* rival = race->Ship();
    ASSERT_NE(rival, nullptr);
    ExpectNear(rival->GetWorldPosition(), {-30.0f, 0.6f, -10.0f}, 0.5f);
    EnemyMoveToTrans* mover = rival->GetGameObject()->GetComponent<EnemyMoveToTrans>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(Target(*mover), Find("Checkpoint1")->GetTransform());
    EXPECT_TRUE(GateOn("Checkpoint1"));
    EXPECT_FALSE(GateOn("Checkpoint10"));
    EXPECT_FALSE(GateOn("Checkpoint2"));
    RunTo(kEventDelay);
    EXPECT_EQ(HeardEnd("RaceOn"), 1);

    // The gates of later passes wait: touching one that is not lit counts nothing.
    Put("Hull", {0.0f, 0.0f, 40.0f});
    EXPECT_EQ(race->PassedCount(), 0);
    Put("Hull", {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(race->PassedCount(), 1);
    EXPECT_EQ(race->CurrentIndex(), 1);
    EXPECT_EQ(Find("Gate Checkpoint1"), nullptr) << "a passed gate is removed";
    EXPECT_TRUE(GateOn("Checkpoint10"));
    EXPECT_EQ(Target(*mover), Find("Checkpoint10")->GetTransform());
}

TEST_F(EventRaceTest, APassCountsOnceAndOtherLayersNone)
{
    LoadRace();
    Step();
    // An enemy in the lit gate does nothing.
    Put("Enemy", {0.0f, 0.0f, 0.0f});
    Step(4);
    EXPECT_EQ(race->PassedCount(), 0);
    EXPECT_NE(Find("Gate Checkpoint1"), nullptr);

    // Both hull colliders enter in the same frame: one pass.
    Put("Hull", {0.0f, 0.0f, 0.0f});
    Step(4);
    EXPECT_EQ(race->PassedCount(), 1);
    EXPECT_EQ(race->CurrentIndex(), 1);
    EXPECT_TRUE(GateOn("Checkpoint10")) << "the next gate is not skipped";
}

TEST_F(EventRaceTest, TheLastPassEndsTheRaceOnceAndMakesTheRivalTheBoss)
{
    LoadRace();
    Step();
    Transform* rival = race->Ship();
    ASSERT_NE(rival, nullptr);
    GameObject* ship = rival->GetGameObject();
    EnemyOrbit* orbit = ship->GetComponent<EnemyOrbit>();
    ASSERT_NE(orbit, nullptr);
    const float orbitSpeed = orbit->m_speed;
    EXPECT_FALSE(orbit->IsActive());

    for (const float z : {0.0f, 20.0f, 40.0f})
        Put("Hull", {0.0f, 0.0f, z});
    Step(kEventDelay + 2);
    EXPECT_EQ(race->PassedCount(), 3);
    EXPECT_EQ(HeardEnd("RaceDone"), 1);
    EXPECT_EQ(HeardEnd("RaceOn"), 1);

    // Every gate passed: no bonus, so the boss has exactly the base health, keeps its orbit speed
    // and brings no minion; it circles now instead of racing.
    EXPECT_FLOAT_EQ(ship->GetComponent<GenericHealth>()->GetHealth(), 21.0f);
    EXPECT_FLOAT_EQ(orbit->m_speed, orbitSpeed);
    EXPECT_TRUE(orbit->IsActive());
    EnemyMoveToTrans* mover = ship->GetComponent<EnemyMoveToTrans>();
    EXPECT_FALSE(mover->IsActive());
    EXPECT_EQ(Target(*mover), race->Checkpoints()[0].Get()) << "the steering wrapped to the first gate";
    const Vector3 sensor = GameplayComponent::FindBelow(ship, "FlowField")->GetTransform()->GetScale();
    ExpectNear(sensor, {20.0f, 1.0f, 20.0f});

    Step(64);
    EXPECT_EQ(HeardEnd("RaceDone"), 1) << "raised once";
}

TEST_F(EventRaceTest, WithoutARivalTheGatesStillCountToTheEnd)
{
    LoadRace("");
    Step();
    EXPECT_TRUE(race->HasBegun());
    EXPECT_EQ(race->Ship(), nullptr);
    for (const float z : {0.0f, 20.0f, 40.0f})
        Put("Hull", {0.0f, 0.0f, z});
    Step(kEventDelay);
    EXPECT_EQ(HeardEnd("RaceDone"), 1);
}

}  // namespace

// An enemy sinks when its health is used up, and the level hears of it; the conditional spawner
// places its ship unless something other than a spawn point keeps touching the spot.
#include <gtest/gtest.h>

#include <string>

#include "game/behaviours/BehaviourFixture.h"
#include "game/enemies/ConditionalShipSpawner.h"
#include "game/ship/GenericHealth.h"
#include "support/EventRecorder.h"

namespace {

class EnemyDeathTest : public BehaviourScene {};

TEST_F(EnemyDeathTest, AnEnemyAtNoHealthGoesWithEverythingBelowItAndIsAnnounced)
{
    for (const char* health : {"0", "0.01", "-3"}) {
        SCOPED_TRACE(std::string("health ") + health);
        Load(std::string("object \"Enemy\"\n"
                         "    component GenericHealth\n"
                         "        Health = ") + health + "\n"
                         "    component EnemyStatsController\n"
                         "    component DispatchEventOnDestroy\n"
                         "        EventEndStr = Sunk\n"
                         "    object \"Deck\"\n");
        EventRecorder level(harness);
        ASSERT_TRUE(level.ListenLevel());
        Step(2 + kEventDelay);
        const bool sinks = std::string(health) != "0.01";
        EXPECT_EQ(Count("Enemy"), sinks ? 0 : 1);
        EXPECT_EQ(Count("Deck"), sinks ? 0 : 1);
        EXPECT_EQ(level.Find("level", LEVEL_EVENT_END, "Sunk") != nullptr, sinks);
    }
}

TEST_F(EnemyDeathTest, AnEnemyGoesInTheFrameItsHealthRunsOut)
{
    Load("object \"Enemy\"\n"
         "    component GenericHealth\n"
         "        Health = 3\n"
         "    component EnemyStatsController\n");
    Step(2);
    GenericHealth* health = Get<GenericHealth>("Enemy");
    ASSERT_NE(health, nullptr);
    health->TakeDamage(2.5f);
    Step();
    EXPECT_EQ(Count("Enemy"), 1);
    health->TakeDamage(0.5f);
    Step();
    EXPECT_EQ(Count("Enemy"), 0);
}

class ConditionalShipSpawnerTest : public BehaviourScene {
protected:
    // A spawn point (a layer-8 ring of radius 2) below a parent turned a quarter at (10, 0, 0),
    // and, when blockerLayer is not negative, a box of that layer on the spot.
    void Load(const std::string& duration, int blockerLayer)
    {
        std::string text = "object \"GameManager\"\n"
                           "    component GameManager\n"
                           "object \"Bay\"\n"
                           "    position 10 0 0\n"
                           "    rotation 0.7071068 0 0.7071068 0\n"
                           "    object \"Spawn\"\n"
                           "        position 0 0 4\n"
                           "        component Collision3D\n"
                           "            Type = 0\n"
                           "            Dimensions = 2 1 1\n"
                           "            MaskLayer = 8\n"
                           "        component ConditionalShipSpawner\n"
                           "            ShipSpawnObj = WanderPoint.pf\n"
                           "            CheckDuration = " + duration + "\n";
        if (blockerLayer >= 0)
            text += "object \"Blocker\"\n"
                    "    position 14 0 0\n"
                    "    component Collision3D\n"
                    "        Type = 1\n"
                    "        Dimensions = 1 1 1\n"
                    "        MaskLayer = " + std::to_string(blockerLayer) + "\n";
        BehaviourScene::Load(text);
    }
};

TEST_F(ConditionalShipSpawnerTest, SpawnsWhereItStandsUnlessTheSpotIsKeptOccupied)
{
    struct Case {
        const char* duration;
        int blocker;
        int frame;  // the frame the ship appears in; 0 never
    };
    // At 1/16 s a frame, 0.1 s runs out in frame 2, 0.2 s in frame 4. A blocking contact stays
    // from frame 2 on: it cancels before frame 4, but not a spawn in frame 2 itself.
    for (const Case c : {Case{"0.1", -1, 2}, Case{"0.1", 8, 2}, Case{"0.2", 1, 0}, Case{"0.2", 3, 0},
                         Case{"0.1", 1, 2}, Case{"0", -1, 1}}) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", blocker layer " << c.blocker);
        Load(c.duration, c.blocker);
        int appeared = 0;
        for (int frame = 1; frame <= 8; ++frame) {
            Step();
            if (!appeared && Count("WanderPoint") > 0)
                appeared = frame;
        }
        EXPECT_EQ(appeared, c.frame);
        EXPECT_EQ(Count("WanderPoint"), c.frame ? 1 : 0) << "one ship at most";
        EXPECT_EQ(Count("Spawn"), 0) << "the spawn point is gone either way";
        if (c.frame) {
            // Turned a quarter about y, the bay's local +Z is the world's +X.
            ExpectNear(Find("WanderPoint")->GetTransform()->GetWorldPosition(), {14, 0, 0}, 1e-4f);
        }
    }
}

}  // namespace

// The harvest: its points and turrets in name order and woken when it begins, points filled over
// several visits and reported once each, the end raised on the last capture, and the spawn points
// that send ships out at their interval.
#include "game/levels/EventHarvestController.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelEventsFixture.h"
#include "game/levels/EventHarvestCheckpoint.h"
#include "game/levels/EventHarvestSpawnpoint.h"
#include "game/behaviours/TimedDestroy.h"

namespace {

// A capture point named name at x: below it, "Point <name>" with its sphere (radius 3) on layer 8,
// its checkpoint (CaptureDuration seconds) and its bar, all inactive until the harvest wakes them.
std::string Point(const std::string& name, float x, float duration)
{
    return "    object \"" + name + "\"\n"
           "        position " + std::to_string(x) + " 0 0\n"
           "        object \"Point " + name + "\"\n"
           "            component Collision3D\n"
           "                Active = 0\n"
           "                Type = 0\n"
           "                Dimensions = 3 3 3\n"
           "                MaskLayer = 8\n"
           "            component EventHarvestCheckpoint\n"
           "                Active = 0\n"
           "                CaptureDuration = " + std::to_string(duration) + "\n"
           "            object \"UIProgress\"\n"
           "                component GenericProgressBar\n"
           "                    Active = 0\n"
           "                object \"UIBackground\"\n"
           "                    component GUIImageComp\n"
           "                        Active = 0\n"
           "                object \"UIBar\"\n"
           "                    component GUIImageComp\n"
           "                        Active = 0\n";
}

// An object with one inactive component below it, to see what the harvest wakes.
std::string Holder(const std::string& name)
{
    return "    object \"" + name + "\"\n"
           "        object \"" + name + " Inner\"\n"
           "            component TimedDestroy\n"
           "                Active = 0\n"
           "                KillTime = 100\n";
}

class EventHarvestTest : public LevelEventsFixture {
protected:
    // Points Checkpoint3, Checkpoint1 and Checkpoint2 at x 40, 0 and 20 (capture times 10, 10 and
    // 1), a turret, two children that are neither, and a hull far away.
    void LoadHarvest()
    {
        Load(LayerPairs() + Visitor("Hull", 1) + Visitor("Enemy", 3) +
             "object \"EventHarvestController\"\n"
             "    component EventHarvestController\n"
             "        EventEndStr = Harvested\n" +
             Point("Checkpoint3", 40, 10) + Point("Checkpoint1", 0, 10) + Point("Checkpoint2", 20, 1) +
             Holder("TurretA") + Holder("MyTurret") + Holder("Rock"));
        harvest = Get<EventHarvestController>("EventHarvestController");
        ASSERT_NE(harvest, nullptr);
    }
    static EventHarvestCheckpoint* PointOf(const char* checkpoint)
    {
        const std::string name = std::string("Point ") + checkpoint;
        return Get<EventHarvestCheckpoint>(name.c_str());
    }
    static bool BarShown(const char* checkpoint)
    {
        GameObject* holder = GameplayComponent::FindBelow(PointOf(checkpoint)->GetGameObject(), "UIProgress");
        GenericProgressBar* bar = holder ? holder->GetComponent<GenericProgressBar>() : nullptr;
        return bar && bar->BackgroundImage() && bar->BackgroundImage()->IsActive();
    }
    static bool Woken(const char* holder)
    {
        const std::string name = std::string(holder) + " Inner";
        return Get<TimedDestroy>(name.c_str())->IsActive();
    }

    EventHarvestController* harvest = nullptr;
};

TEST_F(EventHarvestTest, CollectsItsPointsAndTurretsByNameAndWakesThem)
{
    LoadHarvest();
    Step();
    ASSERT_EQ(harvest->Checkpoints().size(), 3u);
    const char* order[] = {"Checkpoint1", "Checkpoint2", "Checkpoint3"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(harvest->Checkpoints()[i].Get()->GetGameObject()->GetName(), order[i]);
    ASSERT_EQ(harvest->Turrets().size(), 1u) << "MyTurret does not begin with Turret";
    EXPECT_EQ(harvest->Turrets()[0].Get()->GetGameObject()->GetName(), "TurretA");

    EXPECT_TRUE(harvest->HasBegun());
    EXPECT_TRUE(Woken("TurretA"));
    EXPECT_FALSE(Woken("MyTurret"));
    EXPECT_FALSE(Woken("Rock"));
    EXPECT_TRUE(PointOf("Checkpoint1")->IsActive());
    Step();
    EXPECT_FALSE(BarShown("Checkpoint1")) << "hidden while the ship is away";
}

TEST_F(EventHarvestTest, TwoVisitsOfSixSecondsFillATenSecondPoint)
{
    LoadHarvest();
    Step();
    EventHarvestCheckpoint* point = PointOf("Checkpoint1");
    ASSERT_NE(point, nullptr);

    // An enemy on the point counts for nothing.
    Put("Enemy", {0.0f, 0.0f, 0.0f});
    Step(64);
    EXPECT_EQ(point->TimeInside(), 0.0f);

    Put("Hull", {0.0f, 0.0f, 0.0f});
    Step(6 * 64 - 2);
    EXPECT_NEAR(point->TimeInside(), 6.0f, 3 * kFrameDt);
    EXPECT_TRUE(BarShown("Checkpoint1"));
    GenericProgressBar* bar =
        GameplayComponent::FindBelow(point->GetGameObject(), "UIProgress")->GetComponent<GenericProgressBar>();
    EXPECT_NEAR(bar->progress, point->TimeInside() / 10.0f, 1e-5f);

    // Away: the time is kept and the bar hides.
    Put("Hull", {500.0f, 0.0f, 0.0f});
    const float kept = point->TimeInside();
    Step(64);
    EXPECT_EQ(point->TimeInside(), kept);
    EXPECT_FALSE(point->Captured());

    // Back for the four seconds left: captured, and the point removed at the end of that frame.
    Put("Hull", {0.0f, 0.0f, 0.0f});
    Step(4 * 64 - 8);
    EXPECT_FALSE(point->Captured());
    EXPECT_EQ(harvest->CapturedCount(), 0);
    Step(16);
    EXPECT_EQ(Find("Checkpoint1"), nullptr) << "the captured point is removed";
    EXPECT_EQ(harvest->CapturedCount(), 1);
    Step(kEventDelay);
    EXPECT_EQ(HeardEnd("Harvested"), 0) << "two points are left";
}

TEST_F(EventHarvestTest, TheLastCaptureEndsTheHarvestOnce)
{
    LoadHarvest();
    Step();
    // The one-second point, then the two ten-second ones.
    Put("Hull", {20.0f, 0.0f, 0.0f});
    Step(64);
    EXPECT_EQ(harvest->CapturedCount(), 1);
    for (const float x : {0.0f, 40.0f}) {
        Put("Hull", {x, 0.0f, 0.0f});
        Step(10 * 64);
    }
    EXPECT_EQ(harvest->CapturedCount(), 3);
    Step(kEventDelay);
    EXPECT_EQ(HeardEnd("Harvested"), 1);
    Step(64);
    EXPECT_EQ(HeardEnd("Harvested"), 1);
}

// A full point that has no holder to remove stays, inside the ship, and still reports only once.
TEST_F(EventHarvestTest, AFullPointWithoutAHolderReportsOnce)
{
    Load(R"(
object "GameManager"
    component GameManager
object "Hull"
    component Collision3D
        Type = 1
        Dimensions = 1 1 1
        MaskLayer = 1
object "EventHarvestController"
    component EventHarvestController
        EventEndStr = Harvested
    object "Checkpoint1"
    object "Checkpoint2"
object "Loose"
    component Collision3D
        Type = 0
        Dimensions = 3 3 3
        MaskLayer = 8
    component EventHarvestCheckpoint
        CaptureDuration = 0.5
)");
    Step(3 * 64);
    EXPECT_NE(Find("Loose"), nullptr);
    EXPECT_EQ(Get<EventHarvestController>("EventHarvestController")->CapturedCount(), 1);
    EXPECT_EQ(HeardEnd("Harvested"), 0) << "one capture of two";
}

TEST_F(EventHarvestTest, SpawnPointsSendShipsAtTheirIntervalAndThenGo)
{
    // Below a moved parent, so the copies take the spawn point's world position.
    Load(R"(
object "Dock"
    position 10 0 0
    rotation 0.7071068 0 0.7071068 0
    object "Ships"
        position 0 0 5
        component EventHarvestSpawnpoint
            ShipPrefab = WanderPoint.pf
            SpawnCount = 3
            Interval = 2
object "Forever"
    component EventHarvestSpawnpoint
        ShipPrefab = WanderPoint.pf
        SpawnCount = 0
        Interval = 2
object "Nothing"
    component EventHarvestSpawnpoint
        Interval = 2
)");
    auto spawnedAt = [&](const Vector3& where) {
        int n = 0;
        for (GameObject* o : All("WanderPoint"))
            n += Horizontal(WorldPosition(o), where) < 1e-3f;
        return n;
    };
    const Vector3 dock{15.0f, 0.0f, 0.0f};
    RunTo(0);
    EXPECT_EQ(spawnedAt(dock), 1) << "the first in the first update";
    EXPECT_EQ(spawnedAt({0.0f, 0.0f, 0.0f}), 1);
    RunTo(2 * 64 - 1);
    EXPECT_EQ(spawnedAt(dock), 1);
    RunTo(2 * 64);
    EXPECT_EQ(spawnedAt(dock), 2);
    EXPECT_NE(Find("Ships"), nullptr);
    RunTo(4 * 64 + 1);
    EXPECT_EQ(spawnedAt(dock), 3);
    EXPECT_EQ(Find("Ships"), nullptr) << "gone after its third spawn";
    RunTo(10 * 64 + 1);
    EXPECT_EQ(spawnedAt(dock), 3);
    EXPECT_EQ(spawnedAt({0.0f, 0.0f, 0.0f}), 6) << "SpawnCount 0 goes on";
    EXPECT_NE(Find("Forever"), nullptr);
    EXPECT_EQ(Get<EventHarvestSpawnpoint>("Nothing")->SpawnsDone(), 0u) << "nothing made, nothing counted";
}

}  // namespace

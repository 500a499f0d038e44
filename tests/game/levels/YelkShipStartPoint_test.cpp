// Start points: which spawner each registers with (by name, or the nearest among its ancestors),
// what it registers (its world position and rotation, its priority) and when.
#include "game/levels/YelkShipStartPoint.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelEventsFixture.h"

namespace {

class YelkShipStartPointTest : public LevelEventsFixture {};

TEST_F(YelkShipStartPointTest, RegistersItsWorldPoseWithTheSpawnerItNamesOrSitsUnder)
{
    Load(R"(
object "EventSpawner"
    component YelkEventSpawner
        PlayerShipSpawnDelay = 0
    object "Dock"
        position 5 0 0
        rotation 0.7071068 0 0.7071068 0
        object "Berth"
            position 0 0 4
            component YelkShipStartPoint
                HighPriority = 1
object "Other"
    component YelkEventSpawner
object "Far Point"
    position 100 0 -50
    component YelkShipStartPoint
        TargetName = Other
object "Named Elsewhere"
    component YelkShipStartPoint
        TargetName = Nobody
object "Not A Spawner"
object "Wrong Target"
    component YelkShipStartPoint
        TargetName = "Not A Spawner"
object "Stray"
    component YelkShipStartPoint
)");
    RunTo(0);
    const auto& under = Spawner()->StartPoints();
    ASSERT_EQ(under.size(), 1u);
    // The dock turns the berth's +4 along Z to +4 along X.
    ExpectNear(under[0].position, {9.0f, 0.0f, 0.0f}, 1e-5f);
    EXPECT_NEAR(std::fabs(Quaternion::Dot(under[0].rotation, {0.7071068f, 0.0f, 0.7071068f, 0.0f})), 1.0f, 1e-5f);
    EXPECT_TRUE(under[0].highPriority);
    const auto& named = Spawner("Other")->StartPoints();
    ASSERT_EQ(named.size(), 1u);
    ExpectNear(named[0].position, {100.0f, 0.0f, -50.0f});
    EXPECT_FALSE(named[0].highPriority);
    for (const char* name : {"Berth", "Far Point", "Named Elsewhere", "Wrong Target", "Stray"})
        EXPECT_FALSE(Get<YelkShipStartPoint>(name)->IsActive()) << name << " acts once";
}

TEST_F(YelkShipStartPointTest, AFrameDelayOfNRegistersInTheNPlusFirstUpdate)
{
    Load(R"(
object "EventSpawner"
    component YelkEventSpawner
        PlayerShipSpawnDelay = 0
    object "Late"
        component YelkShipStartPoint
            FrameDelay = 3
)");
    // Frame 0 runs its Start and first update.
    RunTo(2);
    EXPECT_TRUE(Spawner()->StartPoints().empty());
    RunTo(3);
    EXPECT_EQ(Spawner()->StartPoints().size(), 1u);
    RunTo(10);
    EXPECT_EQ(Spawner()->StartPoints().size(), 1u);
}

}  // namespace

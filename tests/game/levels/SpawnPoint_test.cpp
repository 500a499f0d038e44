// The arena's spawners: spawn points that wake near a player and spawn through the level manager,
// riding their tile; the launcher that throws its prefab on a timer; the trigger that spawns at
// its marks once.
#include "game/levels/SpawnPoint.h"

#include <gtest/gtest.h>

#include "game/GameTest.h"
#include "game/effects/SpawnEffect.h"
#include "game/levels/DMController.h"
#include "game/levels/HotDogSpawner.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SpawnOnTrigger.h"

namespace {

// Frames of a quarter second, against spawns every tenth of a second.
class SpawnPointTest : public GameTest {
protected:
    // At 0.25 seconds a frame, each Step outlasts two spawn intervals, so a spawner that caught up
    // on missed intervals would show more than one spawn per Step.
    SpawnPointTest() : GameTest(0.25f) {}
};

// The player stands at (0, 2, 0); cells are 5 wide, so two cells of range reach 10, and the
// player's 2 of height counts: sqrt(100 - 4) = 9.8 on the ground.
const char* kScene = R"(
object "DM"
    component TileLayout
    component DMController
object "LevelManager"
    component LevelManager
object "Player"
    position 0 2 0
object "Tile Near"
    position 0 0 0
    object "Near"
        position 9.7 0 0
        component SpawnPoint
            MaxSpawn = 3
            SpawnObj = WanderPoint.pf
        object "SpawnRift"
            component SpawnEffect
object "Tile Far"
    object "Far"
        position 9.9 0 0
        component SpawnPoint
            SpawnObj = WanderPoint.pf
object "None"
    component SpawnPoint
        MaxSpawn = 0
        SpawnObj = WanderPoint.pf
)";

TEST_F(SpawnPointTest, ThePointInRangeWakesAndSpawnsOncePerFrameThroughTheLevelManager)
{
    ExpectQuietStderr();
    Load(kScene);
    // The Player object already stands in range during these two frames, yet the point sleeps:
    // only players joined to the level manager count.
    Step(2);
    SpawnPoint* near = Get<SpawnPoint>("Near");
    SpawnEffect* rift = Get<SpawnEffect>("SpawnRift");
    EXPECT_FALSE(near->IsAwake()) << "no players yet";
    LevelManager* manager = Get<LevelManager>("LevelManager");
    manager->JoinPlayer(Find("Player")->GetTransform());
    Step();
    EXPECT_TRUE(near->IsAwake());
    EXPECT_EQ(near->SpawnCount(), 0) << "nothing else in the waking update";
    EXPECT_EQ(rift->GetMode(), SpawnEffect::kToNewColours);
    // From the player, Far is at 9.9 * 9.9 + 4 = 102.01, over the squared range of 100, while Near
    // is at 9.7 * 9.7 + 4 = 98.09. Without the height, 9.9 would be inside 10 and Far would wake.
    EXPECT_FALSE(Get<SpawnPoint>("Far")->IsAwake()) << "the player's height counts";
    // This point is only 2 from the player, well in range, so MaxSpawn alone keeps it asleep.
    EXPECT_FALSE(Get<SpawnPoint>("None")->IsAwake()) << "MaxSpawn 0 never wakes";

    // Waking used up the previous Step, so the first spawn falls in this loop's first pass. The
    // manager's list must grow in step with the point's own count.
    for (int spawns = 1; spawns <= 3; ++spawns) {
        Step();
        EXPECT_EQ(near->SpawnCount(), spawns);
        EXPECT_EQ(static_cast<int>(manager->Enemies().size()), spawns);
    }
    EXPECT_EQ(rift->GetMode(), SpawnEffect::kToSavedColours) << "closed after the last";
    // Another full second, ten spawn intervals, must add nothing once MaxSpawn is reached.
    Step(4);
    EXPECT_EQ(manager->Enemies().size(), 3u) << "finished";
    for (const CompHandle<Transform>& enemy : manager->Enemies()) {
        // The enemy's parent is the tile, not the point, so it is a sibling of its spawner.
        EXPECT_EQ(enemy.Get()->GetParentObject(), Find("Tile Near")) << "on the spawn point's tile";
        EXPECT_EQ(enemy.Get()->GetPosition().y, SpawnPoint::kEnemyHeight);
    }
    EXPECT_EQ(Get<DMController>("DM")->Players().size(), 3u) << "the enemies ride the tiles";
}

class LauncherTest : public GameTest {
protected:
    LauncherTest() : GameTest(0.25f) {}
};

TEST_F(LauncherTest, TheHotDogFliesAlongWorldAxesWhicheverWayTheSpawnerFaces)
{
    Load(R"(
object "Launcher"
    position 3 1 -2
    rotation 0.7071068 0 0.7071068 0
    component HotDogSpawner
        HotDogPrefab = Debris.pf
        SpawnInterval = 1
        LaunchOnStart = 1
)");
    Step();
    EXPECT_EQ(Count("Debris"), 1) << "one at start";
    Step();
    GameObject* dog = Find("Debris");
    Transform* t = dog->GetTransform();
    // The launcher is turned a quarter about the vertical, so its forward is world x. A launch
    // along its facing would put the 10 on x instead of z; the dog takes the turn but not the
    // direction.
    const Vector3 v = dog->GetRigidBody()->GetRelativeVelocity();
    EXPECT_NEAR(v.x, 0.0f, 0.2f);
    EXPECT_NEAR(v.z, 10.0f, 0.2f);
    EXPECT_NEAR(t->GetForward().x, 1.0f, 1e-3f) << "turned as the launcher";
    Step();
    EXPECT_EQ(Count("Debris"), 1);
    // The launch frame counts toward the interval: the third Step ends at 0.75 seconds with one
    // dog, and this fourth reaches 4 * 0.25 = 1.
    Step();
    EXPECT_EQ(Count("Debris"), 2) << "the next one a second (four updates) after the first";
}

TEST_F(LauncherTest, TheTriggerSpawnsAtEachMarkOnceOnLayerOne)
{
    Load(R"(
object "Trigger"
    position 1 0 1
    component SpawnOnTrigger
        SpawnPrefab = WanderPoint.pf
    object "Mark A"
        position 2 0 0
    object "Mark B"
        position 0 0 3
object "Ship"
    component Collision3D
        MaskLayer = 1
object "Enemy"
    component Collision3D
        MaskLayer = 3
)");
    Step(2);
    SpawnOnTrigger* trigger = Get<SpawnOnTrigger>("Trigger");
    // The handler is called directly, with no physics contact needed. The enemy goes first to show
    // that a refused layer does not use up the single firing.
    trigger->OnCollisionEnter(Get<Collision3D>("Enemy"));
    EXPECT_FALSE(trigger->HasFired());
    trigger->OnCollisionEnter(Get<Collision3D>("Ship"));
    EXPECT_TRUE(trigger->HasFired());
    std::vector<GameObject*> spawned = All("WanderPoint");
    ASSERT_EQ(spawned.size(), 2u);
    std::vector<Vector3> at;
    for (GameObject* s : spawned)
        at.push_back(s->GetTransform()->GetPosition());
    // Marks are children, so their offsets add to the trigger's (1, 0, 1): A gives (3, 0, 1) and B
    // gives (1, 0, 4). Either order passes, as the test does not rely on the order in which
    // objects are found.
    EXPECT_TRUE((at == std::vector<Vector3>{{1, 0, 4}, {3, 0, 1}}) || (at == std::vector<Vector3>{{3, 0, 1}, {1, 0, 4}}));
    trigger->OnCollisionEnter(Get<Collision3D>("Ship"));
    EXPECT_EQ(Count("WanderPoint"), 2) << "once only";
}

}  // namespace

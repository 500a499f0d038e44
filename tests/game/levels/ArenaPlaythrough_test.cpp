// The shipped arena played by the placer on the keyboard: the map is laid a tenth of a second in
// with the start tile at the origin, the level manager (which comes with the start tile) puts the
// keyboard runner on it; the placer swaps the start tile with its neighbour (the runner rides
// along), then brings a tile with a spawn point next to the runner, which wakes it: its rift opens
// and brutes climb out; Escape fades out and ends the game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTest.h"
#include "game/effects/SpawnEffect.h"
#include "game/levels/DMController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SpawnPoint.h"
#include "game/levels/Swappable.h"
#include "support/EventRecorder.h"

namespace {

constexpr int kKeyW = 0x11;
constexpr int kKeyA = 0x1E;
constexpr int kKeyS = 0x1F;
constexpr int kKeyD = 0x20;
constexpr int kKeyT = 0x14;
constexpr int kKeyEscape = 0x01;
// The map the clock would have drawn at this second, with a tile carrying a spawn point.
constexpr uint32_t kMapSeed = 7;

class ArenaPlaythroughTest : public GameTest {
protected:
    void TearDown() override
    {
        GameRand::FixTimeSeed(std::nullopt);
        GameTest::TearDown();
    }
    static Vector3 Cursor() { return Find("DM")->GetTransform()->GetWorldPosition(); }
    // Holds two of W A S D (moving the cursor straight along one world axis) until the cursor is
    // within a unit of the target along it.
    bool Glide(int key1, int key2, const std::function<float()>& left, int budget = 400)
    {
        harness.input().Key(key1, true);
        harness.input().Key(key2, true);
        int i = 0;
        for (; i < budget && left() > 0.8f; ++i)
            Step();
        harness.input().Key(key1, false);
        harness.input().Key(key2, false);
        Step(2);
        return i < budget;
    }
    // The cursor over the world point (x, z): D and S move it along +x, A and W along -x; W and D
    // along +z, S and A along -z.
    bool CursorTo(float x, float z)
    {
        const bool alongX = Cursor().x < x ? Glide(kKeyD, kKeyS, [&] { return x - Cursor().x; })
                                           : Glide(kKeyA, kKeyW, [&] { return Cursor().x - x; });
        const bool alongZ = Cursor().z < z ? Glide(kKeyW, kKeyD, [&] { return z - Cursor().z; })
                                           : Glide(kKeyS, kKeyA, [&] { return Cursor().z - z; });
        return alongX && alongZ;
    }
    static GameObject* TileAt(float x, float z)
    {
        const GameObject* group = Find("TileGroup");
        for (const int32_t index : group->GetTransform()->m_children) {
            Transform* t = TransformSystem::Instance()->Get(index);
            const Vector3 at = t->GetWorldPosition();
            if (std::fabs(at.x - x) < 0.5f && std::fabs(at.z - z) < 0.5f)
                return t->GetGameObject();
        }
        return nullptr;
    }
};

TEST_F(ArenaPlaythroughTest, ThePlacerSwapsTilesAndBringsASpawnPointToTheRunner)
{
    GameRand::FixTimeSeed(kMapSeed);
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\arena.scn");
    EventRecorder trace(harness);
    trace.ListenLevel();
    Step(20);
    ASSERT_NE(trace.Find("level", LEVEL_EVENT_END, "ArenaReady"), nullptr);
    EXPECT_EQ(Find("LevelMapGenerator"), nullptr) << "gone with its templates";

    // The map: the start tile at the origin with the runner on it.
    GameObject* start = TileAt(0.0f, 0.0f);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetName(), "ArenaStart");
    EXPECT_GE(Find("TileGroup")->GetTransform()->m_children.size(), 12u);
    LevelManager* manager = Get<LevelManager>("LevelManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetPlayerTransforms().size(), 1u);
    Transform* runner = manager->GetPlayerTransforms()[0].Get();
    EXPECT_EQ(runner->GetParentObject(), start);
    EXPECT_NEAR(runner->GetWorldPosition().y, 2.0f, 1e-4f) << "on the tiles' top";
    DMController* placer = Get<DMController>("DM");
    EXPECT_EQ(placer->HoveredTile(), start->GetComponent<Swappable>());

    // The start tile swaps with its neighbour along +x; the runner goes with it.
    GameObject* next = TileAt(5.0f, 0.0f);
    ASSERT_NE(next, nullptr);
    Press(kKeyT);
    ASSERT_EQ(placer->HeldTile(), start->GetComponent<Swappable>());
    ASSERT_TRUE(CursorTo(5.0f, 0.0f));
    EXPECT_EQ(placer->HoveredTile(), next->GetComponent<Swappable>());
    Press(kKeyT);
    EXPECT_EQ(TileAt(5.0f, 0.0f), start);
    EXPECT_EQ(TileAt(0.0f, 0.0f), next);
    EXPECT_NEAR(runner->GetWorldPosition().x, 5.0f, 1e-3f);

    // A spawn point's tile, out along the path, is brought into the cell next to the runner.
    std::vector<GameObject*> spawnTiles;
    for (GameObject* point : All("SpawnPoint"))
        spawnTiles.push_back(point->GetTransform()->GetParentObject());
    ASSERT_FALSE(spawnTiles.empty()) << "seed " << kMapSeed << " lays no tile with a spawn point";
    GameObject* far = spawnTiles.front();
    for (GameObject* t : spawnTiles)
        if (t->GetTransform()->GetWorldPosition().x > far->GetTransform()->GetWorldPosition().x)
            far = t;
    const Vector3 farAt = far->GetTransform()->GetWorldPosition();
    ASSERT_GT(farAt.x, 12.0f) << "out of the runner's reach to begin with";
    SpawnPoint* point = GameplayComponent::FindBelow(far, "SpawnPoint")->GetComponent<SpawnPoint>();
    EXPECT_FALSE(point->IsAwake());
    ASSERT_TRUE(CursorTo(farAt.x, farAt.z));
    Press(kKeyT);
    ASSERT_EQ(placer->HeldTile(), far->GetComponent<Swappable>());
    ASSERT_TRUE(CursorTo(0.0f, 0.0f));
    Press(kKeyT);
    EXPECT_EQ(TileAt(0.0f, 0.0f), far);
    Step();
    EXPECT_TRUE(point->IsAwake());
    EXPECT_EQ(GameplayComponent::FindBelow(far, "SpawnRift")->GetComponent<SpawnEffect>()->GetMode(),
              SpawnEffect::kToNewColours);
    // Two seconds on, the first brute climbs out onto the tile and rides the tiles like a runner.
    int frames = 0;
    while (point->SpawnCount() == 0 && frames < 64 * 3) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 64 * 2, 2);
    ASSERT_EQ(point->SpawnCount(), 1);
    ASSERT_FALSE(manager->Enemies().empty());
    Transform* brute = manager->Enemies().back().Get();
    EXPECT_EQ(brute->GetGameObject()->GetName(), "ArenaRaider");
    EXPECT_EQ(brute->GetParentObject(), far);
    EXPECT_EQ(placer->Players().back().Get(), brute);

    // Escape: five seconds of fade, three at full black, and the game ends.
    harness.input().Key(kKeyEscape, true);
    Step();
    harness.input().Key(kKeyEscape, false);
    Step(64 * 8 + 8);
    EXPECT_EQ(manager->FadeAlpha(), 1.0f);
    EXPECT_FALSE(harness.engine().IsRunning());

    EXPECT_EQ(trace.Ends(), (std::vector<std::string>{"Boot", "ArenaReady"}));
}

}  // namespace

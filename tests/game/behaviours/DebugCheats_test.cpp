// The debug cheats. While HOME is held the spawn cheat places its enemies on a circle round the
// player ship at the ship's height (both prefabs made when both keys go down, only the second
// placed; the prefab's own place without a ship), and its clear key deals the three named kinds of
// enemy ship 1e11 damage or destroys them outright, touching nothing else. The skip cheat has the
// pause menu leave for the next level through the loading scene, and does nothing without one.
#include "game/behaviours/Cheat_SkipLevel.h"
#include "game/behaviours/SpawnCheat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "BehaviourFixture.h"
#include "engine/core/AppShell.h"
#include "game/GameTest.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/ship/GenericHealth.h"
#include "support/EventRecorder.h"

namespace {

constexpr int kHome = 0xC7;
constexpr int k1 = 0x02, kNumpad8 = 0x48, k9 = 0x0A, kF9 = 0x43;

const char* const kSpawnScene = R"(
object "PlayerShip"
    position 5 1.5 -3
object "Cheats"
    component SpawnCheat
        ActivationKey = 1
        DestroyKey = 9
        SpawnPrefab = Enemy_Ship.pf
        SpawnDistance = 12
)";

class SpawnCheatTest : public GameTest {
protected:
    // Presses the keys, HOME held (or not), for one frame; the next Tap lets them go first.
    void Press(std::initializer_list<int> keys, bool home = true)
    {
        for (uint8_t& key : harness.input().keys)
            key = 0;
        Step();
        harness.input().Key(kHome, home);
        for (const int key : keys)
            harness.input().Key(key, true);
        Step();  // the spawns are placed in this frame's update and start moving from the next
        for (const int key : keys)
            harness.input().Key(key, false);
        harness.input().Key(kHome, false);
    }
    static Vector3 At(GameObject* o) { return o->GetTransform()->GetWorldPosition(); }
    // The newest object of that name (no object is destroyed in these tests, so the highest pool
    // index is the newest); null when there is none.
    static GameObject* Newest(const char* name)
    {
        const std::vector<GameObject*> all = All(name);
        return all.empty() ? nullptr : all.front();
    }
    static float Across(const Vector3& d) { return std::sqrt(d.x * d.x + d.z * d.z); }
};

const Vector3 kShip{5, 1.5f, -3};

TEST_F(SpawnCheatTest, SpawnsLandOnACircleRoundTheShipAtItsHeightInEveryDirection)
{
    Load(kSpawnScene);
    ExpectQuietStderr();
    Step();
    Press({k1}, false);
    Press({kNumpad8}, false);
    EXPECT_EQ(Count("Enemy_Ship") + Count("Enemy_Mortar_Ship"), 0) << "nothing without HOME";
    std::set<int> quarters;
    for (int i = 0; i < 24; ++i) {
        const bool second = i % 2 == 1;  // NUMPAD_8: the default second prefab
        const char* name = second ? "Enemy_Mortar_Ship" : "Enemy_Ship";
        Press({second ? kNumpad8 : k1});
        ASSERT_EQ(Count(name), i / 2 + 1) << name;
        const Vector3 d = At(Newest(name)) - kShip;
        EXPECT_NEAR(Across(d), 12.0f, 1e-3f) << name;
        EXPECT_NEAR(d.y, 0.0f, 1e-4f) << name << ": at the ship's height";
        quarters.insert((d.x >= 0 ? 0 : 1) + (d.z >= 0 ? 0 : 2));
    }
    EXPECT_EQ(quarters.size(), 4u) << "in every direction";
}

TEST_F(SpawnCheatTest, BothKeysInOneFrameMakeBothAndPlaceOnlyTheSecond)
{
    Load(kSpawnScene);
    Step();
    Press({k1, kNumpad8});
    ASSERT_EQ(Count("Enemy_Ship"), 1);
    ASSERT_EQ(Count("Enemy_Mortar_Ship"), 1);
    ExpectNear(At(Find("Enemy_Ship")), {0, 0.5f, 0}, 1e-4f, "where the prefab put it");
    EXPECT_NEAR(Across(At(Find("Enemy_Mortar_Ship")) - kShip), 12.0f, 1e-3f);
}

TEST_F(SpawnCheatTest, WithoutAShipASpawnStaysWhereItsPrefabPutItUntilOneAppears)
{
    Load(R"(
object "Cheats"
    component SpawnCheat
        ActivationKey = 1
        SpawnPrefab = Enemy_Ship.pf
)");
    ExpectQuietStderr();
    Step();
    Press({k1});
    ASSERT_EQ(Count("Enemy_Ship"), 1);
    ExpectNear(At(Find("Enemy_Ship")), {0, 0.5f, 0}, 1e-4f, "the prefab's position");
    GameObject* ship = harness.engine().Scene().CreateObject("PlayerShip");
    ship->GetTransform()->SetPosition({-20, 0, 40});
    harness.engine().Transforms().Update();
    Press({k1});
    ASSERT_EQ(Count("Enemy_Ship"), 2);
    EXPECT_NEAR(Across(At(Newest("Enemy_Ship")) - Vector3{-20, 0, 40}), 10.0f, 1e-3f)
        << "the ship found now, at the default distance";
}

TEST_F(SpawnCheatTest, TheClearKeyHitsTheThreeEnemyKindsAndNothingElse)
{
    Load(std::string(kSpawnScene) + R"(
object "Enemy_Ship"
    component GenericHealth
        Health = 5
object "Enemy_Seaflag"
    component GenericHealth
        Health = 1e9
object "Enemy_Mortar_Ship"
object "Enemy_Mortar_Ship"
object "Enemy_Raider"
    component GenericHealth
        Health = 5
object "Bystander"
)");
    Step();
    Press({k9}, false);
    Step();
    EXPECT_EQ(Count("Enemy_Mortar_Ship"), 2) << "nothing without HOME";
    harness.input().Key(kHome, true);
    harness.input().Key(k9, true);
    Step();
    EXPECT_EQ(Get<GenericHealth>("Enemy_Ship")->GetHealth(), 0.0f);
    EXPECT_EQ(Get<GenericHealth>("Enemy_Seaflag")->GetHealth(), 0.0f) << "1e11 is more than any health";
    harness.input().Key(k9, false);
    harness.input().Key(kHome, false);
    Step();
    EXPECT_EQ(Count("Enemy_Mortar_Ship"), 0) << "no health: destroyed outright";
    EXPECT_EQ(Count("Enemy_Ship"), 1) << "with health: left to its own components";
    EXPECT_EQ(Get<GenericHealth>("Enemy_Raider")->GetHealth(), 5.0f);
    EXPECT_NE(Find("Bystander"), nullptr);
    EXPECT_NE(Find("PlayerShip"), nullptr);
}

TEST_F(SpawnCheatTest, TheShippedGunboatBreaksAndTheBargeGoesAndTheLevelHearsBoth)
{
    Load(kSpawnScene);
    ExpectQuietStderr();
    EventRecorder trace(harness);
    ASSERT_TRUE(trace.ListenLevel());
    Step();
    Press({k1});
    Press({kNumpad8});
    ASSERT_EQ(Count("Enemy_Ship") + Count("Enemy_Mortar_Ship"), 2);
    Press({k9});
    Step(kEventDelay + 2);
    EXPECT_EQ(Count("Enemy_Ship") + Count("Enemy_Mortar_Ship"), 0);
    EXPECT_EQ(Count("SmallExplosion"), 1) << "the gunboat breaks in a small explosion";
    EXPECT_EQ(trace.Count("level", LEVEL_EVENT_END, "Enemy sunk"), 2) << ::testing::PrintToString(trace.Lines());
}

class SkipLevelTest : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        PersistentStore::Instance().Erase("NextLevelName");
    }
    void TearDown() override
    {
        GameTest::TearDown();
        ResetAppShellForTests();
    }
    PauseMenuMgr* Menu() { return Get<PauseMenuMgr>("UI_PauseMenu"); }
    bool StepUntilRunning()
    {
        for (int i = 0; i < 400; ++i) {
            Step();
            if (Menu()->CurrentState() == PauseMenuMgr::kRunning)
                return true;
        }
        return false;
    }
    void TapF9()
    {
        harness.input().Key(kF9, true);
        Step();
        harness.input().Key(kF9, false);
    }
};

TEST_F(SkipLevelTest, TheKeyLeavesThroughThePauseMenuForTheNextLevel)
{
    Load(R"(
include "LevelUI.pf"
object "Cheats"
    component Cheat_SkipLevel
        ActivationKey = F9
        PauseMenuName = UI_PauseMenu
        NextLevel = Behaviours.scn
)");
    ExpectQuietStderr();
    ASSERT_NE(Menu(), nullptr);
    ASSERT_TRUE(StepUntilRunning());
    TapF9();
    EXPECT_EQ(Menu()->CurrentState(), PauseMenuMgr::kLoadingLevel);
    std::string requested;
    for (int i = 0; i < 400 && requested.empty(); ++i) {
        Step();
        requested = RequestedScene();
    }
    EXPECT_EQ(requested, "Assets\\Scenes\\loadlevel.scn");
    std::string next;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\Behaviours.scn");
}

TEST_F(SkipLevelTest, NoMenuOrAnEmptyNameOrAnOpenMenuDoesNothing)
{
    Load(R"(
include "LevelUI.pf"
object "Unnamed"
    component Cheat_SkipLevel
        ActivationKey = F9
        NextLevel = Behaviours.scn
object "Misnamed"
    component Cheat_SkipLevel
        ActivationKey = F9
        PauseMenuName = UI_NoSuchMenu
        NextLevel = Behaviours.scn
object "NotAMenu"
    component Cheat_SkipLevel
        ActivationKey = F9
        PauseMenuName = Unnamed
        NextLevel = Behaviours.scn
)");
    ExpectQuietStderr();
    ASSERT_TRUE(StepUntilRunning());
    TapF9();
    Step(3);
    EXPECT_EQ(Menu()->CurrentState(), PauseMenuMgr::kRunning);
    EXPECT_EQ(RequestedScene(), "");
    // With the menu open the pause menu refuses the load.
    auto* skip = Get<Cheat_SkipLevel>("Unnamed");
    skip->m_pauseMenuName = "UI_PauseMenu";
    Menu()->SetState(PauseMenuMgr::kMenuOpen);
    TapF9();
    EXPECT_EQ(Menu()->CurrentState(), PauseMenuMgr::kMenuOpen);
    EXPECT_TRUE(Menu()->pendingLevel.empty());
}

}  // namespace

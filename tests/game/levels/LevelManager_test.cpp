// The arena level manager's set-up: players made by the pads connected (numbered and placed on
// the start tile), enemies it spawns, and the Escape fade that ends the program (unless the level
// has the pause menu, whose key Escape is then).
#include "game/levels/LevelManager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/behaviours/BehaviourScene.h"
#include "game/behaviours/CharacterController.h"
#include "game/behaviours/GameCamera.h"
#include "game/levels/DMController.h"

namespace {

constexpr int kKeyEscape = 0x01;

class LevelManagerTest : public BehaviourScene {
protected:
    // The arena with a tile group whose second tile is the start tile (at x = z = 0 locally).
    LevelManager* Start(const std::string& extra = "")
    {
        Load(extra +
             "object \"TileGroup\"\n"
             "    position 4 0 -6\n"
             "    object \"Tile A\"\n"
             "        position 8 0 0\n"
             "    object \"Tile B\"\n"
             "        position 0 1 0\n"
             "object \"LevelManager\"\n"
             "    component LevelManager\n"
             "        PlayerPrefab = WanderPoint.pf\n");
        Step();
        return Get<LevelManager>("LevelManager");
    }
};

TEST_F(LevelManagerTest, PlayersComeFromTheConnectedPadsNumberedByTheirSlot)
{
    struct Case {
        std::vector<int> pads;
        std::vector<int32_t> numbers;
    };
    const std::vector<Case> cases = {
        {{}, {1}},          // the keyboard player
        {{0}, {}},          // pad 0 takes the keyboard player's place and makes none itself
        {{0, 2}, {2}},      // one player, number 2, in the first entry
        {{1, 3}, {1, 1, 3}},  // the keyboard player and pad 1 share number 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pads.size() << " pads");
        for (bool& connected : harness.input().connected)
            connected = false;
        for (const int pad : c.pads)
            harness.input().connected[pad] = true;
        LevelManager* manager = Start();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->PlayerCount(), c.numbers.size());
        ASSERT_EQ(manager->GetPlayerTransforms().size(), c.numbers.size());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_EQ(manager->PlayerNumber(i), c.numbers[i]);
            Transform* t = manager->GetPlayerTransforms()[i].Get();
            EXPECT_EQ(t->GetParentObject(), Find("Tile B")) << "on the start tile";
        }
        // Players are found by their number: a pad-2 player has its own attack list.
        if (c.numbers == std::vector<int32_t>{2}) {
            EXPECT_TRUE(manager->AggroList(2).empty());
        }
    }
    for (bool& connected : harness.input().connected)
        connected = false;
}

TEST_F(LevelManagerTest, TheKeyboardPlayerStandsTwoUpAndSpawnedEnemiesAreListed)
{
    LevelManager* manager = Start();
    ASSERT_EQ(manager->GetPlayerTransforms().size(), 1u);
    Step();
    EXPECT_NEAR(manager->GetPlayerTransforms()[0].Get()->GetWorldPosition().y, 2.0f, 1e-5f);

    EXPECT_FALSE(manager->SpawnEnemy(-1).IsValid());
    EXPECT_TRUE(manager->Enemies().empty());
    const ObjectHandle enemy = manager->SpawnEnemy(PrefabMgr::Instance().FindIndex("WanderPoint.pf"));
    ASSERT_TRUE(enemy.IsValid());
    ASSERT_EQ(manager->Enemies().size(), 1u);
    EXPECT_EQ(manager->Enemies()[0].Get()->GetGameObject(), enemy.Resolve());
    // An enemy that is gone leaves the list.
    enemy.Resolve()->Destroy();
    Step();
    EXPECT_TRUE(manager->Enemies().empty());
}

TEST_F(LevelManagerTest, TheRunnersGoToThePlacerAndTheCameraAndTheKeyboardsKeysToThePlacer)
{
    for (bool& connected : harness.input().connected)
        connected = false;
    harness.input().connected[2] = true;
    Load("object \"DM\"\n"
         "    component TileLayout\n"
         "    component DMController\n"
         "object \"TileGroup\"\n"
         "    object \"Start\"\n"
         "object \"LevelManager\"\n"
         "    component LevelManager\n"
         "        PlayerPrefab = ArenaRunner.pf\n"
         "        CameraPrefab = ArenaCamera.pf\n");
    Step();
    LevelManager* manager = Get<LevelManager>("LevelManager");
    const auto players = manager->GetPlayerTransforms();
    ASSERT_EQ(players.size(), 2u) << "the keyboard's and pad 2's";
    const DMController* placer = Get<DMController>("DM");
    EXPECT_EQ(placer->Players(), players);
    EXPECT_EQ(placer->m_moveInput.GetName(), "KEYBOARD_WASD");
    EXPECT_EQ(placer->m_selectInput.GetName(), "T");
    EXPECT_EQ(placer->m_rotateInput.GetName(), "R");
    EXPECT_EQ(placer->m_cancelInput.GetName(), "Y");
    EXPECT_EQ(Get<GameCamera>("GameCamera")->Tracked(), players);
    const auto* keyboard = players[0].Get()->GetGameObject()->GetComponent<CharacterController>();
    EXPECT_EQ(keyboard->m_moveInput.GetName(), "KEYBOARD_IJKL");
    EXPECT_EQ(keyboard->m_jumpBtn.GetName(), "\\");
    EXPECT_EQ(keyboard->m_playerIndex, 1u);
    const auto* pad = players[1].Get()->GetGameObject()->GetComponent<CharacterController>();
    EXPECT_EQ(pad->m_playerIndex, 2u);
    EXPECT_EQ(pad->m_moveInput.GetName(), "X_THB_LEFT") << "the prefab's";
    harness.input().connected[2] = false;
}

TEST_F(LevelManagerTest, EscapeFadesOutOverFiveSecondsAndQuitsThreeSecondsLater)
{
    LevelManager* manager = Start();
    harness.input().Key(kKeyEscape, true);
    Step();
    harness.input().Key(kKeyEscape, false);
    Step(15);
    EXPECT_NEAR(manager->FadeAlpha(), 0.2f, 1e-4f) << "one second in";
    // Full black after five seconds (80 frames, give or take the rounding of the steps).
    int frames = 16;
    while (manager->QuitTimer() == 0.0f && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 80, 1);
    EXPECT_EQ(manager->FadeAlpha(), 1.0f);
    // Set to three seconds in that frame, and counted down in it already.
    EXPECT_FLOAT_EQ(manager->QuitTimer(), 3.0f - kStepDt);
    Step(kStepsPerSecond * 3 - 2);
    EXPECT_TRUE(harness.engine().IsRunning());
    Step();
    EXPECT_FALSE(harness.engine().IsRunning());
}

TEST_F(LevelManagerTest, InALevelWithThePauseMenuEscapeIsThePauseMenus)
{
    // The pause menu (switched off: it needs none of its partners here) makes the arena a level
    // a player leaves through that menu.
    LevelManager* manager = Start("object \"UI_PauseMenu\"\n"
                                  "    component PauseMenuMgr\n"
                                  "        Active = 0\n");
    harness.input().Key(kKeyEscape, true);
    Step();
    harness.input().Key(kKeyEscape, false);
    Step(16 * 9);
    EXPECT_EQ(manager->FadeAlpha(), 0.0f);
    EXPECT_TRUE(harness.engine().IsRunning());
}

}  // namespace

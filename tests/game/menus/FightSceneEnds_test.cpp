// The shipped scenes a player fights in, played headless with scripted keys: each carries the
// level interface, so Escape pauses it, a sunk ship raises the lost prompt whose Yes plays the
// level again, and in the boss scene the boss's death ends the level as won. Nothing is written on
// stderr on the way.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/AppShell.h"
#include "engine/core/SceneMgr.h"
#include "engine/gui/GUIMgr.h"
#include "game/enemies/EnemyBoss.h"
#include "game/menus/GamePause.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"
#include "support/EngineHarness.h"

namespace {

using menutest::ComponentOf;
using menutest::kEnter;
using menutest::kEscape;
using menutest::kUp;
using menutest::Shown;

constexpr float kDt = 1.0f / 32.0f;
constexpr int kSecond = 32;

class FightSceneEnds : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override
    {
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }
    void Step() { harness.Step(1, kDt); }
    template <class F>
    bool StepUntil(F done, int budget)
    {
        for (int i = 0; i < budget && !done(); ++i)
            Step();
        return done();
    }
    // Loads the scene and runs it until its pause menu has uncovered the level.
    PauseMenuMgr* LoadRunning(const std::string& scene)
    {
        harness.LoadScene("Assets\\Scenes\\" + scene);
        PauseMenuMgr* pause = ComponentOf<PauseMenuMgr>("UI_PauseMenu");
        if (pause && !StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kRunning; }, 4 * kSecond))
            return nullptr;
        return pause;
    }
    static bool PointerShown()
    {
        const GUIImage* cursor = GUIMgr::Instance()->GetCursorImage();
        return cursor && cursor->active;
    }

    EngineHarness harness;
    menutest::MenuInput input{harness, [this] { Step(); }};
};

TEST_P(FightSceneEnds, EscapePausesAndASunkShipRaisesTheLostPromptWhoseYesPlaysAgain)
{
    ASSERT_TRUE(harness.Ok());
    testing::internal::CaptureStderr();
    PauseMenuMgr* pause = LoadRunning(GetParam());
    ASSERT_NE(pause, nullptr) << "the level interface is in the scene";
    EXPECT_FALSE(PointerShown()) << "the pointer is hidden in play";

    input.TapKey(kEscape);
    EXPECT_EQ(pause->CurrentState(), PauseMenuMgr::kMenuOpen);
    EXPECT_TRUE(game_pause::EnginePaused());
    EXPECT_TRUE(PointerShown()) << "and shown in the menu";
    input.TapKey(kEscape);
    EXPECT_EQ(pause->CurrentState(), PauseMenuMgr::kRunning);
    EXPECT_FALSE(PointerShown());

    // The ship sinks: its staged explosion, then the level is lost.
    GenericHealth* hull = ComponentOf<GenericHealth>("PlayerShip");
    ASSERT_NE(hull, nullptr);
    hull->TakeDamage(hull->GetMaxHealth());
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kLevelComplete; }, 8 * kSecond));
    EXPECT_TRUE(Shown("UI_RetryLvlText")) << "the lost level's question";
    EXPECT_FALSE(Shown("UI_WonLvlText"));
    EXPECT_TRUE(Shown("UI_ScreenDimImg")) << "the level dims under the prompt";
    EXPECT_TRUE(PointerShown());

    // Yes plays the level again: the slices close in and the scene loads anew.
    input.TapKey(kUp);
    input.TapKey(kEnter);
    SceneMgr* scene = GetSceneMgr();
    ASSERT_TRUE(StepUntil([&] { return scene->IsSceneChangeRequested(); }, 4 * kSecond));
    EXPECT_EQ(scene->PendingScenePath(), "Assets\\Scenes\\" + std::string(GetParam()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, FightSceneEnds,
                         ::testing::Values("Ship.scn", "Enemies.scn", "Hazards.scn", "Boss.scn"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

class BossSceneEnd : public FightSceneEnds {};

TEST_F(BossSceneEnd, TheBossDeathWinsTheLevel)
{
    ASSERT_TRUE(harness.Ok());
    testing::internal::CaptureStderr();
    PauseMenuMgr* pause = LoadRunning("Boss.scn");
    ASSERT_NE(pause, nullptr);
    EnemyBoss* boss = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (boss = ComponentOf<EnemyBoss>("Boss")) != nullptr; }, 4 * kSecond));
    GenericHealth* health = ComponentOf<GenericHealth>("Boss");
    ASSERT_NE(health, nullptr);
    // Its death, however it comes: the fortress burns and blows up, then the level is won.
    health->m_health = 0.0f;
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kLevelComplete; }, 10 * kSecond));
    EXPECT_TRUE(Shown("UI_WonLvlText")) << "the won level's question";
    EXPECT_FALSE(Shown("UI_RetryLvlText"));
    // No goes back to the main menu through the loading scene.
    input.TapKey(kEnter);
    SceneMgr* scene = GetSceneMgr();
    ASSERT_TRUE(StepUntil([&] { return scene->IsSceneChangeRequested(); }, 4 * kSecond));
    EXPECT_EQ(scene->PendingScenePath(), "Assets\\Scenes\\loadlevel.scn");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

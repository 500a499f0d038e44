// A play-through with scripted keys over fixed frames: from the start scene (logo.scn) through
// the title and the main menu into the first level, where Escape pauses it; the pause menu's
// Main Menu, answered Yes, covers the level and goes back through the loading scene to the main
// menu. Nothing is written on stderr on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AppShell.h"
#include "engine/core/SceneMgr.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/GamePause.h"
#include "game/menus/MainMenuMgr_QX.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseMenuMgr.h"
#include "support/EngineHarness.h"

namespace {

using menutest::ComponentOf;
using menutest::kDown;
using menutest::kEnter;
using menutest::kEscape;
using menutest::kSpace;
using menutest::kUp;

class PausePlaythrough : public GameTest {
protected:
    void TearDown() override
    {
        GameTest::TearDown();
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }
    // One frame, noting each scene change asked for.
    void Step()
    {
        GameTest::Step();
        ++frames;
        SceneMgr* scene = GetSceneMgr();
        if (scene->IsSceneChangeRequested() && (scenes.empty() || scenes.back() != scene->PendingScenePath()))
            scenes.push_back(scene->PendingScenePath());
    }
    // Steps until done() holds, within the budget of frames; false when it ran out.
    template <class F>
    bool StepUntil(F done, int budget = 64 * 30)
    {
        for (int i = 0; i < budget; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    menutest::MenuInput input{harness, [this] { Step(); }};
    std::vector<std::string> scenes;
    int frames = 0;
};

TEST_F(PausePlaythrough, FromTheLogoIntoTheLevelPausedAndBackToTheMainMenu)
{
    PersistentStore::Instance().Erase("Progress");
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\logo.scn");

    // The logo plays to its end; Space skips the title once it shows.
    MainMenuMgr_QX* mainMenu = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        if ((mainMenu = ComponentOf<MainMenuMgr_QX>("MainMenu")))
            return true;
        if (scenes.size() == 1 && frames % 40 == 39)
            input.TapKey(kSpace);
        return false;
    }));
    // Press start, pick Start (the second item).
    ASSERT_TRUE(StepUntil([&] { return mainMenu->CurrentState() == MainMenuMgr_QX::kTitle; }));
    input.TapKey(kEnter);
    ASSERT_TRUE(StepUntil([&] { return mainMenu->CurrentState() == MainMenuMgr_QX::kMenu; }));
    input.TapKey(kDown);
    ASSERT_EQ(mainMenu->SelectedItem(), MainMenuMgr_QX::kStart);
    input.TapKey(kEnter);

    // The ship sails off, the loading scene, then the level with its pause menu.
    PauseMenuMgr* pause = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (pause = ComponentOf<PauseMenuMgr>("UI_PauseMenu")) != nullptr; }));
    EXPECT_NE(FindGameObject("Level1Trace"), nullptr) << "the first level";
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kRunning; }));
    EXPECT_FALSE(game_pause::EnginePaused());

    // Paused with Escape; four items down to Main Menu; Yes.
    input.TapKey(kEscape);
    ASSERT_EQ(pause->CurrentState(), PauseMenuMgr::kMenuOpen);
    EXPECT_TRUE(game_pause::EnginePaused());
    for (int i = 0; i < 4; ++i)
        input.TapKey(kDown);
    input.TapKey(kEnter);
    ASSERT_EQ(pause->CurrentState(), PauseMenuMgr::kQuitToMenuPage);
    input.TapKey(kUp);
    input.TapKey(kEnter);
    EXPECT_EQ(pause->CurrentState(), PauseMenuMgr::kTransiting);

    // Back in the main menu, running.
    ASSERT_TRUE(StepUntil([&] { return FindGameObject("MainMenu") != nullptr; }));
    EXPECT_FALSE(game_pause::EnginePaused());
    EXPECT_EQ(scenes, (std::vector<std::string>{"Assets\\Scenes\\title.scn", "Assets\\Scenes\\mainmenu.scn",
                                                "Assets\\Scenes\\loadlevel.scn", "Assets\\Scenes\\level1.scn",
                                                "Assets\\Scenes\\loadlevel.scn", "Assets\\Scenes\\mainmenu.scn"}));
    EXPECT_LT(frames, 64 * 60) << "within a minute of play";
}

}  // namespace

// The pause menu of a level, on the level interface every level takes in (LevelUI.pf): Escape, P
// or a pad's Start pauses and resumes, the highlight moves without wrapping, the shared screens
// open over it and give it back, restart reloads the level and the main-menu item goes through the
// loading scene, LEVEL_END opens the retry prompt and records the event counter, and the lost
// window focus pauses the game without ever resuming a pause the menu holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/AppShell.h"
#include "engine/core/SceneMgr.h"
#include "engine/gui/GUIButtonComp.h"
#include "engine/gui/GUIImageComp.h"
#include "engine/gui/GUITextComp.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/GamePause.h"
#include "game/menus/MenuCommonItems.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/scenarios/EventCounterScenario.h"
#include "support/EngineHarness.h"
#include "support/SceneSource.h"

namespace {

using menutest::ComponentOf;
using menutest::PositionOf;
using menutest::Shown;
using menutest::kDown;
using menutest::kEnter;
using menutest::kEscape;
using menutest::kUp;
using State = PauseMenuMgr::State;

constexpr int kP = 0x19;
constexpr int kBackspace = 0x0E;

// A level with the interface and the counter the menu records at the level's end.
const char* const kLevel = R"(
include "LevelUI.pf"
object "OutroCineEvt"
    component EventCounterScenario
        IsTriggered = 1
        EventNameId = "Buoy"
        EventNumberTarget = 99
)";

class PauseMenuTest : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        PersistentStore::Instance().Erase("NextLevelName");
        PersistentStore::Instance().Erase("LastCompleted");
        ExpectQuietStderr();
        ASSERT_NO_FATAL_FAILURE(Compile(kLevel, levelPath));
        LoadFile(levelPath);
        FindMenu();
    }
    void TearDown() override
    {
        GameTest::TearDown();
        ResetAppShellForTests();
    }
    void FindMenu()
    {
        menu = ComponentOf<PauseMenuMgr>("UI_PauseMenu");
        common = ComponentOf<MenuCommonItems>("UI_CommonMenu");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(common, nullptr);
    }
    int StepUntil(int32_t state, int limit = 400)
    {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (menu->CurrentState() == state)
                return i;
        }
        return -1;
    }
    void ToRunning() { ASSERT_GT(StepUntil(State::kRunning), 0); }
    void Pick(int item)
    {
        while (menu->Selection() < item)
            input.TapKey(kDown);
        while (menu->Selection() > item)
            input.TapKey(kUp);
        input.TapKey(kEnter);
    }
    // Steps until the scene manager has a change asked for; the path asked for ("" if none).
    std::string StepUntilSceneRequest(int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (GetSceneMgr()->IsSceneChangeRequested())
                return GetSceneMgr()->PendingScenePath();
            Step();
        }
        return "";
    }
    bool MenuShown() const
    {
        for (const char* item : PauseMenuMgr::kItemNames)
            if (!Shown(item))
                return false;
        return Shown("UI_PauseBgImg") && Shown("UI_PauseSelBgImg") && Shown("UI_PausePlayerText");
    }
    bool MenuHidden() const
    {
        for (const char* item : PauseMenuMgr::kItemNames)
            if (Shown(item))
                return false;
        return !Shown("UI_PauseBgImg") && !Shown("UI_PauseSelBgImg") && !Shown("UI_PausePlayerText");
    }
    static std::string PlayerText()
    {
        auto* text = ComponentOf<GUITextComp>("UI_PausePlayerText");
        return text ? text->GetText() : "";
    }

    std::string levelPath;
    menutest::MenuInput input{harness, [this] { Step(); }};
    PauseMenuMgr* menu = nullptr;
    MenuCommonItems* common = nullptr;
};

TEST_F(PauseMenuTest, TheLevelIsUncoveredThenEscapePOrStartPausesAndResumes)
{
    Step();
    EXPECT_EQ(menu->CurrentState(), State::kRevealing);
    EXPECT_TRUE(MenuHidden());
    input.TapKey(kEscape);
    EXPECT_EQ(menu->CurrentState(), State::kRevealing) << "no pausing while the screen uncovers";
    ToRunning();
    EXPECT_FALSE(game_pause::EnginePaused());

    struct {
        const char* how;
        std::function<void()> open, close;
        int32_t player;
    } cases[] = {
        {"Escape, Escape", [&] { input.TapKey(kEscape); }, [&] { input.TapKey(kEscape); }, 0},
        {"P, Backspace", [&] { input.TapKey(kP); }, [&] { input.TapKey(kBackspace); }, 0},
        {"pad 2 Start, pad 2 B", [&] { input.TapButton(2, kPadStart); }, [&] { input.TapButton(2, kPadB); }, 2},
        {"pad 3 Start, pad 3 Start", [&] { input.TapButton(3, kPadStart); }, [&] { input.TapButton(3, kPadStart); }, 3},
    };
    for (const auto& c : cases) {
        c.open();
        ASSERT_EQ(menu->CurrentState(), State::kMenuOpen) << c.how;
        EXPECT_EQ(menu->Player(), c.player) << c.how;
        EXPECT_TRUE(game_pause::EnginePaused()) << c.how;
        EXPECT_TRUE(MenuShown()) << c.how;
        EXPECT_EQ(PlayerText(), "P" + std::to_string(c.player + 1) + " paused the game") << c.how;
        EXPECT_EQ(menu->Selection(), 0);
        EXPECT_EQ(PositionOf("UI_PauseSelBgImg"), PositionOf("UI_ResumeGame"));
        Step(5);
        EXPECT_EQ(menu->CurrentState(), State::kMenuOpen) << c.how << ": the menu works while paused";
        c.close();
        EXPECT_EQ(menu->CurrentState(), State::kRunning) << c.how;
        EXPECT_FALSE(game_pause::EnginePaused()) << c.how;
        EXPECT_TRUE(MenuHidden()) << c.how;
    }
}

TEST_F(PauseMenuTest, OnlyTheOpeningPadAndTheKeyboardDriveTheMenuWhichNeverWraps)
{
    ToRunning();
    // Pads 1 and 2 in the same frame: the lower one opens it.
    harness.input().connected[1] = harness.input().connected[2] = true;
    harness.input().pads[1].buttons = harness.input().pads[2].buttons = kPadStart;
    Step();
    harness.input().pads[1].buttons = harness.input().pads[2].buttons = 0;
    Step();
    ASSERT_EQ(menu->CurrentState(), State::kMenuOpen);
    EXPECT_EQ(menu->Player(), 1);

    input.TapButton(2, kPadB);
    input.TapButton(0, kPadDpadDown);
    EXPECT_EQ(menu->CurrentState(), State::kMenuOpen) << "another pad's B does nothing";
    EXPECT_EQ(menu->Selection(), 0) << "nor its d-pad";

    input.TapKey(kUp);
    EXPECT_EQ(menu->Selection(), 0) << "no wrap at the top";
    for (int expected = 1; expected <= 6; ++expected) {
        if (expected % 2)
            input.TapButton(1, kPadDpadDown);
        else
            input.TapKey(kDown);
        EXPECT_EQ(menu->Selection(), expected);
        EXPECT_EQ(PositionOf("UI_PauseSelBgImg"), PositionOf(PauseMenuMgr::kItemNames[expected]));
    }
    input.TapKey(kDown);
    EXPECT_EQ(menu->Selection(), 6) << "no wrap at the bottom";

    // The opening pad's stick steps at once and then every 0.3 s (20 frames).
    input.HoldStick(1, 0, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(menu->Selection(), 5);
    Step(19);
    EXPECT_EQ(menu->Selection(), 5);
    Step();
    EXPECT_EQ(menu->Selection(), 4);
    input.HoldStick(1, 0, 0.0f, 0.0f);
    Step();
    // Resume picked with A closes the menu.
    while (menu->Selection() > 0)
        input.TapKey(kUp);
    input.TapButton(1, kPadA);
    EXPECT_EQ(menu->CurrentState(), State::kRunning);
    EXPECT_FALSE(game_pause::EnginePaused());

    // A keyboard start in the frame of a pad's start makes it player 0's.
    harness.input().pads[3].buttons = kPadStart;
    harness.input().connected[3] = true;
    harness.input().Key(kEscape, true);
    Step();
    harness.input().pads[3].buttons = 0;
    harness.input().Key(kEscape, false);
    Step();
    EXPECT_EQ(menu->Player(), 0);
}

TEST_F(PauseMenuTest, SharedScreensOpenOverTheMenuAndGiveItBack)
{
    ToRunning();
    const struct {
        int item;
        int32_t mode;
        int32_t state;
    } screens[] = {
        {1, MenuCommonItems::kRestartPrompt, State::kRestartPage},    {2, MenuCommonItems::kOptions, State::kOptionsPage},
        {3, MenuCommonItems::kHowToPlay, State::kHowToPlayPage},      {4, MenuCommonItems::kReturnPrompt, State::kQuitToMenuPage},
        {5, MenuCommonItems::kCredits, State::kCreditsPage},          {6, MenuCommonItems::kQuitPrompt, State::kQuitGamePage},
    };
    input.TapKey(kEscape);
    for (const auto& s : screens) {
        Pick(s.item);
        EXPECT_EQ(menu->CurrentState(), s.state) << s.item;
        EXPECT_EQ(common->CurrentMode(), s.mode) << s.item;
        EXPECT_TRUE(MenuShown()) << "the menu stays beneath";
        EXPECT_TRUE(game_pause::EnginePaused());
        // Escape leaves the screen; the same release does not close the menu too.
        input.TapKey(kEscape);
        EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kNone) << s.item;
        EXPECT_EQ(menu->CurrentState(), State::kMenuOpen) << s.item;
        Step(3);
        EXPECT_EQ(menu->CurrentState(), State::kMenuOpen) << s.item;
        EXPECT_TRUE(game_pause::EnginePaused());
        EXPECT_EQ(menu->Selection(), s.item);
    }
    // The prompt's No (its first answer) comes back too.
    Pick(1);
    input.TapKey(kEnter);
    EXPECT_EQ(menu->CurrentState(), State::kMenuOpen);
}

TEST_F(PauseMenuTest, RestartReloadsTheLevelRunning)
{
    ToRunning();
    PersistentStore::Instance().SetString("NextLevelName", "Assets\\Scenes\\kept.scn");
    input.TapKey(kEscape);
    Pick(1);
    input.TapKey(kUp);  // Yes
    input.TapKey(kEnter);
    EXPECT_EQ(menu->CurrentState(), State::kTransiting);
    EXPECT_EQ(StepUntilSceneRequest(), levelPath);
    std::string next;
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\kept.scn") << "a restart leaves the hand-over alone";
    Step(3);
    FindMenu();
    EXPECT_EQ(menu->CurrentState(), State::kRevealing) << "a new level";
    EXPECT_FALSE(game_pause::EnginePaused()) << "the restarted level runs";
}

TEST_F(PauseMenuTest, MainMenuGoesThroughTheLoadingScene)
{
    menu->m_loadInterSceneName = "other.scn";
    ToRunning();
    input.TapKey(kEscape);
    Pick(4);
    input.TapKey(kUp);
    input.TapKey(kEnter);
    ASSERT_EQ(menu->CurrentState(), State::kTransiting);
    EXPECT_EQ(StepUntilSceneRequest(), "Assets\\Scenes\\loadlevel.scn") << "the main menu path always uses it";
    std::string next;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\mainmenu.scn");
    EXPECT_FALSE(game_pause::EnginePaused()) << "the game leaves running";
    // The loading scene then loads the main menu.
    for (int i = 0; i < 600 && !FindGameObject("MainMenu"); ++i)
        Step();
    EXPECT_NE(FindGameObject("MainMenu"), nullptr);
}

TEST_F(PauseMenuTest, LevelEndOpensTheRetryPromptAndRecordsTheCounter)
{
    ToRunning();
    ComponentOf<EventCounterScenario>("OutroCineEvt")->m_eventNumberCounter = 3;
    input.TapKey(kEscape);
    // Queued events wait while the game is paused; one dispatched at once reaches the menu.
    EventSystem::Instance()->Dispatch(LevelEventType(LEVEL_END, new LevelEventData("")));
    Step();
    EXPECT_EQ(menu->CurrentState(), State::kLevelComplete);
    EXPECT_EQ(common->CurrentMode(), MenuCommonItems::kRetryPrompt);
    EXPECT_TRUE(game_pause::EnginePaused()) << "the open menu's pause stays";
    int32_t recorded = 0;
    EXPECT_TRUE(PersistentStore::Instance().TryGetInt("LastCompleted", recorded));
    EXPECT_EQ(recorded, 3);
    // No (the first answer) returns to the main menu.
    input.TapKey(kEnter);
    EXPECT_EQ(StepUntilSceneRequest(), "Assets\\Scenes\\loadlevel.scn");
    std::string next;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\mainmenu.scn");
}

TEST_F(PauseMenuTest, RetryYesRestartsALevelThatEndedWhileRunning)
{
    ToRunning();
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_END, new LevelEventData("")));
    Step(3);
    ASSERT_EQ(menu->CurrentState(), State::kLevelComplete);
    EXPECT_FALSE(game_pause::EnginePaused()) << "the retry prompt does not pause";
    input.TapKey(kUp);
    input.TapButton(2, kPadA);  // any pad answers it
    EXPECT_EQ(StepUntilSceneRequest(), levelPath);
}

TEST_F(PauseMenuTest, TheWinEventAndLoadLevelLeaveThroughTheLoadingScene)
{
    menu->m_winEventStr = "Harbour won";
    menu->m_winSceneName = "Behaviours.scn";
    ToRunning();
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("")));
    Step(3);
    EXPECT_EQ(menu->CurrentState(), State::kRunning) << "an empty name never matches";
    GameplayComponent::QueueEvent(new LevelEventType(LEVEL_EVENT_END, new LevelEventData("Harbour won")));
    Step(3);
    EXPECT_EQ(menu->CurrentState(), State::kLoadingLevel);
    menu->LoadLevel("Scenario.scn");
    EXPECT_EQ(menu->pendingLevel, "Behaviours.scn") << "LoadLevel only while running";
    EXPECT_EQ(StepUntilSceneRequest(), "Assets\\Scenes\\loadlevel.scn");
    std::string next;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\Behaviours.scn");
}

TEST_F(PauseMenuTest, TheLostFocusPausesAndNeverResumesTheMenusPause)
{
    ToRunning();
    // Lost and regained while running.
    NotifyFocusChange(false);
    EXPECT_TRUE(game_pause::EnginePaused());
    Step(3);
    NotifyFocusChange(true);
    EXPECT_FALSE(game_pause::EnginePaused());

    // Lost, the menu opened and the focus back: the menu's pause stays.
    NotifyFocusChange(false);
    input.TapKey(kEscape);
    ASSERT_EQ(menu->CurrentState(), State::kMenuOpen);
    NotifyFocusChange(true);
    EXPECT_TRUE(game_pause::EnginePaused()) << "the focus resumes only what it paused";
    input.TapKey(kDown);
    EXPECT_EQ(menu->Selection(), 1) << "the menu still reads its input";
    input.TapKey(kEscape);
    EXPECT_FALSE(game_pause::EnginePaused());

    // Lost, the menu opened and closed: paused until the focus is back.
    NotifyFocusChange(false);
    input.TapKey(kEscape);
    input.TapKey(kEscape);
    EXPECT_EQ(menu->CurrentState(), State::kRunning);
    EXPECT_TRUE(game_pause::EnginePaused());
    NotifyFocusChange(true);
    EXPECT_FALSE(game_pause::EnginePaused());

    // The menu open, then the focus lost and regained: still paused, and closing resumes.
    input.TapKey(kEscape);
    NotifyFocusChange(false);
    NotifyFocusChange(true);
    EXPECT_TRUE(game_pause::EnginePaused());
    input.TapKey(kEscape);
    EXPECT_FALSE(game_pause::EnginePaused());
    // The menu open and the focus lost: closing the menu leaves the game paused.
    input.TapKey(kEscape);
    NotifyFocusChange(false);
    input.TapKey(kEscape);
    EXPECT_TRUE(game_pause::EnginePaused());
    NotifyFocusChange(true);
    EXPECT_FALSE(game_pause::EnginePaused());
}

}  // namespace

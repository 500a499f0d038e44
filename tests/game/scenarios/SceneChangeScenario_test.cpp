// The scene-change steps: LoadSceneScenario asks for a scene (or the running one again) and the
// engine loads it two frames later; TransitToSceneScenario asks the level's pause menu to cover
// the screen and leave through the loading scene, only while the game runs with the menu closed,
// and publishes its end either way.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"
#include "engine/core/AppShell.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/GamePause.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/scenarios/LoadSceneScenario.h"
#include "game/scenarios/TransitToSceneScenario.h"

namespace {

// A level with the level interface and a transit step waiting for "Done".
const char* const kOnwardLevel = R"(
include "LevelUI.pf"
object "Onward"
    component TransitToSceneScenario
        PauseMenuName = UI_PauseMenu
        NextScene = Behaviours.scn
        ScenarioTriggerId = Done
        ScenarioStringId = Onward
)";

class SceneChangeTest : public ScenarioFixture {
protected:
    void TearDown() override
    {
        ScenarioFixture::TearDown();
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }
    // Runs until the pause menu (the level interface's) lets the game run.
    void ToRunning()
    {
        menu = Get<PauseMenuMgr>("UI_PauseMenu");
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < 200 && menu->CurrentState() != PauseMenuMgr::kRunning; ++i)
            RunTo(Frame() + 1);
        ASSERT_EQ(menu->CurrentState(), PauseMenuMgr::kRunning);
    }
    // Runs until a scene change is asked for; the path asked for.
    std::string RunUntilSceneRequest(int limit = 200)
    {
        for (int i = 0; i < limit && !GetSceneMgr()->IsSceneChangeRequested(); ++i)
            RunTo(Frame() + 1);
        return GetSceneMgr()->IsSceneChangeRequested() ? GetSceneMgr()->PendingScenePath() : "";
    }

    PauseMenuMgr* menu = nullptr;
};

TEST_F(SceneChangeTest, LoadSceneLoadsTheNamedSceneTwoFramesAfterItsTrigger)
{
    Load(R"(
object "Go"
    component TimerScenario
        IsTriggered = 1
        Duration = 0.25
        ScenarioStringId = Go
object "Next"
    component LoadSceneScenario
        SceneName = loadlevel.scn
        ScenarioTriggerId = Go
        ScenarioStringId = Leaving
)");
    const int go = 15 + kEventDelay;  // the timer ends in frame 15
    RunTo(go - 1);
    EXPECT_FALSE(GetSceneMgr()->IsSceneChangeRequested());
    RunTo(go);
    EXPECT_TRUE(GetSceneMgr()->IsSceneChangeRequested());
    EXPECT_EQ(GetSceneMgr()->PendingScenePath(), "Assets\\Scenes\\loadlevel.scn");
    EXPECT_TRUE(Get<LoadSceneScenario>("Next")->IsTriggered());
    EXPECT_EQ(Trace(), TraceTable({{go, kEnd, "Go"}})) << "its start is queued, and its scene goes";
    RunTo(go + 1);
    EXPECT_EQ(FindGameObject("loadscene"), nullptr);
    RunTo(go + 2);
    EXPECT_NE(FindGameObject("loadscene"), nullptr) << "the loading scene runs";
}

TEST_F(SceneChangeTest, AnArmedLoadWithoutANameReloadsTheRunningScene)
{
    Load(R"(
object "Again"
    component LoadSceneScenario
        IsTriggered = 1
)");
    const std::string path = GetSceneMgr()->PendingScenePath();
    RunTo(0);
    EXPECT_TRUE(GetSceneMgr()->IsSceneChangeRequested());
    EXPECT_EQ(GetSceneMgr()->PendingScenePath(), path);
    RunTo(2);
    EXPECT_NE(Get<LoadSceneScenario>("Again"), nullptr) << "the scene came back";
    EXPECT_TRUE(Trace().empty()) << "an armed step announces nothing";
}

TEST_F(SceneChangeTest, TransitCoversTheScreenAndLeavesForTheNextSceneThroughTheLoadingScene)
{
    PersistentStore::Instance().Erase("NextLevelName");
    Load(kOnwardLevel);
    ToRunning();
    const int said = Frame();
    Say(LEVEL_EVENT_END, "Done");
    RunTo(said + kEventDelay + 1);
    EXPECT_EQ(menu->CurrentState(), PauseMenuMgr::kLoadingLevel);
    EXPECT_EQ(menu->pendingLevel, "Behaviours.scn");
    EXPECT_TRUE(Get<TransitToSceneScenario>("Onward")->IsActive()) << "it stays active";
    const int heard = said + kEventDelay;
    EXPECT_EQ(Trace(), TraceTable({{heard, kEnd, "Done"}, {heard + 1, kStart, "Onward"}, {heard + 1, kEnd, "Onward"}}));
    // The cover (1 s) and the loading icon (0.5 s), then the loading scene with the hand-over.
    EXPECT_EQ(RunUntilSceneRequest(), "Assets\\Scenes\\loadlevel.scn");
    EXPECT_GE(Frame() - heard, 96 - 2);
    std::string next;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\Behaviours.scn");
    for (int i = 0; i < 600 && !FindGameObject("Plim"); ++i)
        Step();
    EXPECT_NE(FindGameObject("Plim"), nullptr) << "the next scene is loaded";
}

TEST_F(SceneChangeTest, TransitOnlyPublishesWhenTheMenuIsOpenOrMissing)
{
    Load(std::string(kOnwardLevel) + R"(object "Nowhere"
    component TransitToSceneScenario
        PauseMenuName = NoSuchMenu
        NextScene = Behaviours.scn
        ScenarioTriggerId = Lost
        ScenarioStringId = Nowhere
)");
    ToRunning();
    menutest::MenuInput input(harness, [this] { RunTo(Frame() + 1); });
    input.TapKey(menutest::kEscape);
    ASSERT_EQ(menu->CurrentState(), PauseMenuMgr::kMenuOpen);
    const int said = Frame();
    // Queued events wait while the game is paused: dispatched at once, as a step would be heard.
    Dispatch(LEVEL_EVENT_END, "Done");
    RunTo(said + 3);
    EXPECT_EQ(menu->CurrentState(), PauseMenuMgr::kMenuOpen) << "nothing is asked of an open menu";
    input.TapKey(menutest::kEscape);
    testing::internal::CaptureStderr();
    const int lost = Frame();
    Say(LEVEL_EVENT_END, "Lost");
    RunTo(lost + kEventDelay + 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NoSuchMenu"), std::string::npos);
    EXPECT_EQ(menu->CurrentState(), PauseMenuMgr::kRunning);
    const int heard = lost + kEventDelay;
    const std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
              TraceTable({{heard, kEnd, "Lost"}, {heard + 1, kStart, "Nowhere"}, {heard + 1, kEnd, "Nowhere"}}));
    // The step heard while the menu was open queued its start and end; they came once the game ran.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const std::string& line) { return line.ends_with("level LEVEL_EVENT_END \"Onward\""); }))
        << "the step with the open menu published its end";
    (void)said;
}

TEST_F(SceneChangeTest, AnArmedTransitAsksInItsFirstFrameWithoutAStart)
{
    Load(R"(
include "LevelUI.pf"
object "Armed"
    component TransitToSceneScenario
        IsTriggered = 1
        PauseMenuName = UI_PauseMenu
        NextScene = Behaviours.scn
        ScenarioStringId = Armed
)");
    RunTo(0);
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    EXPECT_NE(pause->CurrentState(), PauseMenuMgr::kLoadingLevel) << "the menu was still uncovering the level";
    RunTo(kEventDelay);
    EXPECT_EQ(Trace(), TraceTable({{kEventDelay, kEnd, "Armed"}})) << "queued in its Start, frame 0";
}

}  // namespace

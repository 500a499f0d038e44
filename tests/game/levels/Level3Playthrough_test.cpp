// The campaign's last level (level3.scn) played headless with scripted keys at a fixed frame time:
// - to its end: the briefing and the quest, the fortress's entrance under the letterbox with the
//   warning, the fight through its phases by the keyboard player at the bow guns, the boss dead,
//   the outro, and on through the loading scene to the credits and from them to the main menu;
// - lost: a crew that does nothing sinks within a few minutes, the retry prompt comes up at the
//   level's end and Yes plays the level again with the ship back at its start point;
// - won stays won: once the fortress is gone nothing can sink the ship, and a sinking under way
//   then stops, so the outro goes on to the credits with no retry prompt;
// - bounded: a ship out past the arena's bounds hears the captain call it back;
// - saved: the level saves itself as it starts, the pause menu leaves to the main menu, and in a
//   new run of the game (the logo reads the save file) Continue comes back to it.
// Each checks the level's trace of named level events; nothing is written on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../PlaythroughScene.h"
#include "../enemies/BossGunner.h"
#include "engine/audio/Audio.h"
#include "engine/core/AppShell.h"
#include "engine/core/SceneMgr.h"
#include "game/enemies/EnemyBoss.h"
#include "game/levels/PersistentStore.h"
#include "game/menus/CinematicMgr.h"
#include "game/menus/GamePause.h"
#include "game/menus/MainMenuMgr_QX.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"

namespace {

using menutest::kDown;
using menutest::kEnter;
using menutest::kEscape;
using menutest::kUp;
using menutest::Shown;

constexpr int kE = 0x12;      // player 1 walks to the next station
constexpr int kF = 0x21;      // the bow guns
constexpr int kSpace = 0x39;  // the deck guns
constexpr const char* kLevel = "Assets\\Scenes\\level3.scn";
const Vector3 kStartPoint{0.0f, 0.6f, -55.0f};

class Level3Test : public PlaythroughScene {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ok());
        PersistentStore::Instance().Erase("Progress");
        ExpectQuietStderr();
    }
    void TearDown() override
    {
        PlaythroughScene::TearDown();
        ResetAppShellForTests();
        game_pause::ReleaseAll();
    }
    // Loads the level and runs it until its pause menu has uncovered it.
    PauseMenuMgr* LoadLevel()
    {
        LoadFile(kLevel);
        if (!trace.ListenLevel())
            return nullptr;
        PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
        if (!pause || !StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kRunning; }, 4 * kStepsPerSecond))
            return nullptr;
        return pause;
    }
    // Whether the names appear in the trace's named starts and ends in this order (others between).
    ::testing::AssertionResult InOrder(const std::vector<std::string>& expected) const
    {
        const std::vector<std::string> heard = NamedStartsAndEnds();
        auto at = heard.begin();
        for (const std::string& e : expected) {
            at = std::find(at, heard.end(), e);
            if (at == heard.end())
                return ::testing::AssertionFailure() << "\"" << e << "\" missing or out of order";
            ++at;
        }
        return ::testing::AssertionSuccess();
    }
    int Times(const char* name) const
    {
        const std::vector<std::string> heard = NamedStartsAndEnds();
        return static_cast<int>(std::count(heard.begin(), heard.end(), std::string("END ") + name));
    }
    // The ship's distance from its start point across the sea (the waves lift and drop it).
    float FromStartPoint() const
    {
        Vector3 d = Find("PlayerShip")->GetTransform()->GetWorldPosition() - kStartPoint;
        d.y = 0.0f;
        return d.Length();
    }
    void Hold(int key, int frames)
    {
        harness.input().Key(key, true);
        Step(frames);
        harness.input().Key(key, false);
        Step();
    }

    menutest::MenuInput input{harness, [this] { Step(); }};
};

TEST_F(Level3Test, TheFortressFallsFightsAndSinksAndTheOutroGoesOnToTheCreditsAndTheMainMenu)
{
    PauseMenuMgr* pause = LoadLevel();
    ASSERT_NE(pause, nullptr) << "the level interface";
    std::string saved;
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level3.scn") << "saved as it starts";
    GenericHealth* hull = Get<GenericHealth>("PlayerShip");
    ShipCore* ship = Get<ShipCore>("PlayerShip");
    CinematicMgr* letterbox = Get<CinematicMgr>("CinematicMgr");
    ASSERT_TRUE(hull && ship && letterbox);
    EXPECT_EQ(hull->GetMaxHealth(), 150.0f) << "the level's hull";
    EXPECT_EQ(Count("Boss"), 0) << "no boss before its entrance";

    // The entrance: under the letterbox the warning pulses with its alarm and the fortress falls
    // onto the sea in the arena's middle; then the view comes back to the ship.
    ASSERT_TRUE(StepUntil([&] { return Heard("Entrance in"); }, 20 * kStepsPerSecond));
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying);
    ASSERT_TRUE(StepUntil([&] { return Find("BossWarning") != nullptr; }, kStepsPerSecond));
    EXPECT_TRUE(Find("BossWarning")->GetEngineComponent<Audio>()->IsPlaying()) << "the alarm";
    GameObject* bossObject = nullptr;
    float highest = 0.0f;
    ASSERT_TRUE(StepUntil(
        [&] {
            bossObject = Find("Boss");
            if (bossObject)
                highest = std::max(highest, bossObject->GetTransform()->GetWorldPosition().y);
            return bossObject && bossObject->GetTransform()->GetWorldPosition().y <= 0.0f;
        },
        5 * kStepsPerSecond));
    EXPECT_GT(highest, 30.0f) << "it fell from the sky";
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying) << "while the letterbox is in";
    ASSERT_TRUE(StepUntil([&] { return Heard("Entrance out"); }, 8 * kStepsPerSecond));
    ASSERT_TRUE(StepUntil([&] { return letterbox->CurrentState() == CinematicMgr::kIdle; }, 4 * kStepsPerSecond));
    EXPECT_EQ(Find("BossWarning"), nullptr) << "the warning is over";

    // The fight: player 1 walks to the cannons and fires the bow guns at every chance (while the
    // shield is up only when a ball would meet a generator) and the deck guns now and then.
    Hold(kE, 1);
    Step(kEventDelay);
    ASSERT_EQ(ship->CurrentCompartment(0), 1) << "player 1 at the cannons";
    BossGunner gunner;
    float lowest = hull->GetHealth();
    for (int frame = 0; frame < 180 * kStepsPerSecond && !Heard("BossDeath"); ++frame) {
        bool fire = frame % 2 == 0;
        if (EnemyBoss* boss = Get<EnemyBoss>("Boss"); boss && boss->GetState() == EnemyBoss::kShield)
            fire = gunner.GeneratorComingIntoLine(Find("PlayerShip")->GetTransform()) && fire;
        harness.input().Key(kF, fire);
        harness.input().Key(kSpace, frame % 16 < 8);
        Step();
        lowest = std::min(lowest, hull->GetHealth());
    }
    harness.input().Key(kF, false);
    harness.input().Key(kSpace, false);
    ASSERT_TRUE(Heard("BossDeath")) << "the fortress sank within three minutes";
    EXPECT_GT(lowest, 0.0f) << "the ship came through";
    EXPECT_LT(lowest, 150.0f) << "the fortress and the gunboat hit it";

    // The outro: the gunboat goes down with the fortress, the quest is ticked, the letterbox comes
    // in for the captain's and Toven's words, then the transit screen and the loading scene.
    ASSERT_TRUE(StepUntil([&] { return Heard("Outro in"); }, 5 * kStepsPerSecond));
    EXPECT_EQ(letterbox->CurrentState(), CinematicMgr::kPlaying);
    EXPECT_TRUE(Heard("Gunboat sunk"));
    ASSERT_TRUE(StepUntil([&] { return !RequestedScene().empty(); }, 20 * kStepsPerSecond));
    EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\loadlevel.scn");
    std::string next;
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
    EXPECT_EQ(next, "Assets\\Scenes\\credits.scn");
    EXPECT_NE(pause->CurrentState(), PauseMenuMgr::kLevelComplete) << "no retry prompt on the way";
    EXPECT_TRUE(InOrder({
        "END Boot", "START QuestLogShow", "END Briefing", "END Fortress quest", "START CineMgrPlay",
        "START Ship held", "END Entrance in", "END Boss drop", "END Warning", "END OnEventFire",
        "END Entrance out", "START CineMgrIdle", "END Ship held", "END OnEventShield", "END Shield hint",
        "END OnEventBurst", "END OnEventCore", "END Core hint", "END BossDeath", "END Fortress sunk",
        "END Gunboat sunk", "END Outro in", "END Outro done", "END To the credits",
    }));
    EXPECT_EQ(Times("BossDeath"), 1);

    // The credits roll and end at the main menu.
    ASSERT_TRUE(StepUntil([&] { return Find("Roll") != nullptr; }, 10 * kStepsPerSecond)) << "credits.scn";
    ASSERT_TRUE(StepUntil([&] { return Find("MainMenu") != nullptr; }, 70 * kStepsPerSecond)) << "the main menu";
}

TEST_F(Level3Test, ACrewThatDoesNothingSinksInAFewMinutesAndYesPlaysTheLevelAgainFromItsStart)
{
    PauseMenuMgr* pause = LoadLevel();
    ASSERT_NE(pause, nullptr);
    // The helm rows the ship off its start point for a few seconds; then nobody does anything.
    Hold(kUp, kStepsPerSecond / 2);
    EXPECT_GT(FromStartPoint(), 3.0f) << "the ship left its start point";
    const int idleFrom = harness.frame();
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kLevelComplete; },
                          240 * kStepsPerSecond));
    const float sunkAfter = (harness.frame() - idleFrom) * kStepDt;
    EXPECT_GT(sunkAfter, 60.0f) << "not at once";
    EXPECT_LT(sunkAfter, 200.0f) << "within a few minutes";
    EXPECT_TRUE(trace.Find("level", LEVEL_END, "lose") != nullptr);
    EXPECT_TRUE(Shown("UI_RetryLvlText")) << "the retry prompt";
    EXPECT_FALSE(Heard("BossDeath"));

    // Yes: the level is loaded again, the ship whole at its start point, the script from its start.
    input.TapKey(kUp);
    input.TapKey(kEnter);
    ASSERT_TRUE(StepUntil([&] { return RequestedScene() == kLevel; }, 4 * kStepsPerSecond));
    ASSERT_TRUE(StepUntil([&] { return RequestedScene().empty(); }, kStepsPerSecond)) << "loaded";
    trace.Clear();
    ASSERT_TRUE(trace.ListenLevel());
    ASSERT_TRUE(StepUntil([&] { return Heard("Boot"); }, 4 * kStepsPerSecond)) << "the level starts again";
    EXPECT_LT(FromStartPoint(), 0.1f) << "back at the start point";
    GenericHealth* hull = Get<GenericHealth>("PlayerShip");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetHealth(), 150.0f);
    pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kRunning; }, 2 * kStepsPerSecond));
    EXPECT_EQ(Count("Boss"), 0) << "the entrance is still to come";
}

TEST_F(Level3Test, OnceTheFortressIsGoneNothingSinksTheShipAndTheOutroGoesOnToTheCredits)
{
    // When the hull takes a deadly blow: during the fortress's death throes, a second before it
    // is gone (the ship's own sinking then still under way), or during the outro.
    for (const float hitBeforeGone : {1.0f, -2.0f}) {
        SCOPED_TRACE(hitBeforeGone);
        PauseMenuMgr* pause = LoadLevel();
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(StepUntil([&] { return Heard("Entrance out"); }, 30 * kStepsPerSecond));
        GenericHealth* boss = Get<GenericHealth>("Boss");
        GenericHealth* hull = Get<GenericHealth>("PlayerShip");
        ASSERT_TRUE(boss && hull);
        boss->TakeDamage(10000.0f);
        const float deathDuration = Get<EnemyBoss>("Boss")->m_deathDuration;
        Step(static_cast<int>((deathDuration - hitBeforeGone) * kStepsPerSecond));
        if (hitBeforeGone > 0.0f) {
            EXPECT_FALSE(Heard("BossDeath"));
            hull->TakeDamage(1000.0f);
            EXPECT_EQ(hull->GetHealth(), 0.0f) << "sinking";
        }
        ASSERT_TRUE(StepUntil([&] { return Heard("BossDeath"); }, 4 * kStepsPerSecond));
        Step(kStepsPerSecond / 2);
        if (hitBeforeGone < 0.0f) {
            const float before = hull->GetHealth();
            hull->TakeDamage(1000.0f);
            EXPECT_EQ(hull->GetHealth(), before) << "the hull takes no more harm";
        }
        ASSERT_TRUE(StepUntil([&] { return !RequestedScene().empty(); }, 30 * kStepsPerSecond));
        EXPECT_EQ(RequestedScene(), "Assets\\Scenes\\loadlevel.scn");
        std::string next;
        EXPECT_TRUE(PersistentStore::Instance().TryGetString("NextLevelName", next));
        EXPECT_EQ(next, "Assets\\Scenes\\credits.scn");
        EXPECT_EQ(trace.Find("level", LEVEL_END, "lose"), nullptr) << "the level is not lost";
        EXPECT_NE(pause->CurrentState(), PauseMenuMgr::kLevelComplete);
        EXPECT_FALSE(Shown("UI_RetryLvlText"));
        EXPECT_EQ(Times("BossDeath"), 1);
        Step(kStepsPerSecond);  // the scene change, before the next case loads the level again
        trace.Clear();
    }
}

TEST_F(Level3Test, AShipOutPastTheBoundsIsCalledBackToTheFight)
{
    PauseMenuMgr* pause = LoadLevel();
    ASSERT_NE(pause, nullptr);
    Transform* ship = Find("PlayerShip")->GetTransform();
    Step(2 * kStepsPerSecond);
    EXPECT_FALSE(Heard("BoundWarnOne") || Heard("BoundWarnTwo")) << "the start is inside";

    // Far out to the south, past the 110 units round the arena: a call back every 8 s.
    ship->SetPosition(Vector3{0.0f, 0.6f, -160.0f});
    Step(17 * kStepsPerSecond);
    const int calls = Times("BoundWarnOne") + Times("BoundWarnTwo");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Heard("Bound call one") || Heard("Bound call two")) << "the captain speaks";

    // Back inside: no more calls.
    ship->SetPosition(kStartPoint);
    Step(10 * kStepsPerSecond);
    EXPECT_EQ(Times("BoundWarnOne") + Times("BoundWarnTwo"), calls);
}

TEST_F(Level3Test, TheLevelSavesItselfAndContinueInANewRunComesBackToIt)
{
    PauseMenuMgr* pause = LoadLevel();
    ASSERT_NE(pause, nullptr);
    std::string saved;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level3.scn");

    // Escape, four items down to Main Menu, Yes: back through the loading scene to the main menu.
    input.TapKey(kEscape);
    ASSERT_EQ(pause->CurrentState(), PauseMenuMgr::kMenuOpen);
    for (int i = 0; i < 4; ++i)
        input.TapKey(kDown);
    input.TapKey(kEnter);
    input.TapKey(kUp);
    input.TapKey(kEnter);
    ASSERT_TRUE(StepUntil([&] { return Find("MainMenu") != nullptr; }, 10 * kStepsPerSecond));

    // A new run of the game: the store is empty until the logo scene reads the save file.
    PersistentStore::Instance().Erase("Progress");
    PersistentStore::Instance().Erase("Game Loaded");
    LoadFile("Assets\\Scenes\\logo.scn");
    MainMenuMgr_QX* menu = nullptr;
    int frames = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (++frames % 10 == 0)
                input.TapKey(menutest::kSpace);  // skips the title once it shows
            return (menu = Get<MainMenuMgr_QX>("MainMenu")) != nullptr;
        },
        40 * kStepsPerSecond));
    EXPECT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level3.scn") << "read back from the save file";
    ASSERT_TRUE(StepUntil([&] { return menu->CurrentState() == MainMenuMgr_QX::kTitle; }, 10 * kStepsPerSecond));
    input.TapKey(kEnter);
    ASSERT_TRUE(StepUntil([&] { return menu->CurrentState() == MainMenuMgr_QX::kMenu; }, 10 * kStepsPerSecond));
    ASSERT_EQ(menu->SelectedItem(), 0) << "Continue";
    input.TapKey(kEnter);
    ASSERT_TRUE(StepUntil([&] { return !RequestedScene().empty(); }, 20 * kStepsPerSecond));
    EXPECT_EQ(RequestedScene(), kLevel) << "the saved level, directly";
    ASSERT_TRUE(StepUntil([&] { return Find("BossArena") != nullptr; }, 4 * kStepsPerSecond));
    ASSERT_NE(Get<PauseMenuMgr>("UI_PauseMenu"), nullptr);
}

}  // namespace

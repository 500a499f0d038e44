// The campaign's first level played by the keyboard as player 1: the spawner lays out the race
// and the tour flies over it; then each lesson's tool tip is closed and its key pressed (the helm's
// buoy, the walk to the cannons and the two targets sunk, the shield raised against the gun tower,
// the scan, the fire put out, the walk back to the helm), the ship sails between the mines to
// the start line and through the five gates, and the won race saves level2.scn as the progress and
// asks the pause menu for level2.scn. A crew that closes the first tip and then does nothing is
// sunk by the pirate gunboat within a few minutes, and Yes at the retry prompt puts the ship back
// at its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GameTest.h"
#include "game/levels/CampaignScene.h"
#include "game/levels/EventRaceController.h"
#include "game/levels/QuestIndicator.h"
#include "game/levels/YelkEventSpawner.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/menus/MenuInput.h"
#include "game/menus/ToolTipUI.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"

namespace {

using namespace shipkeys;
constexpr int kE = 0x12;
constexpr int kEnter = 0x1C;

class Level1PlaythroughTest : public CampaignScene {
protected:
    // Waits for the tool tip to ask for its key, checks that it holds the game paused, and closes
    // it with Enter; then the game runs again.
    void CloseTip(const char* what)
    {
        SCOPED_TRACE(what);
        ToolTipUI* tip = Get<ToolTipUI>("ToolTipUI");
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(StepUntil([&] { return tip->CurrentState() == ToolTipUI::kPrompting; }, 20 * kStepsPerSecond));
        EXPECT_TRUE(game_pause::EnginePaused());
        Press(kEnter);
        ASSERT_TRUE(StepUntil([&] { return tip->CurrentState() == ToolTipUI::kIdle; }, 2 * kStepsPerSecond));
        EXPECT_FALSE(game_pause::EnginePaused());
        // The lesson's steps hear that the tip has closed.
        Step(kEventDelay + 2);
    }
    void Key(int code, bool down) { harness.input().Key(code, down); }
    int Station() const { return Get<ShipCore>("PlayerShip")->CurrentCompartment(0); }
};

TEST_F(Level1PlaythroughTest, TheCrewLearnsEveryStationAndWinsTheRace)
{
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\level1.scn");
    ASSERT_TRUE(trace.ListenLevel());
    Step(4);
    std::string saved;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level1.scn") << "Continue comes back to the level from its start";

    // The race laid out round the origin, the ship at its own start, the tour over the course.
    YelkEventSpawner* spawner = Get<YelkEventSpawner>("EventSpawner");
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->SpawnedList().size(), 1u);
    const Vector3 line = Find("RaceStartLine")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(line.x, 0.0f, 1e-3f);
    EXPECT_NEAR(line.z, -40.0f, 1e-3f);
    ASSERT_TRUE(Wait("TourEnd", 40));
    const Vector3 start = Ship()->GetWorldPosition();
    EXPECT_NEAR(start.z, -300.0f, 1.0f);

    // 1. The helm: the tip, then row and steer to the red buoy with the marker over it.
    CloseTip("helm");
    EXPECT_TRUE(Shows("ROW TO THE RED BUOY"));
    const Vector3 buoy = Find("Red Buoy")->GetTransform()->GetWorldPosition();
    const Vector3 marker = Find("QuestTarget")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(marker.x, buoy.x, 1e-3f);
    EXPECT_NEAR(marker.z, buoy.z, 1e-3f);
    EXPECT_TRUE(SailTo(buoy, 60 * kStepsPerSecond, [&] { return Heard("BuoyReached"); }, true));

    // 2. and 3. The walk to the cannons (E), and the two targets sunk.
    CloseTip("stations");
    EXPECT_EQ(Station(), 0);
    Press(kE);
    ASSERT_TRUE(Wait("AtCannons", 2));
    EXPECT_EQ(Station(), 1);
    CloseTip("cannons");
    EXPECT_TRUE(Shows("SINK THE TWO TARGETS"));
    // A volley a second; the guns take the nearest target ahead, and when none is left in their
    // arc, aim left and then right for the other.
    bool sunk = false;
    for (int i = 0; i < 60 && !(sunk = Heard("TargetsSunk")); ++i) {
        const int aim = i < 20 ? 0 : i < 40 ? kLeft : kRight;
        if (aim)
            Key(aim, true);
        Press(kSpace);
        Step(kStepsPerSecond);
        if (aim)
            Key(aim, false);
    }
    EXPECT_TRUE(sunk) << "the guns sink both targets";
    EXPECT_EQ(HeardCount("TargetSunk"), 2);

    // 4. The shield: E, the tip, the gun tower fires while the plate is held up, then sleeps.
    ASSERT_TRUE(Wait("ShieldTalk", 20));
    Step(kEventDelay + 2);
    Press(kE);
    ASSERT_TRUE(Wait("AtShield", 2));
    EXPECT_EQ(Station(), 2);
    CloseTip("shield");
    Key(kSpace, true);
    EXPECT_TRUE(Wait("DrillDone", 20));
    Key(kSpace, false);
    EXPECT_TRUE(Shows("SHIELD THE SHIP"));

    // 5. The lookout: E, the tip, a scan.
    ASSERT_TRUE(Wait("ScanTalk", 20));
    Step(kEventDelay + 2);
    Press(kE);
    ASSERT_TRUE(Wait("AtLookout", 2));
    EXPECT_EQ(Station(), 3);
    CloseTip("scanner");
    Press(kSpace);
    ASSERT_TRUE(Wait("Scanned", 2));

    // 6. A fire: the tip, then O three times.
    CloseTip("fire");
    EXPECT_TRUE(Shows("PUT OUT THE FIRE"));
    for (int i = 0; i < 3; ++i)
        Press(kO);
    ASSERT_TRUE(Wait("FireOut", 2));

    // 7. Back to the helm (E from the lookout), between the mines to the start line, and the race.
    ASSERT_TRUE(Wait("HelmTalk", 20));
    Press(kE);
    Step(kEventDelay);
    EXPECT_EQ(Station(), 0);
    EXPECT_TRUE(Shows("SAIL TO THE START LINE"));
    const Vector3 placed = Find("QuestTarget")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(placed.z, line.z, 1e-3f) << "the marker stands over the start line";
    EventRaceController* race = Get<EventRaceController>("EventRaceController");
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(SailTo(line, 60 * kStepsPerSecond, [&] { return race->HasBegun(); })) << "the race begins on its line";
    ASSERT_NE(race->Ship(), nullptr) << "the rival is out";
    Step(kEventDelay + 2);
    EXPECT_TRUE(Shows("PASS THE FIVE GATES"));
    SailTheGates(*race);

    // The race won: the cheer, the save of the next level, and the way on to it.
    ASSERT_TRUE(Wait("RaceWon", 4));
    ASSERT_TRUE(Wait("ToLevel2", 20));
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level2.scn");
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->pendingLevel, "level2.scn");
    EXPECT_EQ(pause->CurrentState(), PauseMenuMgr::kLoadingLevel);
    EXPECT_GT(Get<GenericHealth>("PlayerShip")->GetHealth(), 0.0f) << "the ship came through";

    // The lessons' trace, in order.
    const std::vector<std::string> lessons{"TourEnd",    "Welcome",   "HelmTip",   "BuoyReached", "CannonTalk",
                                           "StationTip", "AtCannons", "CannonTip", "TargetsSunk", "ShieldTalk",
                                           "AtShield",   "ShieldTip", "ShieldUp",  "DrillDone",   "ScanTalk",
                                           "AtLookout",  "ScanTip",   "Scanned",   "FireTalk",    "FireTip",
                                           "FireOut",    "HelmTalk",  "RaceGo",    "RaceBegun",   "EventComplete",
                                           "RaceWon",    "Cheer",     "ToLevel2"};
    std::vector<std::string> heard;
    for (const auto& e : trace.Entries())
        if (e.id == LEVEL_EVENT_END &&
            std::find(lessons.begin(), lessons.end(), e.name) != lessons.end() &&
            (heard.empty() || heard.back() != e.name))
            heard.push_back(e.name);
    EXPECT_EQ(heard, lessons);
}

TEST_F(Level1PlaythroughTest, ACrewThatSitsIdleIsSunkByThePiratesAndYesPutsTheShipBackAtItsStart)
{
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\level1.scn");
    ASSERT_TRUE(trace.ListenLevel());
    ASSERT_TRUE(Wait("TourEnd", 40));
    const Vector3 start = Ship()->GetWorldPosition();
    GenericHealth* hull = Get<GenericHealth>("PlayerShip");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetHealth(), hull->GetMaxHealth()) << "nothing fires before the lesson";

    // The helm's tip closed, nobody touches anything: the gunboat's shots wear the hull down.
    CloseTip("helm");
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    const int idleFrom = harness.frame();
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kLevelComplete; },
                          300 * kStepsPerSecond))
        << "sunk within five minutes (health " << hull->GetHealth() << ")";
    const float sunkAfter = static_cast<float>(harness.frame() - idleFrom) * kStepDt;
    EXPECT_GT(sunkAfter, 30.0f) << "not at once";
    EXPECT_LT(sunkAfter, 180.0f) << "within a few minutes";
    EXPECT_TRUE(Heard("PiratesTalk")) << "the captain said why";
    EXPECT_FALSE(Heard("BuoyReached"));
    EXPECT_TRUE(trace.Find("level", LEVEL_END, "lose") != nullptr);
    EXPECT_TRUE(menutest::Shown("UI_RetryLvlText")) << "\"Sunk! Retry the level?\"";

    // Yes: the level again, the ship whole at its start.
    menutest::MenuInput input{harness, [this] { Step(); }};
    input.TapKey(menutest::kUp);
    input.TapKey(menutest::kEnter);
    ASSERT_TRUE(StepUntil([&] { return RequestedScene() == "Assets\\Scenes\\level1.scn"; }, 4 * kStepsPerSecond));
    ASSERT_TRUE(StepUntil([&] { return RequestedScene().empty(); }, kStepsPerSecond)) << "loaded";
    trace.Clear();
    ASSERT_TRUE(trace.ListenLevel());
    ASSERT_TRUE(Wait("Boot", 4)) << "the level starts again";
    const Vector3 again = Ship()->GetWorldPosition();
    EXPECT_NEAR(again.x, start.x, 0.1f);
    EXPECT_NEAR(again.z, start.z, 0.1f);
    hull = Get<GenericHealth>("PlayerShip");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetHealth(), 100.0f);
    EXPECT_FALSE(Heard("Welcome")) << "from the tour on";
}

}  // namespace

// The campaign's second level (level2.scn) played headless with scripted keys at a fixed frame time:
// - to its end: the spawner lays out the harvest at the origin and the canyon beside it and brings
//   the ship (the level's own SeaShipRig.pf) in at the canyon's mouth; after the tour and the
//   briefing kamikaze boats come up astern, a gunboat fires from off the mouth, and the ship runs
//   the canyon among its falling rocks and fire grills; beyond it player 1 walks to the cannons
//   and sinks the raiders waiting there; back at the helm the ship takes the harvest's three
//   points, the nearest first, with its guards (two patrol ships, a shield ship) about; the level
//   saves level3.scn and asks the pause menu for it; all from sixteen seeds of the shared random
//   numbers (the canyon's direction, the weather, the enemies);
// - lost: a crew that does nothing lingers at the canyon's mouth under the gunboat's gun and the
//   kamikaze boats coming up astern, and sinks within a few minutes; the retry prompt comes up and
//   Yes lays the level out again, the ship whole at the canyon's mouth.
// The autopilot steers to where the spawner and the enemies put things, so neither the canyon's
// direction nor the weather's draws from the shared random numbers move the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../menus/MenuInput.h"
#include "engine/core/AppShell.h"
#include "engine/core/Random.h"
#include "game/levels/CampaignScene.h"
#include "game/levels/EventHarvestController.h"
#include "game/levels/YelkEventSpawner.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/ship/GenericHealth.h"
#include "game/ship/ShipCore.h"
#include "game/ship/ShipDriver.h"

namespace {

constexpr int kE = 0x12;  // player 1 walks to the next station
constexpr int kQ = 0x10;  // and back
constexpr const char* kLevel = "Assets\\Scenes\\level2.scn";

class Level2PlaythroughTest : public CampaignScene {
protected:
    // Loads the level and runs it until the spawner has brought the ship in.
    void LoadLevel()
    {
        ExpectQuietStderr();
        LoadFile(kLevel);
        ASSERT_TRUE(trace.ListenLevel());
        ASSERT_TRUE(StepUntil([&] { return Find("PlayerShip") != nullptr; }, kStepsPerSecond));
        Step();
    }
    void Tap(int key)
    {
        harness.input().Key(key, true);
        Step();
        harness.input().Key(key, false);
        Step(kEventDelay);
    }
    // The nearest living raider's distance from the ship, or a large number.
    float NearestRaider() const
    {
        float best = 1e9f;
        const Vector3 at = Ship()->GetWorldPosition();
        for (GameObject* raider : ObjectsNamed("Raider")) {
            const Vector3 p = raider->GetTransform()->GetWorldPosition();
            best = std::min(best, std::hypot(p.x - at.x, p.z - at.z));
        }
        return best;
    }
    // Onto the nearest of the harvest's points not yet taken, coming to rest there until it is
    // captured, and so on: whatever order the points come in as the ship is shoved about, and
    // wherever the canyon's direction brought it in from.
    void HoldThePoints(EventHarvestController& harvest)
    {
        ASSERT_EQ(harvest.Checkpoints().size(), 3u);
        for (int tries = 0; tries < 12 && harvest.CapturedCount() < 3; ++tries) {
            const Vector3 at = Ship()->GetWorldPosition();
            Transform* nearest = nullptr;
            float best = 1e9f;
            for (const CompHandle<Transform>& point : harvest.Checkpoints())
                if (Transform* t = point.Get()) {
                    const Vector3 p = t->GetWorldPosition();
                    if (const float d = std::hypot(p.x - at.x, p.z - at.z); d < best) {
                        best = d;
                        nearest = t;
                    }
                }
            if (!nearest)
                break;
            const int taken = harvest.CapturedCount();
            const Vector3 target = nearest->GetWorldPosition();
            SailTo(target, 30 * kStepsPerSecond, [&] { return harvest.CapturedCount() > taken; }, true);
        }
        EXPECT_EQ(harvest.CapturedCount(), 3) << "the three points held";
    }
    // The level events of the story in the order first heard (each once).
    std::vector<std::string> Story(const std::vector<std::string>& names) const
    {
        std::vector<std::string> heard;
        for (const auto& e : trace.Entries())
            if (e.id == LEVEL_EVENT_END && std::find(names.begin(), names.end(), e.name) != names.end() &&
                std::find(heard.begin(), heard.end(), e.name) == heard.end())
                heard.push_back(e.name);
        return heard;
    }

    menutest::MenuInput menu{harness, [this] { Step(); }};
};

// The canyon's direction from the harvest is drawn as the level is laid out, and the weather and
// the enemies draw from the same numbers: the level is played from sixteen seeds of them.
class Level2WholeLevelTest : public Level2PlaythroughTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(Level2WholeLevelTest, TheCanyonTheRaidersAndTheGuardedHarvestLeadOnToTheBoss)
{
    Random::Generator().seed(GetParam());
    LoadLevel();
    std::string saved;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level2.scn");

    YelkEventSpawner* spawner = Get<YelkEventSpawner>("EventSpawner");
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->SpawnedList().size(), 2u);
    const Vector3 harvestAt = Find("EventHarvestController")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(harvestAt.x, 0.0f, 1e-3f);
    EXPECT_NEAR(harvestAt.z, 0.0f, 1e-3f);
    const Vector3 mouth = Find("CanyonStart")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(Near(mouth, 1.0f)) << "the ship starts at the canyon's mouth";
    GenericHealth* hull = Get<GenericHealth>("PlayerShip");
    ShipCore* ship = Get<ShipCore>("PlayerShip");
    ASSERT_TRUE(hull && ship);
    EXPECT_EQ(hull->GetMaxHealth(), 250.0f) << "the level's own rig";
    EXPECT_EQ(Get<ShipDriver>("PlayerShipWavePivot")->m_maxFwdVelocity, 10.0f);

    ASSERT_TRUE(Wait("TourEnd", 40));
    ASSERT_TRUE(Wait("SeaBrief", 20));
    EXPECT_TRUE(Shows("RUN THE CANYON"));
    ASSERT_TRUE(StepUntil([&] { return Count("Kamikaze") >= 2; }, 14 * kStepsPerSecond)) << "kamikazes astern";

    // Up the channel to its far end, the rocks falling as the ship goes.
    const Vector3 exit = Find("CanyonExit")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(SailTo(exit, 60 * kStepsPerSecond, [&] { return Heard("CanyonExit"); })) << "the canyon's end";
    EXPECT_GT(Count("Rock"), 0) << "rocks fell in the channel";
    EXPECT_TRUE(Shows("SINK THE RAIDERS"));
    ASSERT_TRUE(StepUntil([&] { return Count("Raider") > 0; }, kStepsPerSecond)) << "raiders ahead";

    // Player 1 walks to the cannons and fires whenever a raider is within reach, the bow guns and
    // the deck guns in turn, until three raiders have gone down.
    Tap(kE);
    ASSERT_EQ(ship->CurrentCompartment(0), 1) << "player 1 at the cannons";
    for (int frame = 0; frame < 150 * kStepsPerSecond && !Heard("RaidersSunk"); ++frame) {
        const bool inReach = NearestRaider() < 45.0f;
        harness.input().Key(shipkeys::kF, inReach && frame % 2 == 0);
        harness.input().Key(shipkeys::kSpace, inReach && frame % 16 < 8);
        Step();
    }
    harness.input().Key(shipkeys::kF, false);
    harness.input().Key(shipkeys::kSpace, false);
    ASSERT_TRUE(Heard("RaidersSunk")) << "three raiders sunk";
    EXPECT_GT(hull->GetHealth(), 0.0f);
    Tap(kQ);
    ASSERT_EQ(ship->CurrentCompartment(0), 0) << "player 1 back at the helm";

    // The harvest, with the marker over it and its guards about: straight on into its waters,
    // which wakes it, while the captain speaks; then onto its points.
    EventHarvestController* harvest = Get<EventHarvestController>("EventHarvestController");
    ASSERT_NE(harvest, nullptr);
    const Vector3 waters = Find("HarvestWaters")->GetTransform()->GetWorldPosition();
    ASSERT_TRUE(SailTo(waters, 60 * kStepsPerSecond, [&] { return harvest->HasBegun(); })) << "the harvest begins";
    EXPECT_EQ(Quest(), "HOLD THE THREE BUOYS");
    const Vector3 marker = Find("QuestTarget")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(marker.x, harvestAt.x, 1e-3f);
    EXPECT_NEAR(marker.z, harvestAt.z, 1e-3f);
    EXPECT_EQ(Count("PatrolShip"), 2);
    EXPECT_EQ(Count("ShieldShip"), 1);
    EXPECT_EQ(Count("Gunboat"), 1) << "off the canyon's mouth";
    HoldThePoints(*harvest);

    ASSERT_TRUE(Wait("SeaDone", 4));
    // Won stays won: a blow that would sink the ship during the cheer does it no harm.
    Step(kStepsPerSecond / 2);
    const float beforeBlow = hull->GetHealth();
    hull->TakeDamage(1000.0f);
    EXPECT_EQ(hull->GetHealth(), beforeBlow) << "the hull takes no more harm once the level is won";
    ASSERT_TRUE(Wait("ToLevel3", 20));
    EXPECT_EQ(trace.Find("level", LEVEL_END, "lose"), nullptr) << "the level is not lost";
    EXPECT_FALSE(menutest::Shown("UI_RetryLvlText"));
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level3.scn") << "saved as won";
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->pendingLevel, "level3.scn");
    EXPECT_GT(hull->GetHealth(), 0.0f) << "the ship came through";
    EXPECT_LT(hull->GetHealth(), 250.0f) << "and was hurt on the way";

    const std::vector<std::string> story{
        "TourEnd",    "GunboatAtMouth", "RocksFalling", "SeaBrief",    "KamikazesAstern",
        "CanyonEntered", "KamikazesCalled", "CanyonExit", "RaidersSunk", "GuardsOut",
        "HarvestGo",  "SeaDone",        "Level2Saved",  "SeaCheer",    "ToLevel3"};
    EXPECT_EQ(Story(story), story);
    EXPECT_TRUE(Heard("HarvestTalk")) << "the captain's words on the harvest, as the ship sails to it";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Level2WholeLevelTest, ::testing::Range(1u, 17u));

TEST_F(Level2PlaythroughTest, ACrewThatLingersAtTheMouthIsShotAndBlownUnderAndYesLaysTheLevelOutAgain)
{
    LoadLevel();
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(Wait("SeaBrief", 60));
    const int idleFrom = harness.frame();
    ASSERT_TRUE(StepUntil([&] { return pause->CurrentState() == PauseMenuMgr::kLevelComplete; },
                          300 * kStepsPerSecond));
    const float sunkAfter = (harness.frame() - idleFrom) * kStepDt;
    EXPECT_GT(sunkAfter, 30.0f) << "not at once";
    EXPECT_LT(sunkAfter, 240.0f) << "within a few minutes";
    EXPECT_TRUE(trace.Find("level", LEVEL_END, "lose") != nullptr);
    EXPECT_TRUE(menutest::Shown("UI_RetryLvlText")) << "the retry prompt";
    EXPECT_FALSE(Heard("CanyonExit"));

    // Yes: the level is loaded again and laid out anew, the ship whole at the canyon's mouth.
    menu.TapKey(menutest::kUp);
    menu.TapKey(menutest::kEnter);
    ASSERT_TRUE(StepUntil([&] { return RequestedScene() == kLevel; }, 4 * kStepsPerSecond));
    ASSERT_TRUE(StepUntil([&] { return RequestedScene().empty(); }, kStepsPerSecond)) << "loaded";
    trace.Clear();
    ASSERT_TRUE(trace.ListenLevel());
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerShip") != nullptr; }, 2 * kStepsPerSecond));
    Step();
    ASSERT_EQ(Get<YelkEventSpawner>("EventSpawner")->SpawnedList().size(), 2u) << "both events laid out again";
    EXPECT_TRUE(Near(Find("CanyonStart")->GetTransform()->GetWorldPosition(), 1.0f)) << "at the canyon's mouth";
    ASSERT_NE(Get<GenericHealth>("PlayerShip"), nullptr);
    EXPECT_EQ(Get<GenericHealth>("PlayerShip")->GetHealth(), 250.0f);
    EXPECT_EQ(Count("Raider"), 0) << "the raiders come after the briefing";
    EXPECT_TRUE(Wait("TourEnd", 40)) << "the tour again";
}

}  // namespace

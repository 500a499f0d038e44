// The campaign's second level played by the keyboard as player 1, at the helm: the spawner lays
// out the harvest at the origin and the canyon beside it and brings the ship in at the canyon's
// mouth; after the tour and the briefing the ship runs the canyon, then takes the harvest's three
// points with the marker over the harvest, and the level asks the pause menu for level3.scn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/levels/EventHarvestController.h"
#include "game/levels/CampaignScene.h"
#include "game/levels/YelkEventSpawner.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/ship/GenericHealth.h"

namespace {

class Level2PlaythroughTest : public CampaignScene {};

TEST_F(Level2PlaythroughTest, TheCanyonAndTheHarvestLeadOnToTheBoss)
{
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\level2.scn");
    ASSERT_TRUE(trace.ListenLevel());
    Step(4);
    std::string saved;
    ASSERT_TRUE(PersistentStore::Instance().TryGetString("Progress", saved));
    EXPECT_EQ(saved, "level2.scn");

    YelkEventSpawner* spawner = Get<YelkEventSpawner>("EventSpawner");
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->SpawnedList().size(), 2u);
    const Vector3 harvestAt = Find("EventHarvestController")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(harvestAt.x, 0.0f, 1e-3f);
    EXPECT_NEAR(harvestAt.z, 0.0f, 1e-3f);
    ASSERT_NE(Find("PlayerShip"), nullptr);
    const Vector3 mouth = Find("CanyonStart")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(Near(mouth, 1.0f)) << "the ship starts at the canyon's mouth";

    ASSERT_TRUE(Wait("TourEnd", 40));
    ASSERT_TRUE(Wait("SeaBrief", 20));
    EXPECT_TRUE(Shows("RUN THE CANYON"));

    // Up the channel to its far end.
    const Vector3 exit = Find("CanyonExit")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(SailTo(exit, 60 * kStepsPerSecond, [&] { return Heard("CanyonExit"); })) << "the canyon's end";

    // The harvest, with the marker over it.
    EXPECT_TRUE(Shows("HOLD THE THREE BUOYS"));
    ASSERT_TRUE(Wait("HarvestTalk", 20));
    const Vector3 marker = Find("QuestTarget")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(marker.x, harvestAt.x, 1e-3f);
    EXPECT_NEAR(marker.z, harvestAt.z, 1e-3f);
    EventHarvestController* harvest = Get<EventHarvestController>("EventHarvestController");
    ASSERT_NE(harvest, nullptr);
    SailTheHarvest(*harvest);

    ASSERT_TRUE(Wait("SeaDone", 4));
    ASSERT_TRUE(Wait("ToLevel3", 20));
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->pendingLevel, "level3.scn");
    EXPECT_GT(Get<GenericHealth>("PlayerShip")->GetHealth(), 0.0f) << "the ship came through";

    const std::vector<std::string> story{"TourEnd",   "SeaBrief",  "CanyonExit", "HarvestTalk", "HarvestGo",
                                         "SeaDone",   "SeaCheer",  "ToLevel3"};
    std::vector<std::string> heard;
    for (const auto& e : trace.Entries())
        if (e.id == LEVEL_EVENT_END && std::find(story.begin(), story.end(), e.name) != story.end() &&
            std::find(heard.begin(), heard.end(), e.name) == heard.end())
            heard.push_back(e.name);
    EXPECT_EQ(heard, story);
}

}  // namespace

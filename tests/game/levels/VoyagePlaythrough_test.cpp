// The shipped Voyage scene played by the keyboard as player 1, at the helm: the spawner places the
// race, the harvest and the canyon round the beacon and brings the ship in at the canyon's mouth,
// the intro tour flies over the events and hands the view back with the beacon ahead (its lookout
// sees it), and then the crew sails: out past the inner bound (the warning) and back, up the
// canyon to its far end, over the race's start line and through its five gates, and onto each of
// the harvest's points until it is captured; the last event ends the level. Retried, the level
// holds only the canyon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AppShell.h"
#include "game/enemies/EnemyOrbit.h"
#include "game/levels/EventCanyonSpawnpoint.h"
#include "game/levels/EventHarvestController.h"
#include "game/levels/EventRaceController.h"
#include "game/levels/PersistentStore.h"
#include "game/levels/YelkEventSpawner.h"
#include "game/menus/GamePause.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/levels/HelmScene.h"
#include "game/ship/GenericHealth.h"

namespace {

using namespace shipkeys;

class VoyagePlaythroughTest : public HelmScene {
protected:
    void TearDown() override
    {
        ResetAppShellForTests();
        game_pause::ReleaseAll();
        PersistentStore::Instance().Erase("LastCompleted");
        HelmScene::TearDown();
    }
    int Heard(const std::string& name) const
    {
        int n = 0;
        for (const auto& e : trace.Entries())
            n += e.name == name;
        return n;
    }
    bool HeardAny(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            if (Heard(name) > 0)
                return true;
        return false;
    }
};

TEST_F(VoyagePlaythroughTest, TheEventsArePlacedTouredAndSailedToTheirEnd)
{
    ExpectQuietStderr();
    LoadFile("Assets\\Scenes\\Voyage.scn");
    ASSERT_TRUE(trace.ListenLevel());
    Step(4);

    // Placed: three events under the level root, largest first, the beacon at their centre.
    YelkEventSpawner* spawner = Get<YelkEventSpawner>("EventSpawner");
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->SpawnedList().size(), 3u);
    const char* events[] = {"EventRaceController", "EventHarvestController", "EventCanyonController"};
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* instance = spawner->SpawnedList()[i].Resolve();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetName(), events[i]);
        EXPECT_EQ(instance->GetTransform()->GetParentObject(), Find("VoyageLevel"));
    }
    // The canyon's first tripwire, waiting for the ship.
    const EventCanyonSpawnpoint* wire = Get<EventCanyonSpawnpoint>("WireA");
    ASSERT_NE(wire, nullptr);
    EXPECT_FALSE(wire->Armed());
    const Vector3 centre = spawner->m_generatedWorldCenter;
    const Vector3 beacon = Find("VoyageBeacon")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(beacon.x, centre.x, 1e-3f);
    EXPECT_NEAR(beacon.z, centre.z, 1e-3f);
    const float inner = Find("WorldBoundInner")->GetCollision3D()->GetDimensions().x;
    EXPECT_NEAR(Find("WorldBoundOuter")->GetCollision3D()->GetDimensions().x, inner + 60.0f, 1e-3f);

    // The ship at the canyon's mouth, the start point marked high priority.
    ASSERT_NE(Find("PlayerShip"), nullptr);
    const Vector3 start = Find("CanyonStart")->GetTransform()->GetWorldPosition();
    const Vector3 shipAt = Ship()->GetWorldPosition();
    EXPECT_NEAR(shipAt.x, start.x, 1e-3f);
    EXPECT_NEAR(shipAt.z, start.z, 1e-3f);

    // The tour (the level interface's letterbox sliding in as it begins), then the view back with
    // the ship's camera.
    auto toured = [&] {
        const std::vector<std::string> ends = trace.Ends();
        return std::find(ends.begin(), ends.end(), "TourEnd") != ends.end();
    };
    for (int i = 0; i < 30 * kStepsPerSecond && !toured(); ++i)
        Step();
    EXPECT_EQ(trace.Ends(), (std::vector<std::string>{"TourStart", "CineMgrPlay", "TourStartDelay", "Tour1", "Tour1Delay",
                                                      "Tour2", "Tour2Delay", "Tour3", "Tour3Delay", "TourEnd"}));
    Step(2);
    CameraSystem* cameras = GameplayComponent::Cameras();
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->GetCurrentCameraIndex(), Find("ShipCamera")->GetCamera()->m_index);

    // The ship faces the beacon as the tour hands it over: the lookout sees it at once.
    Step(kEventDelay + 2);
    EXPECT_EQ(Heard("BeaconSighted"), 1);

    // Out past the inner bound, away from the centre: the warning comes as the hull leaves it
    // (its timer has long been full).
    auto distanceFromCentre = [&] {
        return Horizontal(Ship()->GetWorldPosition(), centre);
    };
    const Vector3 away = shipAt + (shipAt - centre).Normalized() * 1000.0f;
    EXPECT_TRUE(SailTo(away, 60 * kStepsPerSecond, [&] { return HeardAny({"BoundWarnOne", "BoundWarnTwo"}); }))
        << "at " << distanceFromCentre() << " from the centre; the inner bound is " << inner;
    EXPECT_GT(distanceFromCentre() + 12.0f, inner) << "warned only once outside";
    EXPECT_EQ(Heard("BoundAlarmOne") + Heard("BoundAlarmTwo"), 0) << "still inside the outer bound";

    // Back toward the centre, then to the canyon's mouth, and up the channel to its far end; by
    // then the ship has crossed the tripwires, which armed and sent their boats out behind it.
    const Vector3 mouth = Find("CanyonStart")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(SailTo(mouth, 60 * kStepsPerSecond, [&] { return Near(mouth, 12.0f); }));
    const Vector3 exit = Find("CanyonExit")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(SailTo(exit, 60 * kStepsPerSecond, [&] { return Heard("EventComplete") >= 1; })) << "the canyon's end";
    // A tripwire goes only once it has armed and sent out its last boat; its event stands.
    ASSERT_NE(Find("EventCanyonController"), nullptr);
    EXPECT_EQ(Find("WireA"), nullptr) << "the first tripwire armed and sent out its boats";

    // The race: over the start line, then through the gates in turn; the last ends it.
    EventRaceController* race = Get<EventRaceController>("EventRaceController");
    ASSERT_NE(race, nullptr);
    const Vector3 line = Find("RaceStartLine")->GetTransform()->GetWorldPosition();
    EXPECT_TRUE(SailTo(line, 60 * kStepsPerSecond, [&] { return race->HasBegun(); })) << "the race begins on its line";
    ASSERT_NE(race->Ship(), nullptr) << "the rival is out";
    SailTheGates(*race);
    Step(kEventDelay);
    EXPECT_EQ(Heard("EventComplete"), 2) << "the race is over";
    ASSERT_NE(race->Ship(), nullptr) << "the rival is still afloat";
    EXPECT_TRUE(race->Ship()->GetGameObject()->GetComponent<EnemyOrbit>()->IsActive()) << "the rival turns boss";

    // The harvest: into its waters, which wakes it, then onto each point, coming to rest there
    // until it is captured.
    EventHarvestController* harvest = Get<EventHarvestController>("EventHarvestController");
    ASSERT_NE(harvest, nullptr);
    SailTheHarvest(*harvest);
    Step(kStepsPerSecond);
    EXPECT_EQ(Heard("VoyageComplete"), 1);
    EXPECT_EQ(Heard("win"), 1) << "the level ends";
    EXPECT_EQ(Heard("EventComplete"), 3);
    EXPECT_GT(Get<GenericHealth>("PlayerShip")->GetHealth(), 0.0f) << "the ship came through";

    // The events' own trace: the canyon's end, the race's start line, its start and its end, the
    // harvest's end and the level's end, in that order; the harvest's waters (which the race's
    // course may cross) before the harvest's end.
    std::vector<std::string> story;
    std::size_t watersAt = 0, lastAt = 0;
    for (const std::string& name : trace.Ends()) {
        if (name == "HarvestGo")
            watersAt = story.size();
        if (name == "CanyonExit" || name == "RaceGo" || name == "RaceBegun" || name == "EventComplete" ||
            name == "VoyageComplete")
            story.push_back(name);
        if (name == "EventComplete")
            lastAt = story.size();
    }
    EXPECT_EQ(story, (std::vector<std::string>{"CanyonExit", "EventComplete", "RaceGo", "RaceGo", "RaceBegun",
                                               "EventComplete", "EventComplete", "VoyageComplete"}));
    EXPECT_EQ(Heard("HarvestGo"), 2);
    EXPECT_LT(watersAt, lastAt) << "the harvest began before it ended";

    // The pause menu stored how many were done and asks to retry; Yes plays the level again with
    // only the canyon, the one event that may be repeated, and the count is used up.
    int32_t completed = 0;
    EXPECT_TRUE(PersistentStore::Instance().TryGetInt("LastCompleted", completed));
    EXPECT_EQ(completed, 3);
    PauseMenuMgr* pause = Get<PauseMenuMgr>("UI_PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->CurrentState(), PauseMenuMgr::kLevelComplete);
    Press(kUp);
    Press(0x1C);  // Enter
    const YelkEventSpawner* before = spawner;
    YelkEventSpawner* again = nullptr;
    for (int i = 0; i < 20 * kStepsPerSecond && !(again && again != before && !again->SpawnedList().empty()); ++i) {
        Step();
        again = Get<YelkEventSpawner>("EventSpawner");
    }
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->SpawnedList().size(), 1u);
    EXPECT_EQ(again->SpawnedList()[0].Resolve()->GetName(), "EventCanyonController");
    EXPECT_FALSE(PersistentStore::Instance().Contains("LastCompleted"));
    Step(4);
    EXPECT_NE(Find("PlayerShip"), nullptr) << "the ship is brought in again";
}

}  // namespace

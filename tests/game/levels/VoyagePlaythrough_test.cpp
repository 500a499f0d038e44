// The shipped Voyage scene played by the keyboard as player 1, at the helm: the spawner places the
// three marker events round the beacon and brings the ship in at the canyon marker's start point,
// the intro tour flies over the events and hands the view back with the beacon ahead (its lookout
// sees it), and then the crew sails: out past the inner bound (the warning), and into the heart
// of each marker, until the last one ends the level; retried, the level holds only the canyon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AppShell.h"
#include "game/levels/PersistentStore.h"
#include "game/levels/YelkEventSpawner.h"
#include "game/menus/GamePause.h"
#include "game/menus/PauseMenuMgr.h"
#include "game/ship/ShipDriver.h"
#include "game/ship/ShipScene.h"

namespace {

using namespace shipkeys;

class VoyagePlaythroughTest : public ShipScene {
protected:
    void TearDown() override
    {
        ResetAppShellForTests();
        game_pause::ReleaseAll();
        PersistentStore::Instance().Erase("LastCompleted");
        ShipScene::TearDown();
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
    // The level events heard, LEVEL_EVENT_END only, in order.
    std::vector<std::string> Ends() const
    {
        std::vector<std::string> out;
        for (const auto& e : trace.Entries())
            if (e.id == LEVEL_EVENT_END)
                out.push_back(e.name);
        return out;
    }
    static Transform* Ship() { return Find("PlayerShip")->GetTransform(); }

    // The signed angle (radians, > 0 to the right) from the direction along to the point, seen from at.
    static float AngleTo(const Vector3& at, const Vector3& along, const Vector3& point)
    {
        const float tx = point.x - at.x, tz = point.z - at.z;
        return std::atan2(along.z * tx - along.x * tz, along.x * tx + along.z * tz);
    }
    // Player 1 at the helm rows toward point, steering with the arrows, until done() or the budget
    // of frames is spent. The ship turns at most on a circle of radius MaxFwdVelocity /
    // MaxTurnVelocity; a point inside the circle it would turn on is left behind first, straight
    // on. The steering eases off in time for the turn to die away on the line to the point.
    bool SailTo(const Vector3& point, int budget, const std::function<bool()>& done)
    {
        auto& input = harness.input();
        const ShipDriver* driver = Get<ShipDriver>("PlayerShipWavePivot");
        const float radius = driver->m_maxFwdVelocity / driver->m_maxTurnVelocity;
        input.Key(kUp, true);
        bool reached = false;
        for (int i = 0; i < budget && !(reached = done()); ++i) {
            Transform* ship = Ship();
            const Vector3 at = ship->GetWorldPosition();
            const Vector3 forward = ship->GetForward();
            const float angle = AngleTo(at, forward, point);
            // The centre of the turning circle on the point's side.
            const float side = angle > 0.0f ? 1.0f : -1.0f;
            const Vector3 centre = at + Vector3{forward.z, 0.0f, -forward.x} * (side * radius);
            const bool inside = std::hypot(point.x - centre.x, point.z - centre.z) < radius * 1.2f;
            const float f = std::max(driver->m_velocity / driver->m_maxFwdVelocity, 0.05f);
            const float rate = driver->TurnRate();
            const float error = angle - rate * std::fabs(rate) / (2.0f * driver->m_turnAccel * f);
            input.Key(kRight, !inside && error > 0.03f);
            input.Key(kLeft, !inside && error < -0.03f);
            Step();
        }
        input.Key(kUp, false);
        input.Key(kRight, false);
        input.Key(kLeft, false);
        return reached;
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
    const char* events[] = {"EventMarkerRace", "EventMarkerHarvest", "EventMarkerCanyon"};
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* instance = spawner->SpawnedList()[i].Resolve();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetName(), events[i]);
        EXPECT_EQ(instance->GetTransform()->GetParentObject(), Find("VoyageLevel"));
    }
    const Vector3 centre = spawner->m_generatedWorldCenter;
    const Vector3 beacon = Find("VoyageBeacon")->GetTransform()->GetWorldPosition();
    EXPECT_NEAR(beacon.x, centre.x, 1e-3f);
    EXPECT_NEAR(beacon.z, centre.z, 1e-3f);
    const float inner = Find("WorldBoundInner")->GetCollision3D()->GetDimensions().x;
    EXPECT_NEAR(Find("WorldBoundOuter")->GetCollision3D()->GetDimensions().x, inner + 60.0f, 1e-3f);

    // The ship at the canyon marker's start point, the one marked high priority.
    ASSERT_NE(Find("PlayerShip"), nullptr);
    const Vector3 start = Find("CanyonStart")->GetTransform()->GetWorldPosition();
    const Vector3 shipAt = Ship()->GetWorldPosition();
    EXPECT_NEAR(shipAt.x, start.x, 1e-3f);
    EXPECT_NEAR(shipAt.z, start.z, 1e-3f);

    // The tour (the level interface's letterbox sliding in as it begins), then the view back with
    // the ship's camera.
    auto toured = [&] {
        const std::vector<std::string> ends = Ends();
        return std::find(ends.begin(), ends.end(), "TourEnd") != ends.end();
    };
    for (int i = 0; i < 30 * kStepsPerSecond && !toured(); ++i)
        Step();
    EXPECT_EQ(Ends(), (std::vector<std::string>{"TourStart", "CineMgrPlay", "TourStartDelay", "Tour1", "Tour1Delay",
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
        const Vector3 p = Ship()->GetWorldPosition();
        return std::hypot(p.x - centre.x, p.z - centre.z);
    };
    const Vector3 away = shipAt + (shipAt - centre).Normalized() * 1000.0f;
    EXPECT_TRUE(SailTo(away, 60 * kStepsPerSecond, [&] { return HeardAny({"BoundWarnOne", "BoundWarnTwo"}); }))
        << "at " << distanceFromCentre() << " from the centre; the inner bound is " << inner;
    EXPECT_GT(distanceFromCentre() + 12.0f, inner) << "warned only once outside";
    EXPECT_EQ(Heard("BoundAlarmOne") + Heard("BoundAlarmTwo"), 0) << "still inside the outer bound";

    // Into each marker's heart, nearest first; the last ends the level.
    std::vector<const char*> posts = {"CanyonPost", "HarvestPost", "RacePost"};
    for (int done = 1; done <= 3; ++done) {
        std::sort(posts.begin() + (done - 1), posts.end(), [&](const char* a, const char* b) {
            const Vector3 p = Ship()->GetWorldPosition();
            const Vector3 pa = Find(a)->GetTransform()->GetWorldPosition(), pb = Find(b)->GetTransform()->GetWorldPosition();
            return std::hypot(pa.x - p.x, pa.z - p.z) < std::hypot(pb.x - p.x, pb.z - p.z);
        });
        const char* post = posts[static_cast<std::size_t>(done - 1)];
        SCOPED_TRACE(post);
        const Vector3 target = Find(post)->GetTransform()->GetWorldPosition();
        EXPECT_TRUE(SailTo(target, 60 * kStepsPerSecond, [&] { return Heard("EventComplete") >= done; }));
    }
    Step(kStepsPerSecond);
    EXPECT_EQ(Heard("VoyageComplete"), 1);
    EXPECT_EQ(Heard("win"), 1) << "the level ends";
    EXPECT_EQ(Heard("EventComplete"), 3);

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
    EXPECT_EQ(again->SpawnedList()[0].Resolve()->GetName(), "EventMarkerCanyon");
    EXPECT_FALSE(PersistentStore::Instance().Contains("LastCompleted"));
    Step(4);
    EXPECT_NE(Find("PlayerShip"), nullptr) << "the ship is brought in again";
}

}  // namespace

#pragma once
// Playthroughs of shipped levels at the helm: the keyboard's player 1 rows and steers the player
// ship toward a point, and sails a race course gate by gate.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/levels/EventHarvestController.h"
#include "game/levels/EventRaceController.h"
#include "game/ship/ShipDriver.h"
#include "game/ship/ShipScene.h"

class HelmScene : public ShipScene {
protected:
    static Transform* Ship() { return Find("PlayerShip")->GetTransform(); }

    // The signed angle (radians, > 0 to the right) from the direction along to the point, seen from at.
    static float AngleTo(const Vector3& at, const Vector3& along, const Vector3& point)
    {
        const float tx = point.x - at.x, tz = point.z - at.z;
        return std::atan2(along.z * tx - along.x * tz, along.x * tx + along.z * tz);
    }
    // Whether the ship is within d of the point (on the water's plane).
    static bool Near(const Vector3& point, float d)
    {
        return Horizontal(Ship()->GetWorldPosition(), point) < d;
    }
    // Player 1 at the helm rows toward point, steering with the arrows, until done() or the budget
    // of frames is spent. The ship turns at most on a circle of radius MaxFwdVelocity /
    // MaxTurnVelocity; a point inside the circle it would turn on is left behind first, straight
    // on. The steering eases off in time for the turn to die away on the line to the point.
    // With coast, the rowing stops whenever the ship would glide on to the point (its speed falls by
    // FwdDecel a second), so that it comes to rest there.
    bool SailTo(const Vector3& point, int budget, const std::function<bool()>& done, bool coast = false)
    {
        using namespace shipkeys;
        auto& input = harness.input();
        const ShipDriver* driver = Get<ShipDriver>("PlayerShipWavePivot");
        const float radius = driver->m_maxFwdVelocity / driver->m_maxTurnVelocity;
        input.Key(kUp, true);
        bool reached = false;
        for (int i = 0; i < budget && !(reached = done()); ++i) {
            Transform* ship = Ship();
            const Vector3 at = ship->GetWorldPosition();
            if (coast) {
                const float v = driver->m_velocity;
                const float glide = v * v / (2.0f * driver->m_fwdDecel);
                input.Key(kUp, glide + 2.0f < Horizontal(at, point));
            }
            const Vector3 forward = ship->GetForward();
            const float angle = AngleTo(at, forward, point);
            // The centre of the turning circle on the point's side.
            const float side = angle > 0.0f ? 1.0f : -1.0f;
            const Vector3 centre = at + Vector3{forward.z, 0.0f, -forward.x} * (side * radius);
            const bool inside = Horizontal(centre, point) < radius * 1.2f;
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
    // Through the race's five gates in turn, each on its outer side, clear of the rival waiting at
    // its lamp (the course's centre is the race controller's object).
    void SailTheGates(EventRaceController& race)
    {
        const std::vector<CompHandle<Transform>> gates = race.Checkpoints();
        ASSERT_EQ(gates.size(), 5u);
        const Vector3 course = race.GetGameObject()->GetTransform()->GetWorldPosition();
        for (int gate = 0; gate < 5; ++gate) {
            SCOPED_TRACE(testing::Message() << "gate " << gate + 1);
            const Vector3 lamp = gates[static_cast<std::size_t>(gate)].Get()->GetWorldPosition();
            const Vector3 out{lamp.x - course.x, 0.0f, lamp.z - course.z};
            const Vector3 at = lamp + out.Normalized() * 8.0f;
            EXPECT_TRUE(SailTo(at, 60 * kStepsPerSecond, [&] { return race.PassedCount() > gate; }));
        }
    }
    // Into the harvest's waters, which wakes it, then onto each point, coming to rest there until
    // it is captured.
    void SailTheHarvest(EventHarvestController& harvest)
    {
        const Vector3 waters = Find("HarvestWaters")->GetTransform()->GetWorldPosition();
        EXPECT_TRUE(SailTo(waters, 60 * kStepsPerSecond, [&] { return harvest.HasBegun(); })) << "the harvest begins";
        const std::vector<CompHandle<Transform>> points = harvest.Checkpoints();
        ASSERT_EQ(points.size(), 3u);
        for (int point = 0; point < 3; ++point) {
            SCOPED_TRACE(testing::Message() << "point " << point + 1);
            Transform* holder = points[static_cast<std::size_t>(point)].Get();
            ASSERT_NE(holder, nullptr);
            const Vector3 at = holder->GetWorldPosition();
            EXPECT_TRUE(SailTo(at, 90 * kStepsPerSecond, [&] { return harvest.CapturedCount() > point; }, true));
        }
    }
};

#pragma once
// Sends an enemy ship around a loop of waypoints: its direct children whose names begin with
// BaseWaypointName, in ascending byte order of their names (point1, point10, point2), detached
// at start where they stand so that they stay put in the world. The ship's move target is kept
// on the current waypoint; the next one is taken when the ship is within Allowance of it. The
// first waypoint steered to is the second in name order, and after the last comes the first.
// The ship moves with the velocity its rigid body was given; the patrol only steers. Without any
// waypoint it does nothing and says so once on stderr.
#include <cstdint>
#include <string>
#include <vector>

#include "game/enemies/EnemyMover.h"

class EnemyWaypointPatrol : public GameComponent<EnemyWaypointPatrol, "EnemyWaypointPatrol", EnemyMover> {
public:
    static void RegisterProperties();
    void Start() override;
    void EarlyUpdate(float dt) override;

    const std::vector<CompHandle<Transform>>& Waypoints() const { return m_waypoints; }
    // The index (in name order) of the waypoint steered to.
    std::size_t CurrentIndex() const { return m_waypoints.empty() ? 0 : m_counter % m_waypoints.size(); }

    std::string m_baseWaypointName = "point";
    float m_allowance = 1.0f;  // units

private:
    uint32_t m_counter = 0;
    std::vector<CompHandle<Transform>> m_waypoints;
};

#pragma once
// Shuttles its object through waypoints in a cycle, travelling StartToEndInterval seconds from
// one to the next and resting RestInterval seconds at each. The waypoints are the object's direct
// children whose names begin with BaseWaypointName, taken in ascending byte order of their names
// (point1, point10, point2); at start each is detached where it stands so that it stays put while
// the object moves. The first leg runs from the first waypoint to the second.
//
// Without a rigid body the object's position is set along each leg. With one, the body carries
// it: at the end of each rest its world velocity becomes that of the coming leg, and it is not
// changed otherwise, so the first leg does not move and the body keeps the last leg's velocity
// through each rest. A single waypoint holds the object there; with none the component does
// nothing and says so once on stderr.
#include <string>
#include <vector>

#include "game/Gameplay.h"

class WaypointMoving : public GameComponent<WaypointMoving, "WaypointMoving"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    const std::vector<Vector3>& Waypoints() const { return m_waypoints; }
    // The waypoint the object is heading for or resting at.
    std::size_t CurrentIndex() const { return m_index; }
    bool IsResting() const { return m_resting; }

    float m_startToEndInterval = 1.0f;  // seconds per leg
    float m_restInterval = 0.5f;        // seconds of rest at each waypoint
    std::string m_baseWaypointName = "point";

private:
    float m_elapsed = 0.0f;
    std::size_t m_index = 1;
    bool m_resting = false;
    std::vector<Vector3> m_waypoints;  // world positions
};

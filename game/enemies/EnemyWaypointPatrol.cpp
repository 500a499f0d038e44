/*
 * Keeps the mover's target on one entry of a list of detached waypoints. Start collects the list
 * and places the target; each early update places it again and then tests for arrival, so an
 * advance shows in the following update.
 */
#include "game/enemies/EnemyWaypointPatrol.h"

#include <cmath>

#include "game/common/WaypointChildren.h"

void EnemyWaypointPatrol::RegisterProperties()
{
    AddProperty<&EnemyWaypointPatrol::m_baseWaypointName>("BaseWaypointName");
    AddProperty<&EnemyWaypointPatrol::m_allowance>("Allowance");
}

TW_REGISTER_COMPONENT(EnemyWaypointPatrol);

void EnemyWaypointPatrol::Start()
{
    m_waypoints.clear();
    Transform* own = GetTransform();
    if (!own)
        return;
    for (Transform* waypoint : DetachWaypointChildren(*own, m_baseWaypointName))
        m_waypoints.push_back(CompHandle(waypoint));
    EnemyMover::Start();
    if (m_waypoints.empty()) {
        ReportMissing("no child whose name begins with \"" + m_baseWaypointName + "\"");
        return;
    }
    // With three waypoints the counter runs 1, 2, 3 and the modulo turns it into 1, 2, 0.
    ++m_counter;
    if (Transform* w = m_waypoints[m_counter % m_waypoints.size()].Get())
        PlaceMoveTarget(w->GetWorldPositionCached());
}

void EnemyWaypointPatrol::EarlyUpdate(float)
{
    Transform* own = GetTransform();
    // The empty test also keeps the modulo below from dividing by zero.
    if (m_waypoints.empty() || !own)
        return;
    Transform* w = m_waypoints[m_counter % m_waypoints.size()].Get();
    if (!w)
        return;
    const Vector3 waypoint = w->GetWorldPositionCached();
    PlaceMoveTarget(waypoint);
    if (std::sqrt(Vector3DistanceSquared(own->GetWorldPositionCached(), waypoint)) <= m_allowance)
        ++m_counter;
}

#include "game/enemies/EnemyWaypointPatrol.h"

#include <cmath>

#include "game/behaviours/LockOntoTarget.h"
#include "game/behaviours/WaypointChildren.h"
#include "game/enemies/EnemySteering.h"

void EnemyWaypointPatrol::RegisterProperties()
{
    AddProperty<&EnemyWaypointPatrol::m_baseWaypointName>("BaseWaypointName");
    AddProperty<&EnemyWaypointPatrol::m_allowance>("Allowance");
}

TW_REGISTER_COMPONENT(EnemyWaypointPatrol);

void EnemyWaypointPatrol::Start()
{
    m_waypoints.clear();
    m_moveTarget.Clear();
    Transform* own = GetTransform();
    if (!own)
        return;
    for (Transform* waypoint : DetachWaypointChildren(*own, m_baseWaypointName))
        m_waypoints.push_back(HandleOf(waypoint));
    Transform* moveTarget = FindMoveTarget(own);
    m_moveTarget = HandleOf(moveTarget);
    if (LockOntoTarget* lock = GetComponent<LockOntoTarget>(); lock && moveTarget)
        lock->m_target = m_moveTarget;
    if (m_waypoints.empty()) {
        ReportMissing("no child whose name begins with \"" + m_baseWaypointName + "\"");
        return;
    }
    ++m_counter;
    if (Transform* w = LiveTransform(m_waypoints[m_counter % m_waypoints.size()]))
        PlaceMoveTarget(*w);
}

void EnemyWaypointPatrol::EarlyUpdate(float)
{
    Transform* own = GetTransform();
    if (m_waypoints.empty() || !own)
        return;
    Transform* w = LiveTransform(m_waypoints[m_counter % m_waypoints.size()]);
    if (!w)
        return;
    PlaceMoveTarget(*w);
    if (std::sqrt(CachedDistanceSq(*own, *w)) <= m_allowance)
        ++m_counter;
}

void EnemyWaypointPatrol::PlaceMoveTarget(const Transform& waypoint) const
{
    if (Transform* moveTarget = LiveTransform(m_moveTarget))
        moveTarget->SetWorldPosition(waypoint.GetWorldPositionCached());
}

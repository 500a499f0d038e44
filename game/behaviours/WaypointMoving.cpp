#include "game/behaviours/WaypointMoving.h"

#include "game/common/WaypointChildren.h"

void WaypointMoving::RegisterProperties()
{
    AddProperty<&WaypointMoving::m_startToEndInterval>("StartToEndInterval");
    AddProperty<&WaypointMoving::m_restInterval>("RestInterval");
    AddProperty<&WaypointMoving::m_baseWaypointName>("BaseWaypointName");
}

TW_REGISTER_COMPONENT(WaypointMoving);

void WaypointMoving::Start()
{
    m_waypoints.clear();
    Transform* own = GetTransform();
    if (!own)
        return;
    // Each waypoint's world position, as its detaching left it.
    for (Transform* waypoint : DetachWaypointChildren(*own, m_baseWaypointName))
        m_waypoints.push_back(waypoint->GetPosition());
    if (m_waypoints.empty()) {
        ReportMissing("no child whose name begins with \"" + m_baseWaypointName + "\"");
        return;
    }
    // The first leg heads for the second waypoint; a single one is both ends of every leg.
    m_index %= m_waypoints.size();
}

void WaypointMoving::Update(float dt)
{
    const std::size_t n = m_waypoints.size();
    if (n == 0)
        return;
    m_elapsed += dt;
    const Vector3& target = m_waypoints[m_index];
    const Vector3& previous = m_waypoints[(m_index + n - 1) % n];
    RigidBody* body = GetComponent<RigidBody>();
    if (!m_resting) {
        if (m_elapsed >= m_startToEndInterval) {
            m_elapsed = 0.0f;
            m_resting = true;
            m_index = (m_index + 1) % n;
        } else if (!body) {
            if (Transform* own = GetTransform())
                own->SetWorldPosition(previous + (target - previous) * (m_elapsed / m_startToEndInterval));
        }
        return;
    }
    if (m_elapsed >= m_restInterval) {
        m_elapsed = 0.0f;
        // A leg of no duration has no velocity to give.
        if (body && m_startToEndInterval > 0.0f)
            body->SetRelativeVelocity((target - previous) * (1.0f / m_startToEndInterval));
        m_resting = false;
    }
}

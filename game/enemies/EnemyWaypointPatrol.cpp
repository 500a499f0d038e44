#include "game/enemies/EnemyWaypointPatrol.h"

#include <algorithm>
#include <cmath>

#include "game/behaviours/LockOntoTarget.h"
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
    TransformSystem* transforms = Transforms();
    if (!own || !transforms)
        return;
    struct Child {
        Transform* transform;
        const std::string* name;
    };
    std::vector<Child> children;
    for (const int32_t index : own->m_children) {
        Transform* child = transforms->Get(index);
        const GameObject* object = child ? child->GetGameObject() : nullptr;
        if (object)
            children.push_back({child, &object->GetName()});
    }
    // std::string compares its characters as unsigned bytes, a prefix first.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return *a.name < *b.name; });
    for (const Child& child : children) {
        if (!child.name->starts_with(m_baseWaypointName))
            continue;
        m_waypoints.push_back(HandleOf(child.transform));
        const Vector3 world = child.transform->GetWorldPosition();
        child.transform->SetParent(nullptr);
        child.transform->SetPosition(world);
    }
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

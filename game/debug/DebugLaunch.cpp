/*
 * Works once, at start, from the two points in the TargetPosition on the same object, so these
 * must be filled in before Start runs. Placing the object comes first and needs no body; only the
 * velocity does.
 */
#include "game/debug/DebugLaunch.h"

#include <cmath>

#include "game/behaviours/TargetPosition.h"

void DebugLaunch::RegisterProperties()
{
    AddProperty<&DebugLaunch::m_speed>("Speed");
    AddProperty<&DebugLaunch::m_level>("Level");
}

TW_REGISTER_COMPONENT(DebugLaunch);

void DebugLaunch::Start()
{
    const TargetPosition* target = GetComponent<TargetPosition>();
    Transform* own = GetTransform();
    if (!target || !own)
        return;
    own->SetWorldPosition(target->m_launchPoint);
    RigidBody* body = GetComponent<RigidBody>();
    if (!body)
        return;
    Vector3 d = target->m_targetPoint - target->m_launchPoint;
    if (m_level)
        d.y = 0.0f;
    // Measured after the height is dropped, so a level shot still gets the full Speed. Points that
    // coincide have no direction, and the body's velocity is then left alone.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f)
        body->SetRelativeVelocity(d * (m_speed / length));
}

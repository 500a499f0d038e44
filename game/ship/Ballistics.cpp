/*
 * Computes the position from the total elapsed time instead of stepping a velocity, so the frame
 * rate does not bend the path. Start fixes the gravity and a usable flight time, and the first
 * Update solves the launch speed from the two points, so later changes to them do not correct it.
 */
#include "game/ship/Ballistics.h"

#include <cmath>
#include <cstdio>

void Ballistics::RegisterProperties()
{
    AddProperty<&Ballistics::m_maxTime>("MaxTime");
}

TW_REGISTER_COMPONENT(Ballistics);

void Ballistics::Start()
{
    m_own = CompHandle<Transform>(GetTransform());
    m_elapsed = 0.0f;
    const RigidBodySystem* bodies = RigidBodies();
    m_gravity = bodies ? bodies->GetGravity() : RigidBodySystem::kDefaultGravity;
    m_restart = 1;
    // The flight time divides; a scene's zero, negative or unreadable one would throw the shot to
    // infinity.
    if (!(m_maxTime > 0.0f) || !std::isfinite(m_maxTime)) {
        ReportMissing("MaxTime must be above 0; 1 is used");
        m_maxTime = 1.0f;
    }
}

void Ballistics::Update(float dt)
{
    if (m_restart) {
        m_restart = 0;
        m_elapsed = 0.0f;
        // Solves end = start + v*T + g*T*T/2 for v. With equal heights, T = 2 and g = -10, v is
        // 10: the height gained is 5 after one second and 0 after two.
        m_vy = (m_end.y - m_start.y) / m_maxTime - m_gravity * 0.5f * m_maxTime;
    }
    m_elapsed += dt;
    const float s = m_elapsed / m_maxTime;
    const float height = m_start.y + m_vy * m_elapsed + m_gravity * 0.5f * m_elapsed * m_elapsed;
    if (Transform* own = m_own.Get())
        own->SetPosition({m_start.x + (m_end.x - m_start.x) * s, height, m_start.z + (m_end.z - m_start.z) * s});
    if (!std::isnormal(height))
        std::fputs("bomo \n", stdout);
}

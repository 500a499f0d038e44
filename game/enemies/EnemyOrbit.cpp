#include "game/enemies/EnemyOrbit.h"

#include <cmath>

void EnemyOrbit::RegisterProperties()
{
    AddProperty<&EnemyOrbit::m_radius>("Radius");
    AddProperty<&EnemyOrbit::m_speed>("Speed");
    AddProperty<&EnemyOrbit::m_changeDirectionInterval>("ChangeDirectionInterval");
}

TW_REGISTER_COMPONENT(EnemyOrbit);

void EnemyOrbit::Start()
{
    const GameObject* player = FindObject("PlayerShip");
    m_player = CompHandle(player ? player->GetTransform() : nullptr);
    EnemyMover::Start();
    DriveForward(m_speed);
    m_direction = static_cast<uint8_t>(Random::Next() & 1);
}

void EnemyOrbit::EarlyUpdate(float dt)
{
    if (!m_detachTried) {
        DetachMoveTarget();
        m_detachTried = true;
    }
    if (m_pushed) {
        m_pushTimer += dt;
        if (m_pushTimer >= kPushHold) {
            m_pushTimer = 0.0f;
            m_pushed = false;
        }
        return;
    }
    const Transform* player = m_player.Get();
    const Transform* own = GetTransform();
    if (player && own) {
        const Vector3 p = player->GetWorldPositionCached();
        const Vector3 o = own->GetWorldPositionCached();
        const float dx = o.x - p.x;
        const float dz = o.z - p.z;
        const float wx = m_direction ? -dz : dz;
        const float wz = m_direction ? dx : -dx;
        const float length = std::sqrt(wx * wx + wz * wz);
        // The target is the point one radius along the circle's tangent from the circle's point
        // at the ship's bearing: heading there, the ship is drawn in when outside the circle, out
        // when inside, and runs along it when on it. Straight above or below the player there is
        // no bearing, and the target stays where it is.
        if (length > 0.0f) {
            const float k = m_radius / length;
            PlaceMoveTarget({p.x + k * (dx + wx), p.y, p.z + k * (dz + wz)});
        }
    }
    if (m_changeDirectionInterval > 0.0f)
        m_directionTimer += dt;
    if (m_directionTimer >= m_changeDirectionInterval) {
        m_directionTimer = 0.0f;
        m_direction = static_cast<uint8_t>(Random::Next() & 1);
    }
}

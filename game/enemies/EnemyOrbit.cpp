#include "game/enemies/EnemyOrbit.h"

#include <cmath>

#include "game/behaviours/LockOntoTarget.h"
#include "game/behaviours/TargetHandle.h"
#include "game/enemies/EnemySteering.h"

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
    m_player = HandleOf(player ? player->GetTransform() : nullptr);
    Transform* moveTarget = FindMoveTarget(GetTransform());
    m_moveTarget = HandleOf(moveTarget);
    if (LockOntoTarget* lock = GetComponent<LockOntoTarget>(); lock && moveTarget)
        lock->m_target = m_moveTarget;
    if (RigidBody* body = GetComponent<RigidBody>())
        body->SetVelocity({0.0f, 0.0f, m_speed});
    m_direction = static_cast<uint8_t>(Random::Next() & 1);
}

void EnemyOrbit::EarlyUpdate(float dt)
{
    Transform* moveTarget = LiveTransform(m_moveTarget);
    if (!m_detached) {
        if (moveTarget && moveTarget != GetTransform())
            moveTarget->SetParent(nullptr);
        m_detached = true;
    }
    if (m_pushed) {
        m_pushTimer += dt;
        if (m_pushTimer >= kPushHold) {
            m_pushTimer = 0.0f;
            m_pushed = false;
        }
        return;
    }
    const Transform* player = LiveTransform(m_player);
    const Transform* own = GetTransform();
    if (player && own && moveTarget) {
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
            moveTarget->SetWorldPosition({p.x + k * (dx + wx), p.y, p.z + k * (dz + wz)});
        }
    }
    if (m_changeDirectionInterval > 0.0f)
        m_directionTimer += dt;
    if (m_directionTimer >= m_changeDirectionInterval) {
        m_directionTimer = 0.0f;
        m_direction = static_cast<uint8_t>(Random::Next() & 1);
    }
}

void EnemyOrbit::OnDestroy()
{
    DestroyDetachedMoveTarget(m_moveTarget, GetGameObject());
}

#include "game/enemies/EnemyMoveToTrans.h"

#include "game/behaviours/LockOntoTarget.h"
#include "game/enemies/EnemySteering.h"

void EnemyMoveToTrans::RegisterProperties()
{
    AddProperty<&EnemyMoveToTrans::m_speed>("Speed");
}

TW_REGISTER_COMPONENT(EnemyMoveToTrans);

void EnemyMoveToTrans::Start()
{
    Transform* moveTarget = FindMoveTarget(GetTransform());
    m_moveTarget = HandleOf(moveTarget);
    if (LockOntoTarget* lock = GetComponent<LockOntoTarget>(); lock && moveTarget)
        lock->m_target = m_moveTarget;
}

void EnemyMoveToTrans::EarlyUpdate(float)
{
    Transform* target = LiveTransform(m_target);
    Transform* own = GetTransform();
    if (!target || !own)
        return;
    if (Transform* moveTarget = LiveTransform(m_moveTarget))
        moveTarget->SetWorldPosition(target->GetWorldPositionCached());
    const float speed = CachedDistanceSq(*own, *target) < kStopDistanceSq ? 0.0f : m_speed;
    // Body frame: forward along the ship's own heading, whichever way it faces.
    if (RigidBody* body = GetComponent<RigidBody>())
        body->SetVelocity({0.0f, 0.0f, speed});
}

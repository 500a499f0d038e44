/*
 * Gives the enemy movers their shared steering: Start finds the move target and hands it to
 * LockOntoTarget, and the helpers place it, detach it and set the body's speed. m_detached records
 * who has to destroy it.
 */
#include "game/enemies/EnemyMover.h"

#include "game/behaviours/LockOntoTarget.h"

Transform* EnemyMover::FindMoveTarget(const Transform* ship)
{
    TransformSystem* transforms = Transforms();
    return ship && transforms ? transforms->FindByName(ship, kMoveTargetName) : nullptr;
}

void EnemyMover::Start()
{
    Transform* moveTarget = FindMoveTarget(GetTransform());
    m_moveTarget = CompHandle(moveTarget);
    m_detached = false;
    if (LockOntoTarget* lock = GetComponent<LockOntoTarget>(); lock && moveTarget)
        lock->m_target = m_moveTarget;
}

void EnemyMover::PlaceMoveTarget(const Vector3& world) const
{
    if (Transform* moveTarget = m_moveTarget.Get())
        moveTarget->SetWorldPosition(world);
}

void EnemyMover::DetachMoveTarget()
{
    Transform* moveTarget = m_moveTarget.Get();
    // The name search includes the ship itself, so the result can be the ship's own transform,
    // which must not be detached.
    if (!moveTarget || moveTarget == GetTransform())
        return;
    moveTarget->SetParent(nullptr);
    m_detached = true;
}

void EnemyMover::DriveForward(float speed) const
{
    if (RigidBody* body = GetComponent<RigidBody>())
        body->SetVelocity({0.0f, 0.0f, speed});
}

void EnemyMover::OnDestroy()
{
    // A target that is still attached goes with the ship, so only a detached one is destroyed
    // here.
    const Transform* moveTarget = m_detached ? m_moveTarget.Get() : nullptr;
    if (GameObject* object = moveTarget ? moveTarget->GetGameObject() : nullptr)
        object->Destroy();
}

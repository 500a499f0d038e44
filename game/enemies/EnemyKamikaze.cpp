#include "game/enemies/EnemyKamikaze.h"

#include "game/behaviours/LockOntoTarget.h"
#include "game/behaviours/TargetHandle.h"
#include "game/enemies/EnemySteering.h"
#include "game/ship/GenericHealth.h"

void EnemyKamikaze::RegisterProperties()
{
    AddProperty<&EnemyKamikaze::m_speed>("Speed");
    AddProperty<&EnemyKamikaze::m_damage>("Damage");
    AddProperty<&EnemyKamikaze::m_deathPrefab, kPropPrefab>("DeathPrefab");
}

TW_REGISTER_COMPONENT(EnemyKamikaze);

void EnemyKamikaze::Start()
{
    const GameObject* player = FindObject("PlayerShip");
    m_player = HandleOf(player ? player->GetTransform() : nullptr);
    Transform* own = GetTransform();
    Transform* moveTarget = FindMoveTarget(own);
    m_moveTarget = HandleOf(moveTarget);
    if (LockOntoTarget* lock = GetComponent<LockOntoTarget>(); lock && moveTarget)
        lock->m_target = m_moveTarget;
    if (RigidBody* body = GetComponent<RigidBody>())
        body->SetVelocity({0.0f, 0.0f, m_speed});
    if (moveTarget && moveTarget != own)
        moveTarget->SetParent(nullptr);
}

void EnemyKamikaze::EarlyUpdate(float)
{
    const Transform* player = LiveTransform(m_player);
    Transform* moveTarget = LiveTransform(m_moveTarget);
    if (player && moveTarget)
        moveTarget->SetWorldPosition(player->GetWorldPositionCached());
}

void EnemyKamikaze::OnCollisionEnter(Collision3D* other)
{
    const GameObject* own = GetGameObject();
    if (!other || !own || own->IsDestroyQueued())
        return;
    const uint32_t layer = other->GetMaskLayerValue();
    if (layer == kPlayerLayer) {
        if (const GameObject* ship = other->GetGameObject())
            if (GenericHealth* health = ship->GetComponent<GenericHealth>())
                health->TakeDamage(m_damage);
        Explode();
    } else if (layer == kGuardLayer) {
        Explode();
    }
}

void EnemyKamikaze::Explode()
{
    GameObject* own = GetGameObject();
    if (!own || own->IsDestroyQueued())
        return;
    if (GameObject* death = Instantiate(m_deathPrefab))
        if (Transform* placed = death->GetTransform(); placed && GetTransform())
            placed->SetWorldPosition(GetTransform()->GetWorldPositionCached());
    own->Destroy();
}

void EnemyKamikaze::OnDestroy()
{
    DestroyDetachedMoveTarget(m_moveTarget, GetGameObject());
}

/*
 * Steers a ship at the player by moving its detached move target every early update, and turns the
 * first hull or shield contact into an explosion. The forward speed is set once in Start; after
 * that only the heading is steered.
 */
#include "game/enemies/EnemyKamikaze.h"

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
    m_player = CompHandle(player ? player->GetTransform() : nullptr);
    // The base Start must come before the detach, because it finds the move target by searching
    // below the ship.
    EnemyMover::Start();
    DriveForward(m_speed);
    DetachMoveTarget();
}

void EnemyKamikaze::EarlyUpdate(float)
{
    if (const Transform* player = m_player.Get())
        PlaceMoveTarget(player->GetWorldPositionCached());
}

void EnemyKamikaze::OnCollisionEnter(Collision3D* other)
{
    const GameObject* own = GetGameObject();
    // Destruction is queued, so further contacts can still arrive in the same pass. This check
    // stops them from dealing damage again.
    if (!other || !own || own->IsDestroyQueued())
        return;
    const int32_t layer = other->GetMaskLayer();
    if (layer == kLayerHull) {
        if (const GameObject* ship = other->GetGameObject())
            if (GenericHealth* health = ship->GetComponent<GenericHealth>())
                health->TakeDamage(m_damage);
        Explode();
    } else if (layer == kLayerShield) {
        Explode();
    }
}

void EnemyKamikaze::Explode()
{
    GameObject* own = GetGameObject();
    // Explode is public, so it repeats the check to keep a second call from placing another death
    // prefab.
    if (!own || own->IsDestroyQueued())
        return;
    if (GameObject* death = Instantiate(m_deathPrefab))
        if (Transform* placed = death->GetTransform(); placed && GetTransform())
            placed->SetWorldPosition(GetTransform()->GetWorldPositionCached());
    own->Destroy();
}

/*
 * Sets a short timer against collisions: Update makes the ship and destroys the spawner when the
 * time is up, while OnCollisionStay destroys the spawner early and so ends the wait without a
 * ship.
 */
#include "game/enemies/ConditionalShipSpawner.h"

void ConditionalShipSpawner::RegisterProperties()
{
    AddProperty<&ConditionalShipSpawner::m_shipSpawnObj, kPropPrefab>("ShipSpawnObj");
    AddProperty<&ConditionalShipSpawner::m_checkDuration>("CheckDuration");
}

TW_REGISTER_COMPONENT(ConditionalShipSpawner);

void ConditionalShipSpawner::Start() { m_timer = 0.0f; }

void ConditionalShipSpawner::Update(float dt)
{
    m_timer += dt;
    // With a CheckDuration of 0 the ship comes in the first update.
    if (m_timer < m_checkDuration)
        return;
    GameObject* ship = Instantiate(m_shipSpawnObj);
    Transform* placed = ship ? ship->GetTransform() : nullptr;
    if (Transform* own = GetTransform(); placed && own)
        placed->SetWorldPosition(own->GetWorldPositionCached());
    if (GameObject* object = GetGameObject())
        object->Destroy();
}

void ConditionalShipSpawner::OnCollisionStay(Collision3D* other)
{
    // Colliders on kLayerSpawnCheck do not count as blocking the spot.
    if (GameObject* object = GetGameObject(); other && object && other->GetMaskLayer() != kLayerSpawnCheck)
        object->Destroy();
}

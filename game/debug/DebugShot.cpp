/*
 * Filters each new contact by the other collider's layer, and on a match leaves the hit prefab
 * behind and queues its own object for destruction.
 */
#include "game/debug/DebugShot.h"

void DebugShot::RegisterProperties()
{
    AddProperty<&DebugShot::m_stopLayers>("StopLayers");
    AddProperty<&DebugShot::m_hitPrefab, kPropPrefab>("HitPrefab");
}

TW_REGISTER_COMPONENT(DebugShot);

void DebugShot::OnCollisionEnter(Collision3D* other)
{
    GameObject* object = GetGameObject();
    // Destruction is only queued, so further contacts can still arrive; this keeps a shot to one
    // hit prefab.
    if (!other || !object || object->IsDestroyQueued())
        return;
    const uint32_t layer = other->GetMaskLayerValue();
    // Shifting a 32-bit value by 32 or more is undefined, so the range is tested first. A mask of
    // 5 stops the shot on layers 0 and 2.
    if (layer >= 32 || !(m_stopLayers & (1u << layer)))
        return;
    if (GameObject* hit = Instantiate(m_hitPrefab))
        if (Transform* placed = hit->GetTransform(); placed && GetTransform())
            placed->SetWorldPosition(GetTransform()->GetWorldPosition());
    object->Destroy();
}

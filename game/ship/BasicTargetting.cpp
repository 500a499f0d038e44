/*
 * Ties the object's life to a spawned marker: Start creates it and keeps a handle, which Update
 * polls until it no longer resolves.
 */
#include "game/ship/BasicTargetting.h"

#include "game/behaviours/TargetPosition.h"

TW_REGISTER_COMPONENT(BasicTargetting);

void BasicTargetting::Start()
{
    const TargetPosition* record = GetComponent<TargetPosition>();
    // Each early return leaves m_tracked null, which Update treats like a vanished marker.
    if (!record || record->m_prefab == -1)
        return;
    GameObject* marker = Instantiate(record->m_prefab);
    if (!marker)
        return;
    m_tracked = ObjectHandle(marker);
    Transform* root = marker->GetTransform();
    root->SetWorldPosition(record->m_targetPoint);
    root->SetRotation(record->m_orientation);
    root->MarkDirty();
}

void BasicTargetting::Update(float)
{
    if (!m_tracked.Resolve())
        GetGameObject()->Destroy();
}

/*
 * Makes its copy in Start alone, so setting SpawnOnAwake afterwards has no effect. Only the
 * position is passed on; the copy's rotation is not touched.
 */
#include "game/behaviours/PrefabInstantiator.h"

void PrefabInstantiator::RegisterProperties()
{
    AddProperty<&PrefabInstantiator::m_spawnOnAwake, kPropBool>("SpawnOnAwake");
    AddProperty<&PrefabInstantiator::m_prefab, kPropPrefab>("Prefab");
}

TW_REGISTER_COMPONENT(PrefabInstantiator);

void PrefabInstantiator::Start()
{
    Transform* own = GetTransform();
    if (!m_spawnOnAwake || !own)
        return;
    if (GameObject* copy = Instantiate(m_prefab))
        copy->GetTransform()->SetWorldPosition(own->GetWorldPosition());
}

/*
 * Makes a copy of the prefab at this object's world position and plays the object's own Audio,
 * from Start when SpawnOnAwake is set.
 */
#include "game/effects/Effect_SpawnPrefab.h"

void Effect_SpawnPrefab::RegisterProperties()
{
    AddProperty<&Effect_SpawnPrefab::m_spawnPrefab, kPropPrefab>("SpawnPrefab");
    AddProperty<&Effect_SpawnPrefab::m_spawnOnAwake, kPropBool>("SpawnOnAwake");
}

TW_REGISTER_COMPONENT(Effect_SpawnPrefab);

void Effect_SpawnPrefab::Start()
{
    if (m_spawnOnAwake)
        Spawn();
}

void Effect_SpawnPrefab::Spawn()
{
    GameObject* spawned = Instantiate(m_spawnPrefab);
    // Without a copy there is no sound either.
    if (!spawned)
        return;
    if (Transform* own = GetTransform())
        spawned->GetTransform()->SetWorldPosition(own->GetWorldPosition());
    if (Audio* audio = GetComponent<Audio>())
        audio->Play();
}

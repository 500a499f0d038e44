/*
 * The key and the timer are independent and both place their copies through Spawn, so one update
 * can place two.
 */
#include "game/debug/SpawnKey.h"

void SpawnKey::RegisterProperties()
{
    AddProperty<&SpawnKey::m_key>("Key");
    AddProperty<&SpawnKey::m_prefab, kPropPrefab>("Prefab");
    AddProperty<&SpawnKey::m_every>("Every");
}

TW_REGISTER_COMPONENT(SpawnKey);

void SpawnKey::Update(float dt)
{
    if (m_key.IsPressed(0))
        Spawn();
    if (m_every <= 0.0f)
        return;
    if (!m_started) {
        m_started = true;
        Spawn();
        return;
    }
    m_timer += dt;
    if (m_timer >= m_every) {
        // Taking the interval off keeps the excess: with Every at 1 and the timer at 1.05, 0.05
        // counts towards the next copy.
        m_timer -= m_every;
        Spawn();
    }
}

void SpawnKey::Spawn()
{
    GameObject* spawned = Instantiate(m_prefab);
    Transform* own = GetTransform();
    Transform* placed = spawned ? spawned->GetTransform() : nullptr;
    if (own && placed)
        placed->SetWorldPosition(own->GetWorldPosition());
}

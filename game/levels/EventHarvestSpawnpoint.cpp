/*
 * An update asks the timer in m_spawns whether a spawn is due, places the prefab and passes the
 * result back, and the answer to that decides whether the object destroys itself.
 */
#include "game/levels/EventHarvestSpawnpoint.h"

void EventHarvestSpawnpoint::RegisterProperties()
{
    AddProperty<&EventHarvestSpawnpoint::m_shipPrefab, kPropPrefab>("ShipPrefab");
    AddProperty<&EventHarvestSpawnpoint::m_spawnCount>("SpawnCount");
    AddProperty<&EventHarvestSpawnpoint::m_interval>("Interval");
}

TW_REGISTER_COMPONENT(EventHarvestSpawnpoint);

void EventHarvestSpawnpoint::Start()
{
    m_transform = CompHandle<Transform>(GetTransform());
    // The first spawn comes in the first update.
    m_spawns.timer = m_interval;
}

void EventHarvestSpawnpoint::Update(float dt)
{
    Transform* own = m_transform.Get();
    // Without the Transform the timer is not advanced either.
    if (!own || !m_spawns.Due(dt, m_interval))
        return;
    if (m_spawns.Spawned(SpawnPrefabAt(m_shipPrefab, own->GetWorldPosition()), m_spawnCount))
        GetGameObject()->Destroy();
}

/*
 * A hull contact sets m_armed, which is not cleared again; from then on Update passes the frame
 * time to m_spawns, which tells when a spawn is due and when the last one is done.
 */
#include "game/levels/EventCanyonSpawnpoint.h"

void EventCanyonSpawnpoint::RegisterProperties()
{
    AddProperty<&EventCanyonSpawnpoint::m_shipPrefab, kPropPrefab>("ShipPrefab");
    AddProperty<&EventCanyonSpawnpoint::m_spawnCount>("SpawnCount");
    AddProperty<&EventCanyonSpawnpoint::m_interval>("Interval");
}

TW_REGISTER_COMPONENT(EventCanyonSpawnpoint);

void EventCanyonSpawnpoint::Start()
{
    const GameObject* marker = FindBelow(kMarkerName);
    m_marker = CompHandle<Transform>(marker ? marker->GetTransform() : nullptr);
}

void EventCanyonSpawnpoint::OnCollisionEnter(Collision3D* other)
{
    if (other && other->GetMaskLayer() == kLayerHull)
        m_armed = true;
}

void EventCanyonSpawnpoint::Update(float dt)
{
    // The order of the test matters: until the point is armed, Due is not called, so no waiting
    // time builds up beforehand.
    if (!m_armed || !m_spawns.Due(dt, m_interval))
        return;
    GameObject* made = Instantiate(m_shipPrefab);
    if (made)
        if (Transform* marker = m_marker.Get())
            made->GetTransform()->SetWorldPosition(marker->GetWorldPosition());
    // Called for a failed spawn too, with null.
    if (m_spawns.Spawned(made, m_spawnCount))
        GetGameObject()->Destroy();
}

#include "game/levels/PigeonManager.h"

TW_REGISTER_COMPONENT(PigeonManager);

void PigeonManager::Start()
{
    m_received = 0;
    m_queue.clear();
}

void PigeonManager::QueueSpawn(int32_t prefab, const Vector3& position, const Vector3& scale, const Vector3& rotation)
{
    if (m_received == 0)
        QueueLevelEvent(LEVEL_EVENT_END, "First Blood");
    m_queue.push_back({prefab, position, scale, rotation});
    ++m_received;
}

void PigeonManager::Update(float)
{
    if (m_queue.empty())
        return;
    // Requests queued by what this update spawns wait for the next update, so a prefab that asks
    // for more of itself cannot keep the update going.
    m_serving.swap(m_queue);
    while (!m_serving.empty()) {
        const PigeonSpawnRequest request = m_serving.back();
        m_serving.pop_back();
        if (request.prefab < 0)
            continue;
        GameObject* spawned = Instantiate(request.prefab);
        Transform* t = spawned ? spawned->GetTransform() : nullptr;
        if (!t)
            continue;
        t->SetWorldPosition(request.position);
        t->SetScale(request.scale);
        t->SetEulerAnglesDegVec(request.rotation);
        t->MarkDirty();
    }
}

/*
 * Start collects the point and turret children as handles, the first Update wakes what lies below
 * them, and each captured point then calls back into a counter that raises the end event when it
 * equals the number of points found at the start.
 */
#include "game/levels/EventHarvestController.h"

#include "game/common/NamedChildren.h"

void EventHarvestController::RegisterProperties()
{
    AddProperty<&EventHarvestController::m_shipPrefab, kPropPrefab>("ShipPrefab");
    AddProperty<&EventHarvestController::m_minionPrefab, kPropPrefab>("MinionPrefab");
    AddProperty<&EventHarvestController::m_enemyBonusFactor>("EnemyBonusFactor");
    AddProperty<&EventHarvestController::m_enemyBossBaseHealth>("EnemyBossBaseHealth");
    AddProperty<&EventHarvestController::m_eventEndStr>("EventEndStr");
}

TW_REGISTER_COMPONENT(EventHarvestController);

void EventHarvestController::Start()
{
    m_checkpoints.clear();
    m_turrets.clear();
    if (const Transform* own = GetTransform()) {
        for (Transform* child : ChildrenByName(*own, kCheckpointPrefix))
            m_checkpoints.emplace_back(child);
        for (Transform* child : ChildrenByName(*own, kTurretPrefix))
            m_turrets.emplace_back(child);
    }
    m_checkpointCount = static_cast<int32_t>(m_checkpoints.size());
}

void EventHarvestController::Update(float)
{
    if (m_begun)
        return;
    m_begun = true;
    for (const auto* list : {&m_checkpoints, &m_turrets})
        for (const CompHandle<Transform>& handle : *list)
            if (Transform* t = handle.Get())
                t->GetGameObject()->SetDescendantsActive(true);
}

void EventHarvestController::CheckpointCaptured()
{
    ++m_capturedCount;
    // Equality raises the event a single time: with three points the third call does it. With no
    // points the target is 0, which the count has already left at the first call.
    if (m_capturedCount == m_checkpointCount)
        QueueLevelEvent(LEVEL_EVENT_END, m_eventEndStr);
}

/*
 * Update calls Begin once, and from then on passed checkpoints drive the race through AddPassed
 * and AdvanceCheckpoint. m_currentIndex selects both the checkpoint that is awake and the rival's
 * target, and reaching the checkpoint count ends the race. The rival and its components are held
 * as handles that are resolved at each use, so the course carries on if the rival is gone.
 */
#include "game/levels/EventRaceController.h"

#include "game/common/NamedChildren.h"
#include "game/common/TimedSpawns.h"
#include "game/enemies/EnemyMoveToTrans.h"
#include "game/enemies/EnemyOrbit.h"
#include "game/ship/GenericHealth.h"

void EventRaceController::RegisterProperties()
{
    AddProperty<&EventRaceController::m_startEventName>("StartEventName");
    AddProperty<&EventRaceController::m_endEventName>("EndEventName");
    AddProperty<&EventRaceController::m_shipPrefab, kPropPrefab>("ShipPrefab");
    AddProperty<&EventRaceController::m_minionPrefab, kPropPrefab>("MinionPrefab");
    AddProperty<&EventRaceController::m_enemyBonusFactor>("EnemyBonusFactor");
    AddProperty<&EventRaceController::m_enemyBossBaseHealth>("EnemyBossBaseHealth");
}

TW_REGISTER_COMPONENT(EventRaceController);

void EventRaceController::Start()
{
    m_checkpoints.clear();
    if (const Transform* own = GetTransform())
        for (Transform* checkpoint : ChildrenByName(*own, kCheckpointPrefix))
            m_checkpoints.emplace_back(checkpoint);
}

void EventRaceController::Update(float)
{
    if (!m_begun)
        Begin();
}

void EventRaceController::Begin()
{
    // Done before the spawn, so the course is open even when no rival can be made.
    ActivateCurrentCheckpoint();
    m_begun = true;
    GameObject* ship = Instantiate(m_shipPrefab);
    if (!ship)
        return;
    m_ship = CompHandle<Transform>(ship->GetTransform());
    m_orbit = CompHandle<EnemyOrbit>(ship->GetComponent<EnemyOrbit>());
    m_mover = CompHandle<EnemyMoveToTrans>(ship->GetComponent<EnemyMoveToTrans>());
    m_health = CompHandle<GenericHealth>(ship->GetComponent<GenericHealth>());
    ActivateCurrentCheckpoint();
    SteerShip();
    Transform* placed = m_ship.Get();
    if (const GameObject* spawnPoint = FindBelow("SpawnPoint"); placed && spawnPoint)
        placed->SetWorldPosition(spawnPoint->GetTransform()->GetWorldPosition());
    QueueLevelEvent(LEVEL_EVENT_END, m_startEventName);
}

void EventRaceController::AdvanceCheckpoint()
{
    ++m_currentIndex;
    ActivateCurrentCheckpoint();
    const bool finished = m_currentIndex == CheckpointCount();
    if (finished)
        QueueLevelEvent(LEVEL_EVENT_END, m_endEventName);
    // EndRace uses the ship without a check of its own and relies on this return.
    if (!m_ship.Get())
        return;
    SteerShip();
    if (finished)
        EndRace();
}

void EventRaceController::ActivateCurrentCheckpoint()
{
    // Everything goes off first, so at most the current checkpoint is awake, and an index past the
    // end leaves all of them off.
    for (const CompHandle<Transform>& checkpoint : m_checkpoints)
        if (Transform* t = checkpoint.Get())
            t->GetGameObject()->SetDescendantsActive(false);
    if (m_currentIndex >= 0 && m_currentIndex < CheckpointCount())
        if (Transform* current = m_checkpoints[static_cast<std::size_t>(m_currentIndex)].Get())
            current->GetGameObject()->SetDescendantsActive(true);
}

// The rival heads for the current checkpoint; past the last one, for the first again.
void EventRaceController::SteerShip()
{
    EnemyMoveToTrans* mover = m_mover.Get();
    if (!mover || m_checkpoints.empty() || m_currentIndex < 0)
        return;
    // With three checkpoints, index 3 after the last pass gives 3 % 3 = 0, the first one; the
    // empty check above keeps the divisor from being 0.
    mover->m_target = m_checkpoints[static_cast<std::size_t>(m_currentIndex % CheckpointCount())];
}

void EventRaceController::EndRace()
{
    const int32_t unpassed = CheckpointCount() - m_passedCount;
    // A negative difference cast to unsigned would wrap to a huge number and drive the minion
    // loop, so it is held at 0.
    const uint32_t remaining = unpassed > 0 ? static_cast<uint32_t>(unpassed) : 0u;
    const float bonus = static_cast<float>(remaining) * m_enemyBonusFactor;
    if (EnemyMoveToTrans* mover = m_mover.Get())
        mover->SetActive(false);
    EnemyOrbit* orbit = m_orbit.Get();
    if (orbit)
        orbit->SetActive(true);
    Transform* ship = m_ship.Get();
    if (GameObject* flowField = FindBelow(ship->GetGameObject(), "FlowField"))
        flowField->GetTransform()->SetScale({kBossFlowFieldScale, 1.0f, kBossFlowFieldScale});
    // Health is replaced, while the orbit speed below is raised from its own value. Two
    // checkpoints left, at the default factor 3 and base 15, would give 2 * 3 + 15 = 21.
    if (GenericHealth* health = m_health.Get())
        health->m_health = bonus + m_enemyBossBaseHealth;
    if (orbit)
        orbit->m_speed = bonus + orbit->m_speed;
    const Vector3 at = ship->GetWorldPosition();
    // The prefab and position are the same for all, so the first failed spawn ends the loop.
    for (uint32_t i = 0; i < remaining; ++i)
        if (!SpawnPrefabAt(m_minionPrefab, at))
            break;
}

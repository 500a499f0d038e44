/*
 * Two clocks drive the waves: the stage time selects which prefab, interval and count apply, and
 * the wave timer measures the wait since the last due wave. Update advances both and hands the
 * selected settings to Stage, which spawns and restarts the wave timer. Level events only flip the
 * spawn flag and leave both clocks running, so the stages move on while the waves are capped.
 */
#include "game/enemies/EnemyBoss_EnrageSpawner.h"

#include "game/common/PropertyBounds.h"
#include "game/enemies/BossRing.h"

void EnemyBoss_EnrageSpawner::RegisterProperties()
{
    AddProperty<&EnemyBoss_EnrageSpawner::m_spawnActive, kPropBool>("SpawnActive");
    AddProperty<&EnemyBoss_EnrageSpawner::m_spawnCappedId>("SpawnCappedId");
    AddProperty<&EnemyBoss_EnrageSpawner::m_spawnReleasedId>("SpawnReleasedId");
    AddProperty<&EnemyBoss_EnrageSpawner::m_spawnMinRadius>("SpawnMinRadius");
    AddProperty<&EnemyBoss_EnrageSpawner::m_spawnMaxRadius>("SpawnMaxRadius");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv1Spawn, kPropPrefab>("Lv1Spawn");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv1SpawnInterval>("Lv1SpawnInterval");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv1SpawnPerWave>("Lv1SpawnPerWave");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv1StageEndTime>("Lv1StageEndTime");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv2Spawn, kPropPrefab>("Lv2Spawn");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv2SpawnInterval>("Lv2SpawnInterval");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv2SpawnPerWave>("Lv2SpawnPerWave");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv2StageEndTime>("Lv2StageEndTime");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv3Spawn, kPropPrefab>("Lv3Spawn");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv3SpawnInterval>("Lv3SpawnInterval");
    AddProperty<&EnemyBoss_EnrageSpawner::m_lv3SpawnPerWave>("Lv3SpawnPerWave");
}

TW_REGISTER_COMPONENT(EnemyBoss_EnrageSpawner);

// The counts are limited here, before Update can use them; a count changed after the start is not
// checked again.
void EnemyBoss_EnrageSpawner::Start()
{
    m_lv1SpawnPerWave = bounds::AtMost(*this, "Lv1SpawnPerWave", m_lv1SpawnPerWave, kMaxRingCount);
    m_lv2SpawnPerWave = bounds::AtMost(*this, "Lv2SpawnPerWave", m_lv2SpawnPerWave, kMaxRingCount);
    m_lv3SpawnPerWave = bounds::AtMost(*this, "Lv3SpawnPerWave", m_lv3SpawnPerWave, kMaxRingCount);
    m_stageTime = 0.0f;
    m_waveTimer = 0.0f;
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_UPDATE), &EnemyBoss_EnrageSpawner::OnLevelEvent);
}

void EnemyBoss_EnrageSpawner::OnLevelEvent(const EventType& event)
{
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    // An event that arrives while the component is inactive is ignored, not remembered for later.
    if (!IsActive() || !data)
        return;
    // If both ids are the same, the cap wins.
    if (data->GetName() == m_spawnCappedId)
        m_spawnActive = false;
    else if (data->GetName() == m_spawnReleasedId)
        m_spawnActive = true;
}

void EnemyBoss_EnrageSpawner::Update(float dt)
{
    m_stageTime += dt;
    m_waveTimer += dt;
    // The latest stage is tested first. With the defaults the waves due at 5, 10 and 15 s are
    // stage 1, and the one due at 20 s is already stage 2.
    if (m_stageTime >= m_lv2StageEndTime) {
        Stage(m_lv3Spawn, m_lv3SpawnInterval, m_lv3SpawnPerWave);
        // Holding the time at the threshold keeps stage 3 selected without letting the value grow
        // for good.
        m_stageTime = m_lv2StageEndTime;
    } else if (m_stageTime >= m_lv1StageEndTime) {
        Stage(m_lv2Spawn, m_lv2SpawnInterval, m_lv2SpawnPerWave);
    } else {
        Stage(m_lv1Spawn, m_lv1SpawnInterval, m_lv1SpawnPerWave);
    }
}

void EnemyBoss_EnrageSpawner::Stage(int32_t prefab, float interval, int32_t perWave)
{
    if (m_waveTimer < interval)
        return;
    if (m_spawnActive)
        SpawnOnRing(prefab, perWave, m_spawnMinRadius, m_spawnMaxRadius);
    // Restarts for a dropped wave too, so no backlog builds up. Time beyond the interval is lost,
    // and one frame gives one wave at most.
    m_waveTimer = 0.0f;
}

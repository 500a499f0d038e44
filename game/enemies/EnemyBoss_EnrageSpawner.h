#pragma once
// The boss's enrage waves, on the boss's root object, switched on by the boss at half health.
// From its start it spawns waves of minions on a ring SpawnMinRadius to SpawnMaxRadius out from
// the world origin, in three stages by time: stage 1 (Lv1Spawn, a wave of Lv1SpawnPerWave every
// Lv1SpawnInterval seconds) until Lv1StageEndTime, stage 2 until Lv2StageEndTime, then stage 3
// for good. The first wave comes one interval after the start. A wave that falls due while
// SpawnActive is clear is dropped. Level scripting caps the waves with a LEVEL_EVENT_UPDATE named
// SpawnCappedId and releases them with one named SpawnReleasedId (heard only once started).
// A wave is kMaxRingCount minions at most (BossRing.h): a larger count is read as that, with one
// line on stderr at start.
#include <cstdint>
#include <string>

#include "game/Gameplay.h"

class EnemyBoss_EnrageSpawner : public GameComponent<EnemyBoss_EnrageSpawner, "EnemyBoss_EnrageSpawner"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnLevelEvent(const EventType& event);

    float GetStageTime() const { return m_stageTime; }

    bool m_spawnActive = true;
    std::string m_spawnCappedId;
    std::string m_spawnReleasedId;
    float m_spawnMinRadius = 100.0f;
    float m_spawnMaxRadius = 200.0f;
    int32_t m_lv1Spawn = -1;
    float m_lv1SpawnInterval = 5.0f;
    int32_t m_lv1SpawnPerWave = 5;
    float m_lv1StageEndTime = 20.0f;
    int32_t m_lv2Spawn = -1;
    float m_lv2SpawnInterval = 5.0f;
    int32_t m_lv2SpawnPerWave = 3;
    float m_lv2StageEndTime = 40.0f;
    int32_t m_lv3Spawn = -1;
    float m_lv3SpawnInterval = 5.0f;
    int32_t m_lv3SpawnPerWave = 2;

private:
    // A wave of the stage when its interval is up (and SpawnActive is set); the timer restarts.
    void Stage(int32_t prefab, float interval, int32_t perWave);

    float m_stageTime = 0.0f;
    float m_waveTimer = 0.0f;
};

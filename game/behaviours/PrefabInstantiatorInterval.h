#pragma once
// Spawns Prefab in cycles: after StartUpDelay seconds, a cycle starts every Interval seconds of
// waiting (at once with SpawnOnAwake), and each cycle places Amount copies at its object's world
// position, turned by its object's local rotation, one every SpawnInterval seconds (the first in
// the update that starts the cycle when SpawnInterval is 0, then one per update). The wait for the
// next cycle begins when a cycle has placed its last copy. NumOfCycle cycles run, or cycles
// without end for 0.
//
// The cycle timer is tested in every update, also while a cycle is spawning, so with Interval 0 a
// running cycle counts a further cycle in each of its updates (fewer cycles then run than
// NumOfCycle asks for). An Amount of 0 places nothing.
//
// A long update places every copy it owes: each SpawnInterval that fitted into the time since the
// last copy gives one (the leftover time counts toward the next), up to the copies left in the
// cycle and kMaxSpawnsPerUpdate; whole intervals beyond that are dropped.
#include <cstdint>

#include "game/Gameplay.h"

class PrefabInstantiatorInterval : public GameComponent<PrefabInstantiatorInterval, "PrefabInstantiatorInterval"> {
public:
    static constexpr uint32_t kMaxSpawnsPerUpdate = 32;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    bool IsSpawning() const { return m_spawning; }
    uint32_t CyclesStarted() const { return m_cyclesStarted; }
    uint32_t SpawnedInCycle() const { return m_spawnedInCycle; }

    bool m_spawnOnAwake = false;
    int32_t m_prefab = -1;  // prefab index, -1 none
    float m_startUpDelay = 0.0f;
    uint32_t m_amount = 3;
    uint32_t m_numOfCycle = 1;
    float m_interval = 1.0f;
    float m_spawnInterval = 0.0f;

private:
    void Spawn() const;

    float m_startUpTimer = 0.0f;
    float m_cycleTimer = 0.0f;
    float m_spawnTimer = 0.0f;
    bool m_spawning = false;
    uint32_t m_spawnedInCycle = 0;
    uint32_t m_cyclesStarted = 0;
};

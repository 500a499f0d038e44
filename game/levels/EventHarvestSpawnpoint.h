#pragma once
// A spawn point of a harvest: while Active it places a copy of ShipPrefab at its own world
// position every Interval seconds, the first in its first update, and after SpawnCount spawns
// removes its own object (0 never does). A spawn that made nothing does not count; the next try
// comes an interval later. Place it inactive below a harvest point or turret, and the harvest
// wakes it when it begins.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/common/TimedSpawns.h"

class EventHarvestSpawnpoint : public GameComponent<EventHarvestSpawnpoint, "EventHarvestSpawnpoint"> {
public:
    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    uint32_t SpawnsDone() const { return m_spawns.count; }

    int32_t m_shipPrefab = -1;
    uint32_t m_spawnCount = 3;
    float m_interval = 2.0f;  // seconds

private:
    CompHandle<Transform> m_transform;
    TimedSpawns m_spawns;
};

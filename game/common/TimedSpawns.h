#pragma once
// The spawn clock of the level events' spawn points (EventHarvestSpawnpoint, EventCanyonSpawnpoint):
// a timer that fires when Interval is at most the time gathered, and the count of spawns done.
// A spawn that made nothing is not counted; the clock waits a whole interval again either way.
//
//     if (m_clock.Due(dt, m_interval))
//         if (m_clock.Spawned(SpawnPrefabAt(m_shipPrefab, at), m_spawnCount))
//             own->Destroy();   // the last spawn
#include <cstdint>

#include "engine/core/Maths.h"

class GameObject;

// A new copy of a prefab (a registry index) placed with its root at a world point (carried into
// the root's parent space); null when nothing was made.
GameObject* SpawnPrefabAt(int32_t prefab, const Vector3& world);

struct TimedSpawns {
    float timer = 0.0f;
    uint32_t count = 0;

    // Adds dt; true (and the timer back at 0) when interval is at most the time gathered.
    bool Due(float dt, float interval)
    {
        timer += dt;
        if (!(interval <= timer))
            return false;
        timer = 0.0f;
        return true;
    }
    // Counts a spawn that made something; true when that was the last one (the count reached
    // limit; a limit of 0 never ends).
    bool Spawned(const GameObject* made, uint32_t limit)
    {
        if (!made)
            return false;
        ++count;
        return count == limit;
    }
};

#pragma once
// A spawn point of a canyon run (EventCanyonController): it arms when the player ship's hull
// (layer 1) first touches its object's collider (later contacts and other layers change
// nothing), and from then on places a copy of ShipPrefab at its "SpawnPoint" marker (found below
// its own object, itself first, at start) every Interval seconds counted from arming; after
// SpawnCount spawns it removes its own object (0 never does). A spawn that made nothing does not
// count; the next try comes an interval later. Without a marker the copies stay where their
// prefab puts them.
#include <cstdint>

#include "game/Gameplay.h"
#include "game/common/TimedSpawns.h"

class EventCanyonSpawnpoint : public GameComponent<EventCanyonSpawnpoint, "EventCanyonSpawnpoint"> {
public:
    static constexpr const char* kMarkerName = "SpawnPoint";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;
    void OnCollisionEnter(Collision3D* other) override;

    bool Armed() const { return m_armed; }
    uint32_t SpawnsDone() const { return m_spawns.count; }

    int32_t m_shipPrefab = -1;
    uint32_t m_spawnCount = 3;
    float m_interval = 2.0f;  // seconds

private:
    CompHandle<Transform> m_marker;
    bool m_armed = false;
    TimedSpawns m_spawns;
};

#pragma once
// A canyon run: enemy ships come out behind the player ship as it passes through a canyon. The
// controller's direct children whose names begin with "SpawnPoint" (in ascending byte order of
// their names; others, the rock walls say, are left alone) are the run's spawn points, each with
// an EventCanyonSpawnpoint, its trigger collider and its "SpawnPoint" marker below it. In its
// first update the run begins (once): every component of every object below each spawn point is
// switched on (the spawn-point objects themselves are left alone). The run raises no event and
// never ends by itself; ShipPrefab, MinionPrefab, EnemyBonusFactor and EnemyBossBaseHealth are
// kept for the content and not acted on.
#include <vector>

#include "game/Gameplay.h"

class EventCanyonController : public GameComponent<EventCanyonController, "EventCanyonController"> {
public:
    static constexpr const char* kSpawnPointPrefix = "SpawnPoint";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    const std::vector<CompHandle<Transform>>& SpawnPoints() const { return m_spawnPoints; }
    bool HasBegun() const { return m_begun; }

    int32_t m_shipPrefab = -1;
    int32_t m_minionPrefab = -1;
    float m_enemyBonusFactor = 3.0f;
    float m_enemyBossBaseHealth = 15.0f;

private:
    std::vector<CompHandle<Transform>> m_spawnPoints;
    bool m_begun = false;
};

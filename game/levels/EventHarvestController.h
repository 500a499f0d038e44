#pragma once
// A harvest: the player ship captures a set of points by staying inside each one for a while,
// while turrets and spawned ships harass it. The points are the controller's direct children whose
// names begin with "Checkpoint", the turrets those whose names begin with "Turret" (in ascending
// byte order of their names; other children are left alone). Each point holds, below it, an
// EventHarvestCheckpoint with its collider and its "UIProgress" bar; each turret holds its guns.
//
// In its first update the harvest begins (once): every component of every object below each point
// and each turret is switched on (the point and turret objects themselves are left alone), so the
// prefab places what is below them inactive and the harvest wakes it. Place the controller itself
// inactive and switch it on to begin the harvest later (when the ship arrives, say). Each point
// reports its capture once (CheckpointCaptured); the last capture raises a LEVEL_EVENT_END named
// EventEndStr. The harvest never ends by itself.
//
// The controller's object must be named "EventHarvestController": the points look it up by name.
// ShipPrefab, MinionPrefab, EnemyBonusFactor and EnemyBossBaseHealth are kept for the content and
// not acted on.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class EventHarvestController : public GameComponent<EventHarvestController, "EventHarvestController"> {
public:
    static constexpr const char* kObjectName = "EventHarvestController";
    static constexpr const char* kCheckpointPrefix = "Checkpoint";
    static constexpr const char* kTurretPrefix = "Turret";

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // A point is full: called once by each point.
    void CheckpointCaptured();

    const std::vector<CompHandle<Transform>>& Checkpoints() const { return m_checkpoints; }
    const std::vector<CompHandle<Transform>>& Turrets() const { return m_turrets; }
    int32_t CapturedCount() const { return m_capturedCount; }
    bool HasBegun() const { return m_begun; }

    int32_t m_shipPrefab = -1;
    int32_t m_minionPrefab = -1;
    float m_enemyBonusFactor = 3.0f;
    float m_enemyBossBaseHealth = 15.0f;
    std::string m_eventEndStr = "HarvestEventEnd";

private:
    std::vector<CompHandle<Transform>> m_checkpoints;
    std::vector<CompHandle<Transform>> m_turrets;
    int32_t m_checkpointCount = 0;
    int32_t m_capturedCount = 0;
    bool m_begun = false;
};

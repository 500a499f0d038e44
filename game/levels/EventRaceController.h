#pragma once
// A race: the player ship passes a course of checkpoints while a rival ship, spawned by the race,
// steers for the same checkpoint. The checkpoints are the controller's direct children whose
// names begin with "Checkpoint", in ascending byte order of their names (Checkpoint1,
// Checkpoint10, Checkpoint2: number them with the same count of digits); each holds, below it,
// an object with an EventRaceCheckpoint and its collider, and the gate's markers.
//
// In its first update the race begins (once): only the current checkpoint's inner objects are
// switched on (every component below it; the checkpoint objects themselves are left alone), a
// copy of ShipPrefab is placed at the world position of "SpawnPoint" below the controller (where
// its prefab puts it when there is none) and its EnemyMoveToTrans is pointed at the current
// checkpoint, and a LEVEL_EVENT_END named StartEventName is raised. Place the controller with
// its Active flag clear and switch it on to start the race later (when the ship reaches the
// start line, say).
//
// Each pass (AdvanceCheckpoint, called by the checkpoint) moves on to the next checkpoint and
// points the rival at it. The pass of the last one raises a LEVEL_EVENT_END named EndEventName
// and turns the rival into a boss (EndRace): its EnemyMoveToTrans is switched off and its
// EnemyOrbit on, its "FlowField" sensor is scaled to (20, 1, 20), its GenericHealth gets
// EnemyBossBaseHealth plus EnemyBonusFactor for each checkpoint not passed, its orbit speed the
// same bonus, and a MinionPrefab is placed at it per checkpoint not passed. Every checkpoint has
// been passed when the race ends, so the bonus is 0 and no minion comes: the boss has exactly
// EnemyBossBaseHealth.
//
// The controller's object must be named "EventRaceController": the checkpoints look it up by
// name. The rival needs an EnemyMoveToTrans to race and an EnemyOrbit (placed inactive) and a
// GenericHealth to be a boss; what it lacks is skipped. Without ShipPrefab the checkpoints still
// count and the end is still raised.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class EnemyOrbit;
class EnemyMoveToTrans;
class GenericHealth;

class EventRaceController : public GameComponent<EventRaceController, "EventRaceController"> {
public:
    static constexpr const char* kObjectName = "EventRaceController";
    static constexpr const char* kCheckpointPrefix = "Checkpoint";
    static constexpr float kBossFlowFieldScale = 20.0f;

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    void Begin();
    // A checkpoint was passed: called by it after it added 1 to the passed count.
    void AdvanceCheckpoint();
    void AddPassed() { ++m_passedCount; }

    const std::vector<CompHandle<Transform>>& Checkpoints() const { return m_checkpoints; }
    int32_t PassedCount() const { return m_passedCount; }
    int32_t CurrentIndex() const { return m_currentIndex; }
    bool HasBegun() const { return m_begun; }
    // The rival's Transform; null before the race begins, without a rival or once it is gone.
    Transform* Ship() const { return m_ship.Get(); }

    std::string m_startEventName;
    std::string m_endEventName;
    int32_t m_shipPrefab = -1;
    int32_t m_minionPrefab = -1;
    float m_enemyBonusFactor = 3.0f;
    float m_enemyBossBaseHealth = 15.0f;

private:
    void ActivateCurrentCheckpoint();
    void SteerShip();
    void EndRace();
    int32_t CheckpointCount() const { return static_cast<int32_t>(m_checkpoints.size()); }

    std::vector<CompHandle<Transform>> m_checkpoints;
    int32_t m_passedCount = 0;
    int32_t m_currentIndex = 0;
    bool m_begun = false;
    CompHandle<Transform> m_ship;
    CompHandle<EnemyOrbit> m_orbit;
    CompHandle<EnemyMoveToTrans> m_mover;
    CompHandle<GenericHealth> m_health;
};

#pragma once
// Places one copy of SpawnPrefab at its trigger and ends at once: at this step's own world position
// (SpawnAtThis) or at SpawnPosition, under the object named SpawnParent when there is one (its
// local position is then the one that gives that world point). Rotation and scale stay the
// prefab's. Armed in the scene, it spawns in its Start and announces only its end.
#include "game/scenarios/ScenarioStep.h"

class SpawnScenario : public GameComponent<SpawnScenario, "SpawnScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    // The spawning and the end; the new object, null when the prefab gives none.
    GameObject* Spawn();

    int32_t m_spawnPrefab = -1;
    bool m_spawnAtThis = true;
    Vector3 m_spawnPosition{};
    std::string m_spawnParent;

protected:
    void OnTriggered() override { Spawn(); }
    void StartArmed() override { Spawn(); }
};

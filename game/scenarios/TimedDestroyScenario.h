#pragma once
// Removes an object from the scene Duration seconds after its trigger (a barrier, a prop, an enemy
// group), then ends; it ends also when no object of that name is there (it may be gone already).
// The target is the newest object of that name in the scene (GlobalTarget), or else the first one
// in a depth-first search from the parent of the step's own object (the parent, the step's own
// object and its siblings, and everything below them); a step on a root object has no local
// target, and an empty name names none. Made Active again after its end, it destroys and ends
// again at its next update.
#include "game/scenarios/ScenarioStep.h"

class TimedDestroyScenario : public GameComponent<TimedDestroyScenario, "TimedDestroyScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    // The target as the search finds it now; null when none.
    GameObject* FindTarget() const;

    std::string m_targetName;
    bool m_globalTarget = false;
    float m_duration = 1.0f;  // a negative duration acts as 0
    float m_timer = 0.0f;
};

#pragma once
// Clears the area of the AreaTrackerScenario on its own object, once, at its trigger: each tracked
// object is replaced by a copy of the prefab PrefabReplacement at its world position (none with an
// empty name), and the top-most ancestor of each is destroyed at the end of the frame (once, however
// many tracked objects it holds). Then it ends. Without a tracker it only starts and ends. Armed in
// the scene it does nothing.
#include "game/scenarios/ScenarioStep.h"

class AreaClearScenario : public GameComponent<AreaClearScenario, "AreaClearScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    std::string m_prefabReplacement;

protected:
    void OnTriggered() override;
    void StartArmed() override {}
};

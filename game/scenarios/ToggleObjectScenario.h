#pragma once
// Switches an object (and optionally its children) on or off by writing the Active flag of all
// their components, and can hand the object's children over to the scene root. Its trigger only
// arms it: the switch happens when a LEVEL_EVENT_END named ActivationId arrives; one named
// DeactivationId ends it without switching (when the two are equal, the switch wins). Either way
// it republishes the name it heard and then ends. It ignores every event while its Active flag is
// clear, and its trigger must carry its name even on LEVEL_START.
//
// The target, named TargetObjectName (an empty name names none):
// - GlobalObject: the newest object of that name in the scene;
// - else the first direct child of that name of the anchor, the object |HierarchyPosition| levels
//   above the step's own (0: its own children; 1 or -1: its siblings and itself); when the anchor
//   would lie above the top of the hierarchy, the first root object of that name.
// Children shifted to the root keep their world positions; their local rotation and scale become
// their world rotation and scale.
#include <vector>

#include "game/scenarios/ScenarioStep.h"

class ToggleObjectScenario : public GameComponent<ToggleObjectScenario, "ToggleObjectScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    // The handler of the activation observer.
    void OnActivationEvent(const EventType& event);
    // Performs the switch.
    void ToggleTarget();

    std::string m_targetObjectName;
    bool m_globalObject = false;
    bool m_activityState = false;
    bool m_targetChildren = false;
    bool m_allChildren = false;  // with m_targetChildren: every descendant, not only direct children
    bool m_shiftChildrenToRoot = false;
    int32_t m_hierarchyPosition = -1;
    std::string m_activationId;    // the LEVEL_EVENT_END that switches
    std::string m_deactivationId;  // the one that ends without switching

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true, .namesLevelStart = true}; }
    Handler ArmedHandler() const override { return Bind(&ToggleObjectScenario::OnActivationEvent); }

private:
    void Switch(GameObject& target) const;
    void ShiftChildrenToRoot(GameObject& target) const;
    void Finish();  // stops listening and ends
};

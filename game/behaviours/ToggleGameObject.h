#pragma once
// Switches another object on or off once, in its first update, and then switches itself off (set
// its Active flag again and it runs once more; placed inactive, it acts when something switches it
// on). The target is the first object named TargetObjectName among the direct children of the
// object |HierarchyPosition| levels above its own (0: its own children; the default -1: its
// siblings and itself); when the climb runs past the top of the hierarchy, the first root object
// of that name. The target's components, and with TargetChildren first those of its direct
// children (not its grandchildren), get ActivityState as their Active flag; switching a target off
// therefore stops its gameplay components too. Without a match nothing is switched.
//
// ActivationPercentage is the chance of the toggle: below 100 a value drawn in [0, 100) (from
// Random::Next) must lie below it, or the component switches itself off without toggling. It is
// held to [0, 100] as it is set (no number reads as 0).
#include <cstdint>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class ToggleGameObject : public GameComponent<ToggleGameObject, "ToggleGameObject"> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float GetActivationPercentage() const { return m_activationPercentage; }
    void SetActivationPercentage(float percent);
    // The object the toggle would switch now; null when there is none.
    GameObject* FindTarget();

    std::string m_targetObjectName;
    bool m_activityState = false;
    bool m_targetChildren = false;
    int32_t m_hierarchyPosition = -1;

private:
    bool RollSucceeds() const;

    float m_activationPercentage = 100.0f;
    std::vector<GameObject*> m_roots;  // kept, so that only the first gathering takes memory
};

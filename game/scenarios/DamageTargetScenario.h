#pragma once
// Takes DamageLimit health from an object (the one named TargetName, or its own object) after its
// trigger: DamagePerInterval each DamageInterval seconds, the last portion cut to what is left,
// then it ends. With an interval of 0 (within float epsilon) the whole amount comes off the
// current health at the trigger, directly (no floor at 0 and no damaged event), and it ends there.
// The numbers must agree in sign and be non-zero, the interval not below 0, and the target must
// have a GenericHealth; otherwise the step stops at the trigger without an end. When the target
// goes during the ticks, the step goes on counting and ends after the same time.
#include "game/scenarios/ScenarioStep.h"

class DamageTargetScenario : public GameComponent<DamageTargetScenario, "DamageTargetScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float DamageDealt() const { return m_dealt; }

    std::string m_targetName;
    float m_damageLimit = 0.0f;
    float m_damagePerInterval = 0.0f;
    float m_damageInterval = 0.0f;
    float m_intervalAccumulator = 0.0f;

protected:
    void OnTriggered() override { Prepare(); }
    void StartArmed() override { Prepare(); }

private:
    void Prepare();

    float m_dealt = 0.0f;
    ObjectHandle m_target;
};

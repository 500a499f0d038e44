#pragma once
// Switches the ship's four parts on or off at its trigger: part i stays on when bit i of
// EnableBitset is set and is switched off when it is clear (higher bits are ignored), in the order
// 0 to 3, as ship events the ship core hears a frame later. It announces its start only: a step
// chained on its end never starts. Armed in the scene, it switches the parts in its Start.
#include "game/scenarios/ScenarioStep.h"

class DisableShipPartScenario
    : public GameComponent<DisableShipPartScenario, "DisableShipPartScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Apply() const;

    uint32_t m_enableBitset = 0;

protected:
    void OnTriggered() override { Apply(); }
    void StartArmed() override { Apply(); }
};

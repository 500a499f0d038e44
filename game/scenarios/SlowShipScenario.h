#pragma once
// Cuts the ship's forward speed once at its trigger: the ship driver multiplies the speed it has
// then by SpeedRemainDecimal (0 stops it) and accelerates as usual afterwards. It announces its
// start only. Armed in the scene, it cuts the speed in its Start.
#include "game/scenarios/ScenarioStep.h"

class SlowShipScenario : public GameComponent<SlowShipScenario, "SlowShipScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Apply() const;

    float m_speedRemainDecimal = 0.0f;

protected:
    void OnTriggered() override { Apply(); }
    void StartArmed() override { Apply(); }
};

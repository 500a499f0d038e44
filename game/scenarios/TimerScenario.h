#pragma once
// The simplest scenario step: a delay. Duration seconds after its trigger (or after its first
// update, when armed in the scene) it ends.
#include "game/scenarios/ScenarioStep.h"

class TimerScenario : public GameComponent<TimerScenario, "TimerScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    float GetDuration() const { return m_duration; }
    // Values below 0 (and NaN) are ignored.
    void SetDuration(float seconds);

    float m_duration = 0.0f;  // written directly by level building
    float m_timer = 0.0f;     // time counted since the trigger; never reset
};

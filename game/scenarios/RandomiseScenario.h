#pragma once
// A random branch: after its trigger it waits for a completion event (a LEVEL_EVENT_END named
// EventCompleteId), then draws from the game's stand-in for the C library's generator and
// publishes one of two end events, the true one with the chance ActivationPercentage (in percent),
// followed by its own end. It ignores its trigger while its Active flag is clear, and its trigger
// must carry its name even on LEVEL_START.
#include "game/scenarios/ScenarioStep.h"

class RandomiseScenario : public GameComponent<RandomiseScenario, "RandomiseScenario", ScenarioStep> {
public:
    static void RegisterProperties();

    // The handler of the completion observer: draws on a match while Active.
    void OnCompleteEvent(const EventType& event);

    float GetActivationPercentage() const { return m_activationPercentage; }
    // Kept within 0 to 100.
    void SetActivationPercentage(float percent);
    // Whether a generator value r selects the true branch: (r mod 10000) / 100, a roll from 0.00
    // to 99.99, not above the percentage.
    static bool IsTrueBranch(int r, float percent);

    std::string m_eventCompleteId;    // the LEVEL_EVENT_END that makes it draw
    std::string m_randomisedTrueId;   // the end event of the true branch
    std::string m_randomisedFalseId;  // and of the false one

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true, .namesLevelStart = true}; }
    void StartArmed() override;
    Handler ArmedHandler() const override { return Bind(&RandomiseScenario::OnCompleteEvent); }

private:
    void Draw();

    float m_activationPercentage = 0.0f;
};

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
    const char* GetEventCompleteId() const { return m_eventCompleteId.c_str(); }
    void SetEventCompleteId(const char* id);
    const char* GetRandomisedTrueId() const { return m_randomisedTrueId.c_str(); }
    void SetRandomisedTrueId(const char* id);
    const char* GetRandomisedFalseId() const { return m_randomisedFalseId.c_str(); }
    void SetRandomisedFalseId(const char* id);

    // Whether a generator value r selects the true branch: (r mod 10000) / 100, a roll from 0.00
    // to 99.99, not above the percentage.
    static bool IsTrueBranch(int r, float percent);

protected:
    ScenarioPolicy Policy() const override { return {.ignoresWhileInactive = true, .namesLevelStart = true}; }
    void StartArmed() override;
    void ListenArmed() override;
    void StopListeningArmed() override;

private:
    void Draw();

    float m_activationPercentage = 0.0f;
    std::string m_eventCompleteId;
    std::string m_randomisedTrueId;
    std::string m_randomisedFalseId;
    StepObserver m_complete{&RandomiseScenario::OnCompleteEvent};
};

#pragma once
// Waits for the player after its trigger: counts the frames in which Input is pressed (for player 0,
// or, with InputXboxAll, for the first connected pad of the four that presses it), optionally only
// while InputSecondary is held (by player 0, or any connected pad with InputSecondaryXboxAll).
// After Input Count presses it ends; with a count of 0 it announces every press as a
// LEVEL_EVENT_UPDATE and never ends. The counter is published, so a loaded one carries on; it must
// meet the count exactly.
#include "engine/core/InputBinding.h"
#include "game/scenarios/ScenarioStep.h"

class InputScenario : public GameComponent<InputScenario, "InputScenario", ScenarioStep> {
public:
    static void RegisterProperties();
    void Update(float dt) override;

    InputBinding m_input;
    bool m_inputXboxAll = false;
    InputBinding m_inputSecondary;
    bool m_inputSecondaryXboxAll = false;
    int32_t m_inputCount = 1;
    int32_t m_counter = 0;

protected:
    void StartArmed() override;

private:
    // The binding is pressed (or held) for player 0, or for any connected pad when allPads is set.
    bool Qualifies(const InputBinding& binding, bool allPads, bool held) const;
};

#include "game/scenarios/RandomiseScenario.h"

#include <algorithm>

#include "game/GameRand.h"

void RandomiseScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&RandomiseScenario::GetActivationPercentage, &RandomiseScenario::SetActivationPercentage>(
        "ActivationPercentage");
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&RandomiseScenario::m_eventCompleteId>("EventCompleteId");
    AddProperty<&RandomiseScenario::m_randomisedTrueId>("RandomisedTrueId");
    AddProperty<&RandomiseScenario::m_randomisedFalseId>("RandomisedFalseId");
}

TW_REGISTER_COMPONENT(RandomiseScenario);

void RandomiseScenario::SetActivationPercentage(float percent)
{
    m_activationPercentage = std::clamp(percent, 0.0f, 100.0f);
}

bool RandomiseScenario::IsTrueBranch(int r, float percent)
{
    const double roll = static_cast<double>(r % 10000) / 10000.0 * 100.0;
    return !(roll > percent);
}

// Armed in the scene: with no completion name it draws at once, else it waits for that name.
void RandomiseScenario::StartArmed()
{
    if (m_eventCompleteId.empty())
        Draw();
    else
        ListenArmed();
}

// The observer stays: later completions are ignored while the Active flag is clear, and a step
// made Active again draws again.
void RandomiseScenario::OnCompleteEvent(const EventType& event)
{
    if (!IsActive() || !IsArmedListening() || !HasName(event, m_eventCompleteId))
        return;
    Draw();
}

// The branch's end reaches its observers before the step's own end, in the same dispatch.
void RandomiseScenario::Draw()
{
    // At 100 % nothing is drawn.
    const bool branch = m_activationPercentage == 100.0f || IsTrueBranch(GameRand::Next(), m_activationPercentage);
    Publish(LEVEL_EVENT_END, branch ? m_randomisedTrueId : m_randomisedFalseId);
    End();
}

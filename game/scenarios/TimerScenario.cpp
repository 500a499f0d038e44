/*
 * Counts time only while triggered and then ends; the timer stays at Duration, so a step made
 * Active again ends again at its next update.
 */
#include "game/scenarios/TimerScenario.h"

void TimerScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&TimerScenario::GetDuration, &TimerScenario::SetDuration>("Duration");
    AddProperty<&TimerScenario::m_timer>("Timer");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(TimerScenario);

void TimerScenario::SetDuration(float seconds)
{
    if (seconds >= 0.0f)
        m_duration = seconds;
}

void TimerScenario::Update(float dt)
{
    if (m_isTriggered && CountTo(m_timer, m_duration, dt))
        End();
}

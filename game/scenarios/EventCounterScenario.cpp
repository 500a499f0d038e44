/*
 * Adds one to a stored count for each matching event while the base step's armed observer listens,
 * then ends the step and stops that observer.
 */
#include "game/scenarios/EventCounterScenario.h"

void EventCounterScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&EventCounterScenario::m_eventNameId>("EventNameId");
    AddProperty<&EventCounterScenario::GetEventType, &EventCounterScenario::SetEventType>("EventType");
    AddProperty<&EventCounterScenario::m_eventNumberTarget>("EventNumberTarget");
    AddProperty<&EventCounterScenario::m_eventNumberCounter>("EventNumberCounter");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(EventCounterScenario);

void EventCounterScenario::SetEventType(const char* kind)
{
    ReadEventKind(kind, {LEVEL_EVENT_START, LEVEL_EVENT_UPDATE, LEVEL_EVENT_END}, m_eventId);
}

void EventCounterScenario::OnCountEvent(const EventType& event)
{
    if (!IsArmedListening() || !HasName(event, m_eventNameId))
        return;
    const uint32_t counted = static_cast<uint32_t>(m_eventNumberCounter) + 1u;  // wraps like the stored number
    m_eventNumberCounter = static_cast<int32_t>(counted);
    // With a target of 3 and a count starting at 0, the third match gets past this line; a target
    // of 0 lets the first match end the step, because the count is raised before the test.
    if (counted < static_cast<uint32_t>(m_eventNumberTarget))
        return;
    End();
    StopListeningArmed();
}

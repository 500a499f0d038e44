#include "game/scenarios/EventCounterScenario.h"

void EventCounterScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&EventCounterScenario::GetEventNameId, &EventCounterScenario::SetEventNameId>("EventNameId");
    AddProperty<&EventCounterScenario::GetEventType, &EventCounterScenario::SetEventType>("EventType");
    AddProperty<&EventCounterScenario::m_eventNumberTarget>("EventNumberTarget");
    AddProperty<&EventCounterScenario::m_eventNumberCounter>("EventNumberCounter");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(EventCounterScenario);

void EventCounterScenario::SetEventNameId(const char* name)
{
    if (name)
        m_eventNameId = name;
}

void EventCounterScenario::SetEventType(const char* kind)
{
    ReadEventKind(kind, {LEVEL_EVENT_START, LEVEL_EVENT_UPDATE, LEVEL_EVENT_END}, m_eventId);
}

void EventCounterScenario::ListenArmed()
{
    ScenarioStep::ListenArmed();
    m_count.Listen(*this, m_eventId);
}

void EventCounterScenario::StopListeningArmed()
{
    m_count.Stop(*this);
    ScenarioStep::StopListeningArmed();
}

void EventCounterScenario::OnCountEvent(const EventType& event)
{
    if (!m_count.IsListening() || !HasName(event, m_eventNameId))
        return;
    const uint32_t counted = static_cast<uint32_t>(m_eventNumberCounter) + 1u;  // wraps like the stored number
    m_eventNumberCounter = static_cast<int32_t>(counted);
    if (counted < static_cast<uint32_t>(m_eventNumberTarget))
        return;
    End();
    m_count.Stop(*this);
}

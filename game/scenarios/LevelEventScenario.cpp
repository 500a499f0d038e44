#include "game/scenarios/LevelEventScenario.h"

void LevelEventScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&LevelEventScenario::m_eventNameId>("EventNameId");
    AddProperty<&LevelEventScenario::GetEventType, &LevelEventScenario::SetEventType>("EventType");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(LevelEventScenario);

void LevelEventScenario::SetEventType(const char* kind)
{
    ReadEventKind(kind, {LEVEL_START, LEVEL_END, LEVEL_EVENT_START, LEVEL_EVENT_UPDATE, LEVEL_EVENT_END}, m_eventId);
}

// The start, the end and the relayed event reach their observers in that order, in one dispatch.
void LevelEventScenario::OnTriggered()
{
    End();
    Publish(m_eventId, m_eventNameId);
}

/*
 * Forwards collider contacts as queued level events while the step is triggered; the enter and
 * exit callbacks share Announce and differ only in the name they pass.
 */
#include "game/scenarios/TriggerScenario.h"

#include "engine/physics/Collision3D.h"

void TriggerScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::TriggerIdProperty);
    AddProperties(&ScenarioStep::EndIdProperty);
    AddProperties(&ScenarioStep::StringIdProperty);
    AddProperty<&TriggerScenario::m_enterEventName>("EnterEventName");
    AddProperty<&TriggerScenario::m_exitEventName>("ExitEventName");
}

TW_REGISTER_COMPONENT(TriggerScenario);

void TriggerScenario::OnCollisionEnter(Collision3D* other)
{
    Announce(other, m_enterEventName);
}

void TriggerScenario::OnCollisionExit(Collision3D* other)
{
    Announce(other, m_exitEventName);
}

// Contacts outside the triggered period are not remembered: an object that entered before it gets
// only its exit announced.
void TriggerScenario::Announce(Collision3D* other, const std::string& name) const
{
    if (!m_isTriggered || !other)
        return;
    QueueLevelEvent(LEVEL_EVENT_UPDATE, name, CompHandle(other));
}

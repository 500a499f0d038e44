/*
 * Raises a warning event when its timer is full and the tracker beside it reports nothing inside.
 */
#include "game/levels/YelkWorldBoundWarning.h"

#include "game/scenarios/AreaTrackerScenario.h"

void YelkWorldBoundWarning::RegisterProperties()
{
    AddProperty<&YelkWorldBoundWarning::m_warnInterval>("WarnInterval");
    AddProperty<&YelkWorldBoundWarning::m_warnTimer>("WarnTimer");
    AddProperty<&YelkWorldBoundWarning::m_warnEventIdOne>("WarnEventIdOne");
    AddProperty<&YelkWorldBoundWarning::m_warnEventIdTwo>("WarnEventIdTwo");
}

TW_REGISTER_COMPONENT(YelkWorldBoundWarning);

void YelkWorldBoundWarning::Update(float dt)
{
    if (m_warnTimer < m_warnInterval) {
        m_warnTimer += dt;
        // The clamp makes the timer land exactly on the interval, which the equality test below
        // depends on: at 9.75 with a step of 0.5 it becomes 10, not 10.25.
        if (m_warnTimer > m_warnInterval)
            m_warnTimer = m_warnInterval;
    }
    if (m_warnTimer != m_warnInterval)
        return;
    AreaTrackerScenario* tracker = GetComponent<AreaTrackerScenario>();
    if (!tracker || !tracker->Tracked().empty())
        return;
    m_warnTimer = 0.0f;
    const std::string& name = Random::Value01() > 0.5f ? m_warnEventIdOne : m_warnEventIdTwo;
    QueueLevelEvent(LEVEL_EVENT_END, name);
}

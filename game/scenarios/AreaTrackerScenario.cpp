/*
 * Keeps a list of the objects in the area and raises an event when their number changes between
 * less than, equal to and greater than TrackCount. Stay callbacks fill m_collecting, and Update
 * swaps it into m_tracked, the list that AreaClearScenario reads and clears. A change must hold
 * for EventDelay seconds before it is announced.
 */
#include "game/scenarios/AreaTrackerScenario.h"

#include <algorithm>

#include "engine/physics/Collision3D.h"

void AreaTrackerScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::TriggerIdProperty);
    AddProperties(&ScenarioStep::EndIdProperty);
    AddProperties(&ScenarioStep::StringIdProperty);
    AddProperty<&AreaTrackerScenario::m_maskId>("MaskId");
    AddProperty<&AreaTrackerScenario::m_trackCount>("TrackCount");
    AddProperty<&AreaTrackerScenario::GetEventDelay, &AreaTrackerScenario::SetEventDelay>("EventDelay");
    AddProperty<&AreaTrackerScenario::m_lessThanEventName>("LessThanEventName");
    AddProperty<&AreaTrackerScenario::m_equalToEventName>("EqualToEventName");
    AddProperty<&AreaTrackerScenario::m_greaterThanEventName>("GreaterThanEventName");
}

TW_REGISTER_COMPONENT(AreaTrackerScenario);

void AreaTrackerScenario::OnCollisionStay(Collision3D* other)
{
    if (!m_isTriggered || !other || other->GetMaskLayer() != m_maskId)
        return;
    const ObjectHandle handle(other->GetGameObject());
    // An object reported by several contacts in a frame is counted once.
    if (std::find(m_collecting.begin(), m_collecting.end(), handle) == m_collecting.end())
        m_collecting.push_back(handle);
}

void AreaTrackerScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    const int32_t n = static_cast<int32_t>(m_tracked.size());
    const int32_t m = static_cast<int32_t>(m_collecting.size());
    const int32_t relation = n < m_trackCount ? kLess : (n == m_trackCount ? kEqual : kGreater);
    // The timer runs only while two frames in a row agree on a number that differs from the last
    // settled one.
    if (n != m || n == m_referenceCount) {
        m_timer = 0.0f;
    } else if (relation == m_lastRelation) {
        // Settles the new number without an event: with TrackCount 3, going from 5 objects to 4 is
        // still greater.
        m_referenceCount = n;
        m_timer = 0.0f;
    } else {
        m_timer += dt;
        if (m_timer >= m_eventDelay) {
            // Recorded even when the event name is empty, so the next change is measured from
            // here.
            m_lastRelation = relation;
            const std::string& name =
                relation == kLess ? m_lessThanEventName : (relation == kEqual ? m_equalToEventName : m_greaterThanEventName);
            if (!name.empty())
                Publish(LEVEL_EVENT_UPDATE, name);
            m_referenceCount = n;
            m_timer -= m_eventDelay;
            if (m_timer >= m_eventDelay)
                m_timer = 0.0f;
        }
    }
    // The new list becomes the tracked one, and the old one is emptied for the next frame's
    // callbacks.
    m_tracked.swap(m_collecting);
    m_collecting.clear();
}

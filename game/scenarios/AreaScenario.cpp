/*
 * Counts matching objects from the stay callbacks and ends the step once the count has been right
 * for long enough. OnCollisionStay adds to the current count; Update compares it with the previous
 * one, then shifts it over and starts again from 0. Two observers take turns listening for the
 * standby and wake events, as m_standby tells.
 */
#include "game/scenarios/AreaScenario.h"

#include "engine/physics/Collision3D.h"

void AreaScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&AreaScenario::m_maskId>("MaskId");
    AddProperty<&AreaScenario::m_maskTwoId>("MaskTwoId");
    AddProperty<&AreaScenario::m_completeCount>("CompleteCount");
    AddProperty<&AreaScenario::GetCompletionDelay, &AreaScenario::SetCompletionDelay>("CompletionDelay");
    AddProperty<&AreaScenario::m_standby>("Standby");
    AddProperty<&AreaScenario::m_standbyId>("StandbyId");
    AddProperty<&AreaScenario::m_wakeId>("WakeId");
}

TW_REGISTER_COMPONENT(AreaScenario);

void AreaScenario::ListenArmed()
{
    ScenarioStep::ListenArmed();
    if (!UsesStandby())
        return;
    const EventKey key = LevelEventType::MakeKey(LEVEL_EVENT_END);
    // Just one of the two observers listens at a time; the scene may start the area in standby.
    if (m_standby)
        m_wakeObserver.Listen(*this, key, Bind(&AreaScenario::OnWakeEvent));
    else
        m_standbyObserver.Listen(*this, key, Bind(&AreaScenario::OnStandbyEvent));
}

void AreaScenario::StopListeningArmed()
{
    ScenarioStep::StopListeningArmed();
    m_standbyObserver.Stop(*this);
    m_wakeObserver.Stop(*this);
}

void AreaScenario::OnStandbyEvent(const EventType& event)
{
    if (!m_standbyObserver.IsListening() || !HasName(event, m_standbyId))
        return;
    // The time gathered so far is kept, so it still counts after waking.
    m_standby = true;
    m_standbyObserver.Stop(*this);
    m_wakeObserver.Listen(*this, LevelEventType::MakeKey(LEVEL_EVENT_END), Bind(&AreaScenario::OnWakeEvent));
}

void AreaScenario::OnWakeEvent(const EventType& event)
{
    if (!m_wakeObserver.IsListening() || !HasName(event, m_wakeId))
        return;
    m_standby = false;
    m_wakeObserver.Stop(*this);
    m_standbyObserver.Listen(*this, LevelEventType::MakeKey(LEVEL_EVENT_END), Bind(&AreaScenario::OnStandbyEvent));
}

void AreaScenario::OnCollisionStay(Collision3D* other)
{
    if (!m_isTriggered || !other)
        return;
    const int32_t layer = other->GetMaskLayer();
    if (layer == m_maskId || layer == m_maskTwoId)
        ++m_currentCount;
}

void AreaScenario::Update(float dt)
{
    if (!m_isTriggered || m_standby)
        return;
    // With CompleteCount 2 and frame counts of 1, 2, 2, time is first added in the third frame. A
    // delay of 0 ends the step in that same frame.
    if (m_previousCount == m_currentCount && m_currentCount == m_completeCount) {
        m_accumulated += dt;
        if (m_accumulated >= m_completionDelay) {
            End();
            // Lets a later run wait the full delay again.
            m_accumulated = 0.0f;
            StopListeningArmed();
        }
    }
    m_previousCount = m_currentCount;
    // Skipped in standby, so the count piles up there: two objects over ten frames make 20, which
    // matches neither the previous count nor a CompleteCount of 2 at the first update after
    // waking.
    m_currentCount = 0;
}

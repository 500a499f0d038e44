/*
 * Runs the life of a step as a small state machine over global event observers. Start either arms
 * the step or registers the trigger observer; a matching trigger swaps that observer for the armed
 * ones and runs the class's action, and End announces the result. The triggered flag and the
 * observers' own listening flags together hold the state, so the code that changes one keeps the
 * other in step. Events are queued rather than handled on the spot.
 */
#include "game/scenarios/ScenarioStep.h"

#include <algorithm>
#include <cmath>

void ScenarioStep::IsTriggeredProperty(PropertyAdder& add)
{
    add.Add<&ScenarioStep::IsTriggered, &ScenarioStep::SetIsTriggered, kPropBool>("IsTriggered");
}

void ScenarioStep::TriggerIdProperty(PropertyAdder& add)
{
    add.Add<&ScenarioStep::GetScenarioTriggerId, &ScenarioStep::SetScenarioTriggerId>("ScenarioTriggerId");
}

void ScenarioStep::StringIdProperty(PropertyAdder& add)
{
    add.Add<&ScenarioStep::GetScenarioStringId, &ScenarioStep::SetScenarioStringId>("ScenarioStringId");
}

void ScenarioStep::IdProperties(PropertyAdder& add)
{
    TriggerIdProperty(add);
    StringIdProperty(add);
}

void ScenarioStep::EndIdProperty(PropertyAdder& add)
{
    add.Add<&ScenarioStep::GetScenarioEndId, &ScenarioStep::SetScenarioEndId>("ScenarioEndId");
}

bool ScenarioStep::StepObserver::Listen(const ScenarioStep& step, const EventKey& key, Handler handler)
{
    // Registering the same key and handler again is a no-op; a different pair is taken back first,
    // so one observer never holds two registrations.
    if (m_listening) {
        if (m_key == key && m_handler == handler)
            return true;
        Stop(step);
    }
    m_key = key;
    m_handler = handler;
    // A refused registration leaves the flag clear, so Stop has nothing to take back and a later
    // Listen tries again.
    m_listening = step.ObserveGlobalEvent(key, m_handler);
    return m_listening;
}

void ScenarioStep::StepObserver::Stop(const ScenarioStep& step)
{
    if (m_listening)
        step.StopObservingGlobalEvent(m_key, m_handler);
    m_listening = false;
}

void ScenarioStep::Start()
{
    if (m_isTriggered)
        StartArmed();
    else
        ListenForTrigger();
}

void ScenarioStep::ListenArmed()
{
    if (Policy().endId)
        m_end.Listen(*this, LevelEventType::MakeKey(LEVEL_EVENT_END), &ScenarioStep::OnEndEvent);
    if (const Handler handler = ArmedHandler())
        m_armed.Listen(*this, LevelEventType::MakeKey(ArmedEventId()), handler);
}

void ScenarioStep::StopListeningArmed()
{
    m_end.Stop(*this);
    m_armed.Stop(*this);
}

bool ScenarioStep::TriggerMatches(const EventType& event, const ScenarioPolicy& policy) const
{
    // By default a LEVEL_START named "intro" passes without a name test, while an end event passes
    // only if its name equals the trigger id.
    if (event.GetId() == LEVEL_START && !policy.hearsLevelStart)
        return false;
    if (event.GetId() == LEVEL_START && !policy.namesLevelStart)
        return true;
    return HasName(event, m_triggerId);
}

void ScenarioStep::OnTriggerEvent(const EventType& event)
{
    const ScenarioPolicy policy = Policy();
    if (!m_trigger.IsListening())
        return;  // stopped waiting earlier in this dispatch
    if (policy.ignoresWhileInactive && !IsActive())
        return;
    if (TriggerHeld() || !TriggerMatches(event, policy))
        return;
    // Read once before the action, so a change of the repeat flag inside OnTriggered cannot leave
    // this trigger half handled.
    const bool repeats = Repeats();
    if (policy.announcesStart)
        Publish(repeats && policy.repeatAnnouncesUpdate ? LEVEL_EVENT_UPDATE : LEVEL_EVENT_START, m_stringId);
    if (!repeats) {
        // Waiting stops before the action runs, so a further trigger in the same dispatch is
        // turned away by the listening test above.
        m_trigger.Stop(*this);
        ListenArmed();
    }
    OnTriggered();
    if (!repeats)
        m_isTriggered = true;
}

void ScenarioStep::OnEndEvent(const EventType& event)
{
    // The end observer is taken up before the triggered flag is set, so both are tested; an end
    // event that arrives earlier is ignored.
    if (!m_isTriggered || !m_end.IsListening() || !HasName(event, m_endId))
        return;
    End();
    StopListeningArmed();
}

void ScenarioStep::SetIsTriggered(bool triggered)
{
    if (triggered == m_isTriggered)
        return;
    // Before Start, or while the step repeats, only the flag is stored and the observers stay as
    // they are.
    const bool moves = IsStarted() && !Repeats();
    // Has to be read before Stop below clears it.
    const bool wasWaiting = m_trigger.IsListening();
    if (moves && triggered) {
        m_trigger.Stop(*this);
        ListenArmed();
    } else if (moves) {
        ListenForTrigger();
        StopListeningArmed();
    }
    m_isTriggered = triggered;
    // Called last, so the hook already sees the flag set and the armed observers registered.
    if (moves && triggered && wasWaiting)
        ArmedBySetter();
}

void ScenarioStep::SetScenarioTriggerId(const char* id)
{
    if (!id)
        return;
    m_triggerId = id;
    // A waiting step follows its name to the key it selects (LEVEL_START for none).
    if (m_trigger.IsListening())
        ListenForTrigger();
}

void ScenarioStep::SetScenarioStringId(const char* id)
{
    if (id)
        m_stringId = id;
}

void ScenarioStep::SetScenarioEndId(const char* id)
{
    if (id)
        m_endId = id;
}

void ScenarioStep::End()
{
    Publish(LEVEL_EVENT_END, m_stringId);
    SetActive(false);
}

void ScenarioStep::Publish(int32_t levelEventId, const std::string& name)
{
    QueueLevelEvent(levelEventId, name);
}

bool ScenarioStep::HasName(const EventType& event, const std::string& name)
{
    const auto* data = dynamic_cast<const LevelEventData*>(event.GetData());
    return data && data->GetName() == name;
}

bool ScenarioStep::CountTo(float& timer, float duration, float dt)
{
    timer += dt;
    // Duration 1, timer 0.9 and dt 0.2 give 1.1, stored as 1. Written as a negation so that a NaN
    // on either side counts as not finished.
    if (!(duration <= timer))
        return false;
    timer = duration;
    return true;
}

float ScenarioStep::SineEaseInOut(float t)
{
    // An input of 0.25 gives about 0.146. The input should lie within 0 to 1: the clamp bounds the
    // result only, and 1.5 would give 0.5 again.
    return std::clamp(std::sin((t - 0.5f) * kPi) * 0.5f + 0.5f, 0.0f, 1.0f);
}

void ScenarioStep::ReadEventKind(const char* text, std::initializer_list<int32_t> allowed, int32_t& id)
{
    if (!text)
        return;
    const int32_t named = LevelEventIdFromName(text);
    for (int32_t a : allowed)
        if (a == named) {
            id = named;
            return;
        }
}

const char* ScenarioStep::EventKindName(int32_t id)
{
    // An id without a name reads as empty text, so callers never get null.
    const char* name = LevelEventIdName(id);
    return name ? name : "";
}

/*
 * Turns a source transform towards a target, at once or spread over a duration, and keeps it
 * pointed there afterwards. Start looks both transforms up before the base start, and Update
 * repeats a named lookup whose handle is empty. No path here calls End: the step goes inactive
 * when a transform stays missing or the deactivation event arrives.
 */
#include "game/scenarios/LookAtScenario.h"

void LookAtScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&LookAtScenario::m_sourceName>("SourceName");
    AddProperty<&LookAtScenario::m_targetName>("TargetName");
    AddProperty<&LookAtScenario::m_upVector>("UpVector");
    AddProperty<&LookAtScenario::m_duration>("Duration");
    AddProperty<&LookAtScenario::m_timer>("Timer");
    AddProperties(&ScenarioStep::IdProperties);
    AddProperty<&LookAtScenario::GetDeactivationId, &LookAtScenario::SetDeactivationId>("DeactivationId");
}

TW_REGISTER_COMPONENT(LookAtScenario);

CompHandle<Transform> LookAtScenario::Lookup(const std::string& name)
{
    GameObject* object = name.empty() ? nullptr : FindObject(name.c_str());
    return CompHandle<Transform>(object ? object->GetTransform() : nullptr);
}

void LookAtScenario::Start()
{
    m_source = m_sourceName.empty() ? CompHandle<Transform>(GetTransform()) : Lookup(m_sourceName);
    m_target = Lookup(m_targetName);
    ScenarioStep::Start();
}

void LookAtScenario::SetDeactivationId(const char* id)
{
    const std::string text = id ? id : "";
    if (!IsStarted()) {
        m_deactivationId = text;
        return;
    }
    if (text.empty()) {
        if (!m_deactivationId.empty()) {
            m_deactivationId.clear();
            StopListeningArmed();
        }
        return;
    }
    // Only the change from empty to non-empty starts the observer; going from one name to another
    // needs no new registration, as OnDeactivationEvent compares with the current id.
    const bool first = m_deactivationId.empty();
    m_deactivationId = text;
    if (first)
        ListenArmed();
}

void LookAtScenario::OnDeactivationEvent(const EventType& event)
{
    if (!IsArmedListening() || !HasName(event, m_deactivationId))
        return;
    StopListeningArmed();
    SetActive(false);
}

void LookAtScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    Transform* source = m_source.Get();
    if (!source && !m_sourceName.empty()) {
        m_source = Lookup(m_sourceName);
        source = m_source.Get();
    }
    Transform* target = m_target.Get();
    if (!target) {
        m_target = Lookup(m_targetName);
        target = m_target.Get();
    }
    if (!source || !target) {
        // If both are missing only the source's name is considered, and an empty name is not
        // reported.
        if (const std::string& missing = source ? m_targetName : m_sourceName; !missing.empty())
            ReportMissing(MissingObjectText(missing));
        SetActive(false);
        return;
    }
    const Vector3 s = source->GetWorldPositionCached();
    const Vector3 t = target->GetWorldPositionCached();
    if (m_duration < kMathEpsilon) {
        source->LookAt(t, m_upVector);
        return;
    }
    const float before = m_timer;
    if (CountTo(m_timer, m_duration, dt)) {
        source->LookAt(t, m_upVector);
        return;
    }
    // This point lies straight ahead at the target's distance, so the aim slides between two
    // points equally far from the source.
    const Vector3 ahead = s + source->GetForward() * (t - s).Length();
    // With a Duration of 1, 0.5 already passed and a dt of 0.1, the share is 0.2 of the way still
    // left; dividing by the remaining time makes up for a target that moves.
    const float share = dt / (m_duration - before);
    source->LookAt(ahead + (t - ahead) * share, m_upVector);
}

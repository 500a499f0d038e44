/*
 * Turns the trigger into a timed or immediate change of a Renderer. Prepare picks the renderer,
 * settles each undecided state byte and either ends the step or leaves the rest to Update. Update
 * blends the colour and hands over to Finish when the time is up. The two share the state bytes,
 * the timer and the renderer handle, so Prepare has to run first.
 */
#include "game/scenarios/RendererScenario.h"

#include "game/common/Tween.h"

void RendererScenario::RegisterProperties()
{
    AddProperties(&ScenarioStep::IsTriggeredProperty);
    AddProperty<&RendererScenario::m_duration>("Duration");
    AddProperty<&RendererScenario::m_timer>("Timer");
    AddProperty<&RendererScenario::IsOffset, &RendererScenario::SetIsOffset, kPropBool>("IsOffset");
    AddProperty<&RendererScenario::m_startTexOne>("StartTexOne");
    AddProperty<&RendererScenario::m_startColor>("StartColor");
    AddProperty<&RendererScenario::m_endTexOne>("EndTexOne");
    AddProperty<&RendererScenario::m_endColor>("EndColor");
    AddProperty<&RendererScenario::m_targetName>("TargetName");
    AddProperty<&RendererScenario::GetInternalStates, &RendererScenario::SetInternalStates>("InternalStates");
    AddProperties(&ScenarioStep::IdProperties);
}

TW_REGISTER_COMPONENT(RendererScenario);

uint32_t RendererScenario::GetInternalStates() const
{
    // Byte 0 is the lowest: the default states {0, 2, 2, 2} read as 0x02020200.
    return static_cast<uint32_t>(m_states[0]) | static_cast<uint32_t>(m_states[1]) << 8 |
           static_cast<uint32_t>(m_states[2]) << 16 | static_cast<uint32_t>(m_states[3]) << 24;
}

void RendererScenario::SetInternalStates(uint32_t states)
{
    for (int i = 0; i < 4; ++i)
        m_states[i] = static_cast<uint8_t>(states >> (8 * i));
}

void RendererScenario::Prepare()
{
    GameObject* object = m_targetName.empty() ? nullptr : FindObject(m_targetName.c_str());
    if (!object)
        object = GetGameObject();
    Renderer* renderer = object ? object->GetRenderer() : nullptr;
    if (!renderer) {
        ReportMissing("object \"" + (object ? object->GetName() : m_targetName) + "\" has no Renderer");
        End();
        return;
    }
    m_renderer = CompHandle<Renderer>(renderer);
    uint8_t& texture = m_states[1];
    uint8_t& colour = m_states[3];
    // Decided states are kept, so another Prepare neither decides again nor adds the colour offset
    // twice.
    if (texture == kUndecided) {
        texture = !m_startTexOne.empty() && m_startTexOne != m_endTexOne ? kChanges : kUnchanged;
        if (texture == kChanges)
            renderer->SetTexture1(m_startTexOne);
    }
    if (colour == kUndecided) {
        colour = m_startColor == m_endColor ? kUnchanged : kChanges;
        if (IsOffset()) {
            // With red at 0.5, offsets 0 and 0.25 become a blend from 0.5 to 0.75.
            const Color now = renderer->GetColor();
            m_startColor = m_startColor + now;
            m_endColor = m_endColor + now;
        }
    }
    // Byte 2 has to come in as 0 through InternalStates; left undecided, a step with nothing to
    // change still runs its time and publishes its end.
    if (colour == kUnchanged && texture == kUnchanged && m_states[2] == kUnchanged) {
        if (m_duration > 0.0f)
            m_timer = m_duration;
        SetActive(false);
        return;
    }
    // A Duration of 0 is not caught here; with Timer at 0 it finishes at the first Update.
    if (m_duration < 0.0f) {
        if (colour == kChanges)
            renderer->SetColor(m_endColor);
        if (texture == kChanges)
            renderer->SetTexture1(m_endTexOne);
        End();
    }
}

void RendererScenario::Update(float dt)
{
    if (!m_isTriggered)
        return;
    Renderer* renderer = m_renderer.Get();
    if (!renderer) {
        End();
        return;
    }
    m_timer += dt;
    if (m_duration > m_timer) {
        // At Timer 0.5 of Duration 2 the blend factor is 0.25.
        if (m_states[3] == kChanges)
            renderer->SetColor(Mix(m_startColor, m_endColor, m_timer / m_duration));
        return;
    }
    Finish(*renderer);
}

void RendererScenario::Finish(Renderer& renderer)
{
    // Drops the overshoot of the last frame, so the stored timer equals Duration.
    m_timer = m_duration;
    if (m_states[3] == kChanges)
        renderer.SetColor(m_endColor);
    if (m_states[1] == kChanges && !m_endTexOne.empty())
        renderer.SetTexture1(m_endTexOne);
    End();
}

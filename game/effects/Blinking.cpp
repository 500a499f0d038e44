/*
 * Flips the Renderer found in Start whenever the timer reaches Interval; without a Renderer the
 * timer and the state still run.
 */
#include "game/effects/Blinking.h"

void Blinking::RegisterProperties()
{
    AddProperty<&Blinking::m_interval>("Interval");
}

TW_REGISTER_COMPONENT(Blinking);

void Blinking::Start()
{
    const GameObject* own = GetGameObject();
    m_renderer = CompHandle<Renderer>(own ? own->GetRenderer() : nullptr);
}

void Blinking::Update(float dt)
{
    m_timer += dt;
    if (m_interval > m_timer)
        return;
    m_shown = !m_shown;
    if (Renderer* renderer = m_renderer.Get())
        renderer->SetActive(m_shown);
    // With Interval 0.1, a timer at 0.13 keeps 0.03.
    m_timer -= m_interval;
}

#include "game/menus/Fading.h"

#include <algorithm>

void Fading::RegisterProperties()
{
    AddProperty<&Fading::m_startTime>("StartTime");
    AddProperty<&Fading::m_interval>("Interval");
    AddProperty<&Fading::m_startAlpha>("StartAlpha");
    AddProperty<&Fading::m_endAlpha>("EndAlpha");
    AddProperty<&Fading::m_tweenType>("TweenType");
}

TW_REGISTER_COMPONENT(Fading);

void Fading::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
}

void Fading::Update(float dt)
{
    m_elapsed += dt;
    const float t = m_elapsed - m_startTime;
    if (t < 0.0f)
        return;
    // A fade of no length is at its end at once.
    const float u = m_interval > 0.0f ? std::min(t, m_interval) / m_interval : 1.0f;
    const float f = m_tweenType == kEaseIn ? u * u : u;
    m_alpha = m_startAlpha + (m_endAlpha - m_startAlpha) * f;
    // The renderer's record outlives its object until the slot is reused; the own object is
    // alive while this component updates.
    if (Renderer* renderer = m_renderer.Get())
        renderer->m_material.colour.a = m_alpha;
}

/*
 * Keeps its own running scale and timer and writes the results to the Transform and the Renderer's
 * material. The scale is seeded from the x axis alone in Start, so an uneven scale becomes uniform
 * in the first update.
 */
#include "game/effects/ScaleAndFade.h"

void ScaleAndFade::RegisterProperties()
{
    AddProperty<&ScaleAndFade::m_noFadeDuration>("NoFadeDuration");
    AddProperty<&ScaleAndFade::m_fadeDuration>("FadeDuration");
    AddProperty<&ScaleAndFade::m_scaleRate>("ScaleRate");
}

TW_REGISTER_COMPONENT(ScaleAndFade);

void ScaleAndFade::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
    if (const Transform* transform = GetTransform())
        m_currentScale = transform->GetScale().x;
    m_timer = 0.0f;
}

void ScaleAndFade::Update(float dt)
{
    if (Transform* transform = GetTransform()) {
        m_currentScale += m_scaleRate;
        transform->SetScale({m_currentScale, m_currentScale, m_currentScale});
    }
    Renderer* renderer = m_renderer.Get();
    // The timer advances at the end of the update, so this is the time before the current frame.
    // With the defaults, a timer of 2 gives e = 1 and an alpha of 1 - 1 / 2 = 0.5.
    const float e = m_timer - m_noFadeDuration;
    if (renderer && e > 0.0f) {
        // A fade of no length is through at once.
        const float a = m_fadeDuration > 0.0f ? 1.0f - e / m_fadeDuration : 0.0f;
        if (a > 0.0f)
            renderer->m_material.colour.a = a;
        else
            renderer->SetActive(false);
    }
    m_timer += dt;
}

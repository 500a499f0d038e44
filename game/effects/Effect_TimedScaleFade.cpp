/*
 * Runs scale, pause and fade as consecutive stretches of one clock, m_elapsed, and each update
 * acts only on the stretch the clock is in. Start must have looked up the Renderer before the fade
 * can reach it.
 */
#include "game/effects/Effect_TimedScaleFade.h"

#include "game/common/Tween.h"

void Effect_TimedScaleFade::RegisterProperties()
{
    AddProperty<&Effect_TimedScaleFade::m_startScale>("StartScale");
    AddProperty<&Effect_TimedScaleFade::m_endScale>("EndScale");
    AddProperty<&Effect_TimedScaleFade::m_scaleDuration>("ScaleDuration");
    AddProperty<&Effect_TimedScaleFade::m_fadeDuration>("FadeDuration");
    AddProperty<&Effect_TimedScaleFade::m_startAlpha>("StartAlpha");
    AddProperty<&Effect_TimedScaleFade::m_endAlpha>("EndAlpha");
    AddProperty<&Effect_TimedScaleFade::m_pauseDuration>("PauseDuration");
}

TW_REGISTER_COMPONENT(Effect_TimedScaleFade);

void Effect_TimedScaleFade::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
}

void Effect_TimedScaleFade::Update(float dt)
{
    m_elapsed += dt;
    const float t = m_elapsed;
    // With the defaults scaling lasts until 1.0 s, the pause is empty and the fade runs to 1.5 s.
    // The fade gets its time counted from here, so t = 1.25 s is 0.25 s into it.
    const float fadeStart = m_scaleDuration + m_pauseDuration;
    if (t <= m_scaleDuration) {
        if (Transform* transform = GetTransform())
            transform->SetScale(Tween(m_startScale, m_endScale, t, m_scaleDuration));
    } else if (t <= fadeStart) {
        // the pause between the two stages
    } else if (t <= fadeStart + m_fadeDuration) {
        SetRendererAlpha(m_renderer, Tween(m_startAlpha, m_endAlpha, t - fadeStart, m_fadeDuration));
    } else {
        GetGameObject()->Destroy();
    }
}

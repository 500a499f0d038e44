/*
 * Runs a fade as a mode and an elapsed time. The two start methods turn the current alpha into the
 * elapsed time at which a full fade would have reached it, and Update carries on from there. They
 * count on Start having found the Renderer and scaled the limits.
 */
#include "game/effects/Effect_RendererFade.h"

#include <algorithm>

#include "game/common/Tween.h"

void Effect_RendererFade::RegisterProperties()
{
    AddProperty<&Effect_RendererFade::GetMaxAlpha255, &Effect_RendererFade::SetMaxAlpha255>("MaxAlpha");
    AddProperty<&Effect_RendererFade::GetMinAlpha255, &Effect_RendererFade::SetMinAlpha255>("MinAlpha");
    AddProperty<&Effect_RendererFade::m_duration>("Duration");
}

TW_REGISTER_COMPONENT(Effect_RendererFade);

void Effect_RendererFade::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
    // A second Start must not divide again: 255 would become 1 and then about 0.004.
    if (!m_started) {
        m_maxAlpha /= 255.0f;
        m_minAlpha /= 255.0f;
        m_started = true;
    }
}

bool Effect_RendererFade::AlphaRatio(float& ratio) const
{
    const Renderer* renderer = m_renderer.Get();
    if (!renderer)
        return false;
    ratio = m_maxAlpha > 0.0f ? renderer->m_material.colour.a / m_maxAlpha : 1.0f;
    return true;
}

void Effect_RendererFade::StartFadeOut()
{
    m_mode = kFadingOut;
    float ratio = 0.0f;
    // With Duration 0.5, MaxAlpha 1 and alpha 0.25 this gives 0.375, so 0.125 seconds of fading
    // remain. Without a Renderer the full duration is counted.
    m_elapsed = AlphaRatio(ratio) ? m_duration - ratio * m_duration : 0.0f;
}

void Effect_RendererFade::StartFadeIn()
{
    m_mode = kFadingIn;
    float ratio = 0.0f;
    m_elapsed = AlphaRatio(ratio) ? m_duration - (1.0f - ratio) * m_duration : 0.0f;
}

void Effect_RendererFade::Update(float dt)
{
    if (m_mode == kIdle)
        return;
    // An alpha above MaxAlpha makes the elapsed time negative, which is raised to 0 here. The
    // inner max keeps the upper bound from falling below the lower one.
    m_elapsed = std::clamp(m_elapsed + dt, 0.0f, std::max(m_duration, 0.0f));
    const float f = TweenFraction(m_elapsed, m_duration);
    if (m_mode == kFadingIn)
        SetRendererAlpha(m_renderer, m_minAlpha + (m_maxAlpha - m_minAlpha) * f);
    else if (m_mode == kFadingOut)
        SetRendererAlpha(m_renderer, m_maxAlpha + (m_minAlpha - m_maxAlpha) * f);
    if (m_elapsed >= m_duration) {
        m_mode = kIdle;
        m_elapsed = 0.0f;
    }
}

/*
 * Advances one clock and tests it against three windows that do not depend on each other, so
 * scaling, fading and destruction may overlap or leave gaps. The clock moves before the tests, so
 * the first update already sees one frame time.
 */
#include "game/effects/Effect_ScaleFadeDestroy.h"

#include "game/common/Tween.h"

void Effect_ScaleFadeDestroy::RegisterProperties()
{
    AddProperty<&Effect_ScaleFadeDestroy::m_startScale>("StartScale");
    AddProperty<&Effect_ScaleFadeDestroy::m_endScale>("EndScale");
    AddProperty<&Effect_ScaleFadeDestroy::m_startAlpha>("StartAlpha");
    AddProperty<&Effect_ScaleFadeDestroy::m_endAlpha>("EndAlpha");
    AddProperty<&Effect_ScaleFadeDestroy::m_scaleStartTime>("ScaleStartTime");
    AddProperty<&Effect_ScaleFadeDestroy::m_scaleEndTime>("ScaleEndTime");
    AddProperty<&Effect_ScaleFadeDestroy::m_startAlphaTime>("StartAlphaTime");
    AddProperty<&Effect_ScaleFadeDestroy::m_endAlphaTime>("EndAlphaTime");
    AddProperty<&Effect_ScaleFadeDestroy::m_destroyTime>("DestroyTime");
    AddProperty<&Effect_ScaleFadeDestroy::m_destroyParent>("DestroyParent");
}

TW_REGISTER_COMPONENT(Effect_ScaleFadeDestroy);

void Effect_ScaleFadeDestroy::Start()
{
    m_renderer = CompHandle<Renderer>(GetComponent<Renderer>());
    m_elapsed = 0.0f;
}

void Effect_ScaleFadeDestroy::Update(float dt)
{
    m_elapsed += dt;
    const float t = m_elapsed;
    // Both ends belong to the window. From 1 to 3 seconds, a clock of 1.5 hands Tween 0.5 of 2
    // seconds. An end time below the start time never opens the window, and a frame that jumps
    // past the end writes nothing.
    if (m_scaleStartTime >= 0.0f && m_scaleStartTime <= t && t <= m_scaleEndTime) {
        if (Transform* transform = GetTransform())
            transform->SetScale(Tween(m_startScale, m_endScale, t - m_scaleStartTime, m_scaleEndTime - m_scaleStartTime));
    }
    if (m_startAlphaTime >= 0.0f && m_startAlphaTime <= t && t <= m_endAlphaTime)
        SetRendererAlpha(m_renderer, Tween(m_startAlpha, m_endAlpha, t - m_startAlphaTime, m_endAlphaTime - m_startAlphaTime));
    // This test has no end time, so it holds in every later update too; a DestroyTime of 0
    // destroys in the first one.
    if (m_destroyTime >= 0.0f && m_destroyTime <= t) {
        GameObject* doomed = GetGameObject();
        if (m_destroyParent) {
            const Transform* transform = GetTransform();
            // With DestroyParent set and no parent, nothing is destroyed, not even the object
            // itself.
            doomed = transform ? transform->GetParentObject() : nullptr;
        }
        if (doomed)
            doomed->Destroy();
    }
}

/*
 * Start turns MidTime into a fraction of the whole duration, and Update carries one timer through
 * two straight ramps that meet at that fraction. Once the timer is full m_playing drops, and later
 * updates return before they touch the scale.
 */
#include "game/effects/Effect_SpawnScale.h"

#include "game/common/Tween.h"

void Effect_SpawnScale::RegisterProperties()
{
    AddProperty<&Effect_SpawnScale::m_startScale>("StartScale");
    AddProperty<&Effect_SpawnScale::m_midScale>("MidScale");
    AddProperty<&Effect_SpawnScale::m_endScale>("EndScale");
    AddProperty<&Effect_SpawnScale::m_midTime>("MidTime");
    AddProperty<&Effect_SpawnScale::m_interpolationTime>("InterpolationTime");
    AddProperty<&Effect_SpawnScale::m_startOnAwake>("StartOnAwake");
    AddProperty<&Effect_SpawnScale::m_activateObjOnComplete>("ActivateObjOnComplete");
}

TW_REGISTER_COMPONENT(Effect_SpawnScale);

void Effect_SpawnScale::Start()
{
    // A change of no length has its mid point at its start.
    m_midFraction = m_interpolationTime > 0.0f ? m_midTime / m_interpolationTime : 0.0f;
    if (m_startOnAwake)
        m_playing = true;
}

void Effect_SpawnScale::Update(float dt)
{
    if (!m_playing)
        return;
    m_timer += dt;
    if (m_timer >= m_interpolationTime) {
        // Held to the duration, so a long last frame cannot carry the scale past EndScale.
        m_timer = m_interpolationTime;
        m_playing = false;
        if (m_activateObjOnComplete)
            GetGameObject()->SetActive(true);
    }
    const float f = TweenFraction(m_timer, m_interpolationTime);
    float s;
    // With the default times the mid fraction is 0.4 / 0.5 = 0.8, so an f of 0.4 is half way from
    // StartScale to MidScale. A mid fraction of 0 skips this ramp, which would otherwise divide by
    // it.
    if (f < m_midFraction)
        s = m_startScale + (m_midScale - m_startScale) * f / m_midFraction;
    else if (m_midFraction < 1.0f)
        s = m_midScale + (m_endScale - m_midScale) * (f - m_midFraction) / (1.0f - m_midFraction);
    else  // the mid point at the end: the end value is reached there
        s = m_endScale;
    if (Transform* transform = GetTransform())
        transform->SetScale({s, s, s});
}

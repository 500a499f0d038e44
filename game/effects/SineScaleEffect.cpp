#include "game/effects/SineScaleEffect.h"

#include <cmath>

void SineScaleEffect::RegisterProperties()
{
    AddProperty<&SineScaleEffect::m_baseValue>("BaseValue");
    AddProperty<&SineScaleEffect::m_scaleFactor>("ScaleFactor");
    AddProperty<&SineScaleEffect::m_scaleDuration>("ScaleDuration");
    AddProperty<&SineScaleEffect::m_scaleTime>("ScaleTime");
    AddProperty<&SineScaleEffect::m_loop>("Loop");
}

TW_REGISTER_COMPONENT(SineScaleEffect);

void SineScaleEffect::Apply()
{
    // A pulse of no length stays at its ends.
    const float phase = m_scaleDuration > 0.0f ? kPi * m_scaleTime / m_scaleDuration : 0.0f;
    const float s = std::sin(phase) * m_scaleFactor + m_baseValue;
    if (Transform* transform = GetTransform())
        transform->SetScale({s, s, s});
}

void SineScaleEffect::Start()
{
    Apply();
}

void SineScaleEffect::Update(float dt)
{
    m_scaleTime += dt;
    if (m_scaleDuration <= m_scaleTime) {
        if (m_loop && m_scaleDuration > 0.0f)
            m_scaleTime -= m_scaleDuration;
        else  // the end of a single pulse, or of one of no length (which cannot repeat)
            m_scaleTime = m_scaleDuration;
    }
    Apply();
    if (m_scaleTime == m_scaleDuration)
        SetActive(false);
}

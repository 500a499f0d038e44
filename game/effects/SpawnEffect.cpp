/*
 * Blends three particle colours between a saved set and a new set. Start takes the saved set from
 * the ParticleSystem, Play picks the direction and rewinds the timer, and Update writes the blend
 * each frame until the time is up and the mode falls back to idle.
 */
#include "game/effects/SpawnEffect.h"

#include <algorithm>

#include "game/common/Tween.h"

void SpawnEffect::RegisterProperties()
{
    AddProperty<&SpawnEffect::m_newStartColor>("NewStartColor");
    AddProperty<&SpawnEffect::m_newMidColor>("NewMidColor");
    AddProperty<&SpawnEffect::m_newEndColor>("NewEndColor");
    AddProperty<&SpawnEffect::m_interpolationTime>("InterpolationTime");
}

TW_REGISTER_COMPONENT(SpawnEffect);

void SpawnEffect::Start()
{
    m_particles = CompHandle<ParticleSystem>(GetComponent<ParticleSystem>());
    if (const ParticleSystem* particles = m_particles.Get()) {
        m_savedStartColor = particles->m_startColor;
        m_savedMidColor = particles->m_midColor;
        m_savedEndColor = particles->m_endColor;
    }
}

// The blend begins at the full colours of the opposite set, not at those currently shown. A value
// that is neither of the two change modes leaves the colours as they stand.
void SpawnEffect::Play(int32_t mode)
{
    m_timer = 0.0f;
    m_mode = mode;
}

void SpawnEffect::Update(float dt)
{
    if (m_mode != kToNewColours && m_mode != kToSavedColours)
        return;
    m_timer += dt;
    // Held at the end of the change so that a long frame does not overshoot: with an
    // InterpolationTime of 1, a timer of 1.02 blends at 1.
    const float t = std::min(m_timer, m_interpolationTime);
    if (ParticleSystem* particles = m_particles.Get()) {
        if (m_mode == kToNewColours) {
            particles->m_startColor = Tween(m_savedStartColor, m_newStartColor, t, m_interpolationTime);
            particles->m_midColor = Tween(m_savedMidColor, m_newMidColor, t, m_interpolationTime);
            particles->m_endColor = Tween(m_savedEndColor, m_newEndColor, t, m_interpolationTime);
        } else {
            particles->m_startColor = Tween(m_newStartColor, m_savedStartColor, t, m_interpolationTime);
            particles->m_midColor = Tween(m_newMidColor, m_savedMidColor, t, m_interpolationTime);
            particles->m_endColor = Tween(m_newEndColor, m_savedEndColor, t, m_interpolationTime);
        }
    }
    // Tested after the writes, so the target colours are in place before the mode goes idle.
    if (m_timer >= m_interpolationTime)
        m_mode = kIdle;
}

/*
 * Alternates between a wait and a strike, each with its own timer; m_lit tells which one counts.
 * Strike saves the light's and the water's values before it overwrites them, and RestoreLight
 * writes them back, both at a normal end and when the component is destroyed mid-strike.
 */
#include "game/effects/Effect_Lightning.h"

void Effect_Lightning::RegisterProperties()
{
    AddProperty<&Effect_Lightning::m_minWait>("MinWait");
    AddProperty<&Effect_Lightning::m_maxWait>("MaxWait");
    AddProperty<&Effect_Lightning::m_litTime>("LitTime");
    AddProperty<&Effect_Lightning::m_intensity>("Intensity");
    AddProperty<&Effect_Lightning::m_sun>("Sun");
    AddProperty<&Effect_Lightning::m_waterLitS>("WaterLit_S");
    AddProperty<&Effect_Lightning::m_waterLitD>("WaterLit_D");
}

TW_REGISTER_COMPONENT(Effect_Lightning);

void Effect_Lightning::Start()
{
    const GameObject* sun = m_sun.empty() ? nullptr : FindObject(m_sun.c_str());
    m_light = CompHandle<Light>(sun ? sun->GetComponent<Light>() : nullptr);
    m_audio = CompHandle<Audio>(GetComponent<Audio>());
    m_strikeTimer = 0.0f;
    m_lit = false;
    // A draw of 0 gives MinWait and one of 32767 gives MaxWait; with the defaults 6 and 8, a draw
    // near 16384 waits about 7 seconds.
    m_waitTimer = m_minWait + static_cast<float>(Random::Next()) / 32767.0f * (m_maxWait - m_minWait);
}

void Effect_Lightning::Update(float dt)
{
    if (!m_lit) {
        // The timer is tested before it is reduced, so the strike comes in the update after the
        // one that used up the wait.
        if (m_waitTimer <= 0.0f)
            Strike(dt);
        m_waitTimer -= dt;
        return;
    }
    if (m_strikeTimer <= 0.0f)
        EndStrike();
    m_strikeTimer -= dt;
}

void Effect_Lightning::Strike(float dt)
{
    m_strikeTimer = m_litTime;
    m_lit = true;
    if (Light* light = m_light.Get()) {
        m_savedIntensity = light->m_intensity;
        light->m_intensity = m_intensity;
    }
    if (Audio* audio = m_audio.Get())
        audio->Play();
    if (WaterSurface* water = Water()) {
        m_savedScatterMin = water->scatterMin;
        m_savedScatterMax = water->scatterMax;
        water->SetScatterMin(m_waterLitS);
        water->SetScatterMax(m_waterLitD);
    }
    // The strike's first update counts towards LitTime: with 0.2 and frames of 0.1 s this leaves
    // 0.1, the next update leaves 0 and the one after ends the strike.
    m_strikeTimer -= dt;
}

void Effect_Lightning::OnDestroy()
{
    // Outside a strike the saved values are stale or still their initial zeros, so writing them
    // back would spoil the scene.
    if (m_lit)
        RestoreLight();
}

void Effect_Lightning::RestoreLight() const
{
    if (Light* light = m_light.Get())
        light->m_intensity = m_savedIntensity;
    if (WaterSurface* water = Water()) {
        water->SetScatterMin(m_savedScatterMin);
        water->SetScatterMax(m_savedScatterMax);
    }
}

void Effect_Lightning::EndStrike()
{
    RestoreLight();
    m_waitTimer = Random::Range(m_minWait, m_maxWait);
    m_lit = false;
}

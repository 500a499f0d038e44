/*
 * Adds up frame time from Start and looks for the ParticleSystem only when the delay is over, so
 * no handle is kept.
 */
#include "game/effects/TimedSetParticleSystem.h"

void TimedSetParticleSystem::RegisterProperties()
{
    AddProperty<&TimedSetParticleSystem::m_startTime>("StartTime");
}

TW_REGISTER_COMPONENT(TimedSetParticleSystem);

void TimedSetParticleSystem::Start()
{
    m_timer = 0.0f;
}

void TimedSetParticleSystem::Update(float dt)
{
    m_timer += dt;
    // A running time exactly equal to StartTime still waits.
    if (!(m_timer > m_startTime))
        return;
    if (ParticleSystem* particles = GetComponent<ParticleSystem>())
        particles->SetActive(true);
    SetActive(false);
}

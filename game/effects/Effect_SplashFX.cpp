/*
 * Turns the ship's speed into the time between splashes, through handles resolved anew in every
 * update because the driver or the particle system may go away.
 */
#include "game/effects/Effect_SplashFX.h"

#include <algorithm>

#include "game/ship/ShipDriver.h"

TW_REGISTER_COMPONENT(Effect_SplashFX);

float Effect_SplashFX::EmitRateFor(float velocity, float maxVelocity)
{
    const float ratio = maxVelocity > 0.0f ? std::clamp(velocity / maxVelocity, 0.0f, 1.0f) : 0.0f;
    // A faster ship gets a shorter interval: half the top speed gives 0.5 x 1.05 + 0.08 = 0.605 s.
    return (1.0f - ratio) * 1.05f + 0.08f;
}

void Effect_SplashFX::Start()
{
    ParticleSystem* particles = GetComponent<ParticleSystem>();
    m_particles = CompHandle<ParticleSystem>(particles);
    if (particles)
        particles->SetActive(true);
    Require(m_driver);
}

void Effect_SplashFX::Update(float)
{
    const ShipDriver* driver = m_driver.Get();
    if (!driver) {
        m_driver.Forget();
        driver = m_driver.Get();
    }
    ParticleSystem* particles = m_particles.Get();
    if (driver && particles)
        particles->m_emitRate = EmitRateFor(driver->m_velocity, driver->m_maxFwdVelocity);
}

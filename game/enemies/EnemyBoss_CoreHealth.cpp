/*
 * Compares the core's health with the last value seen and forwards the scaled difference to the
 * boss, so Start has to record the starting health before the first Update.
 */
#include "game/enemies/EnemyBoss_CoreHealth.h"

#include <cmath>

#include "game/ship/GenericHealth.h"

void EnemyBoss_CoreHealth::RegisterProperties()
{
    AddProperty<&EnemyBoss_CoreHealth::m_dmgAmplificationCoeff>("DmgAmplificationCoeff");
}

TW_REGISTER_COMPONENT(EnemyBoss_CoreHealth);

void EnemyBoss_CoreHealth::Start()
{
    const GenericHealth* own = GetComponent<GenericHealth>();
    if (!own)
        ReportMissing("no GenericHealth on its own object");
    m_own = CompHandle<GenericHealth>(own);
    Require(m_boss);
    m_lastHealth = own ? own->GetHealth() : 0.0f;
}

void EnemyBoss_CoreHealth::Update(float)
{
    const GenericHealth* own = m_own.Get();
    if (!own)
        return;
    const float health = own->GetHealth();
    if (!std::isfinite(health) || health == m_lastHealth)
        return;
    // With a coefficient of 3, a fall from 50 to 40 deals 30 and a rise back deals -30.
    const float damage = (m_lastHealth - health) * m_dmgAmplificationCoeff;
    if (GenericHealth* boss = m_boss.Get(); boss && std::isfinite(damage))
        boss->TakeDamage(damage);
    // Advances even without a boss, so a change is never passed on later.
    m_lastHealth = health;
}

/*
 * Looks the target up at start, so that a missing one shows before the first press, and again at
 * each press before playing its explosion.
 */
#include "game/debug/ExplosionKey.h"

void ExplosionKey::RegisterProperties()
{
    AddProperty<&ExplosionKey::m_target>("Target");
    AddProperty<&ExplosionKey::m_key>("Key");
}

TW_REGISTER_COMPONENT(ExplosionKey);

void ExplosionKey::Start()
{
    Require(m_target);
}

void ExplosionKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    if (Effect_ManyExplosion* explosion = Require(m_target))
        explosion->Play();
}

#include "game/debug/DamageKey.h"

void DamageKey::RegisterProperties()
{
    AddProperty<&DamageKey::m_target>("Target");
    AddProperty<&DamageKey::m_key>("Key");
    AddProperty<&DamageKey::m_amount>("Amount");
}

TW_REGISTER_COMPONENT(DamageKey);

void DamageKey::Start()
{
    Require(m_target);
}

void DamageKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    if (GenericHealth* health = m_target.Get())
        health->TakeDamage(m_amount);
}

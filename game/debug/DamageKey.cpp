#include "game/debug/DamageKey.h"

void DamageKey::RegisterProperties()
{
    AddProperty<&DamageKey::m_target>("Target");
    AddProperty<&DamageKey::m_key>("Key");
    AddProperty<&DamageKey::m_amount>("Amount");
}

TW_REGISTER_COMPONENT(DamageKey);

void DamageKey::Update(float)
{
    if (!m_key.IsPressed(0))
        return;
    if (m_target.WasFound() && !m_target.Object()) {
        m_target.Forget();
        m_targetSeen = true;
    }
    // A name that found its object once is not missing when no other one has come since.
    if (GenericHealth* health = m_targetSeen ? m_target.Get() : Require(m_target))
        health->TakeDamage(m_amount);
}

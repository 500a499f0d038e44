#include "game/ship/DealDamageOnTrigger.h"

#include "game/ship/GenericHealth.h"

void DealDamageOnTrigger::RegisterProperties()
{
    AddProperty<&DealDamageOnTrigger::m_damage>("Damage");
    AddProperty<&DealDamageOnTrigger::m_bitMask>("BitMask");
}

TW_REGISTER_COMPONENT(DealDamageOnTrigger);

bool DealDamageOnTrigger::Damages(int32_t layer) const
{
    if (m_bitMask == -1)
        return true;
    if (layer < 0)
        return false;
    return (static_cast<uint32_t>(m_bitMask) >> (layer % 32) & 1u) != 0;
}

void DealDamageOnTrigger::OnCollisionEnter(Collision3D* other)
{
    if (!other || !Damages(other->GetMaskLayer()))
        return;
    if (GenericHealth* health = other->GetGameObject()->GetComponent<GenericHealth>())
        health->TakeDamage(m_damage);
}

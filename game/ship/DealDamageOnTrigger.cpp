/*
 * Damages a touched object if its layer passes the bit mask and it has a GenericHealth; this
 * object stays and can damage again on a later enter contact.
 */
#include "game/ship/DealDamageOnTrigger.h"

#include "game/common/ContactRules.h"
#include "game/ship/GenericHealth.h"

void DealDamageOnTrigger::RegisterProperties()
{
    AddProperty<&DealDamageOnTrigger::m_damage>("Damage");
    AddProperty<&DealDamageOnTrigger::m_bitMask>("BitMask");
}

TW_REGISTER_COMPONENT(DealDamageOnTrigger);

// The sign is tested before the cast, which would turn -1 into 4294967295.
bool DealDamageOnTrigger::Damages(int32_t layer) const
{
    // A negative layer matches no bit (only the take-every-layer mask).
    return m_bitMask == -1 || (layer >= 0 && contact::InLayerMask(m_bitMask, static_cast<uint32_t>(layer)));
}

void DealDamageOnTrigger::OnCollisionEnter(Collision3D* other)
{
    if (!other || !Damages(other->GetMaskLayer()))
        return;
    if (GenericHealth* health = other->GetGameObject()->GetComponent<GenericHealth>())
        health->TakeDamage(m_damage);
}

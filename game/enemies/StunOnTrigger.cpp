/*
 * Filters a beginning contact by layer, then hands the stun to the touching object's status
 * component.
 */
#include "game/enemies/StunOnTrigger.h"

#include "game/common/ContactRules.h"
#include "game/ship/GenericEffectStatus.h"

void StunOnTrigger::RegisterProperties()
{
    AddProperty<&StunOnTrigger::m_duration>("Duration");
    AddProperty<&StunOnTrigger::m_bitMask>("BitMask");
}

TW_REGISTER_COMPONENT(StunOnTrigger);

void StunOnTrigger::OnCollisionEnter(Collision3D* other)
{
    // A mask of 10 has bits 1 and 3 set, so it admits layers 1 and 3 only.
    if (!other || !contact::InLayerMask(m_bitMask, other->GetMaskLayerValue()))
        return;
    const GameObject* object = other->GetGameObject();
    if (auto* status = object ? object->GetComponent<GenericEffectStatus>() : nullptr)
        status->ApplyEffect(kEffectStun, StunEffect(m_duration));
}

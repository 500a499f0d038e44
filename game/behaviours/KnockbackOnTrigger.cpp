/*
 * Filters new contacts by layer, then turns the relative position of the two objects into a
 * knockback on the other one. The effect goes through that object's GenericEffectStatus, so this
 * component never touches a body itself.
 */
#include "game/behaviours/KnockbackOnTrigger.h"

#include "game/common/ContactRules.h"
#include "game/ship/GenericEffectStatus.h"

void KnockbackOnTrigger::RegisterProperties()
{
    AddProperty<&KnockbackOnTrigger::m_verticalForce>("VerticalForce");
    AddProperty<&KnockbackOnTrigger::m_horizontalForce>("HorizontalForce");
    AddProperty<&KnockbackOnTrigger::m_bitMask>("BitMask");
}

TW_REGISTER_COMPONENT(KnockbackOnTrigger);

void KnockbackOnTrigger::OnCollisionEnter(Collision3D* other)
{
    if (!other || !contact::InLayerMask(m_bitMask, other->GetMaskLayerValue()))
        return;
    GameObject* object = other->GetGameObject();
    auto* status = object ? object->GetComponent<GenericEffectStatus>() : nullptr;
    Transform* own = GetTransform();
    Transform* them = object ? object->GetTransform() : nullptr;
    if (!status || !own || !them)
        return;
    const Vector3 across = contact::HorizontalDirection(own->GetWorldPosition(), them->GetWorldPosition());
    // With a direction of (0.6, 0, 0.8), HorizontalForce 10 and VerticalForce 5, the result is (6,
    // 5, 8).
    const Vector3 force = across * m_horizontalForce + Vector3{0.0f, m_verticalForce, 0.0f};
    status->ApplyEffect(kEffectKnockback, KnockbackEffect(1.0f, force, 0.0f));
}

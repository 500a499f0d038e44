/*
 * Handles a beginning contact in one pass: the status check can end it before anything happens,
 * otherwise stun, push and damage follow in that order.
 */
#include "game/enemies/ObjectKnockBack.h"

#include "game/common/ContactRules.h"
#include "game/ship/GenericEffectStatus.h"
#include "game/ship/GenericHealth.h"

void ObjectKnockBack::RegisterProperties()
{
    AddProperty<&ObjectKnockBack::m_damage>("Damage");
    AddProperty<&ObjectKnockBack::m_knockBackForce>("KnockBackForce");
    AddProperty<&ObjectKnockBack::m_knockBackDuration>("KnockBackDuration");
}

TW_REGISTER_COMPONENT(ObjectKnockBack);

void ObjectKnockBack::OnCollisionEnter(Collision3D* other)
{
    GameObject* object = other ? other->GetGameObject() : nullptr;
    Transform* own = GetTransform();
    if (!object || !own)
        return;
    if (auto* status = object->GetComponent<GenericEffectStatus>()) {
        // This return leaves the whole method, so the damage at the end is skipped too, not just
        // the stun and push.
        if (status->Holds(kEffectKnockback | kEffectStun))
            return;
        status->ApplyEffect(kEffectStun, StunEffect(m_knockBackDuration));
        RigidBody* body = object->GetRigidBody();
        Transform* t = object->GetTransform();
        // The direction runs from the post to the object; with the two positions swapped, the
        // force would pull the object in.
        if (body && t)
            body->AddRelativeForce(contact::HorizontalDirection(own->GetWorldPosition(), t->GetWorldPosition()) *
                                   m_knockBackForce);
    }
    if (auto* health = object->GetComponent<GenericHealth>())
        health->TakeDamage(m_damage);
}

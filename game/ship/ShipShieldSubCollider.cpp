/*
 * Relays contacts on the mesh's collider to the shield two levels up, through a handle resolved
 * once in Start; with no such shield the contact is dropped.
 */
#include "game/ship/ShipShieldSubCollider.h"

#include "game/ship/ShipShield.h"

TW_REGISTER_COMPONENT(ShipShieldSubCollider);

void ShipShieldSubCollider::Start()
{
    const Transform* own = GetTransform();
    const Transform* parent = own ? own->GetParent() : nullptr;
    const GameObject* owner = parent ? parent->GetParentObject() : nullptr;
    m_shield = CompHandle<ShipShield>(owner ? owner->GetComponent<ShipShield>() : nullptr);
}

void ShipShieldSubCollider::OnCollisionEnter(Collision3D* other)
{
    if (ShipShield* shield = m_shield.Get())
        shield->OnCollisionEnter(other);
}

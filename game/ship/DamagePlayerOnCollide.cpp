/*
 * Passes the damage to the touched object's GenericHealth; neither layer nor kind of object is
 * checked, so anything with health is hurt, not just a player.
 */
#include "game/ship/DamagePlayerOnCollide.h"

#include "game/ship/GenericHealth.h"

void DamagePlayerOnCollide::RegisterProperties()
{
    AddProperty<&DamagePlayerOnCollide::m_damage>("Damage");
    AddProperty<&DamagePlayerOnCollide::m_destroyOnCollide>("DestroyOnCollide");
}

TW_REGISTER_COMPONENT(DamagePlayerOnCollide);

void DamagePlayerOnCollide::OnCollisionEnter(Collision3D* other)
{
    if (!other)
        return;
    GenericHealth* health = other->GetGameObject()->GetComponent<GenericHealth>();
    if (!health)
        return;
    health->TakeDamage(m_damage);
    if (m_destroyOnCollide)
        GetGameObject()->Destroy();
}

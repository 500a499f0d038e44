/*
 * Settles the weapon index before instantiating it, then parents the new weapon to this object; a
 * failed instantiate mounts nothing.
 */
#include "game/ship/GenericTurret.h"

void GenericTurret::RegisterProperties()
{
    AddProperty<&GenericTurret::m_weapon, kPropPrefab>("Weapon");
}

TW_REGISTER_COMPONENT(GenericTurret);

void GenericTurret::Start()
{
    ResolveDefaultPrefab(m_weapon, kDefaultWeapon);
    if (GameObject* weapon = Instantiate(m_weapon))
        weapon->GetTransform()->SetParentHandle(ObjectHandle(GetGameObject()));
}

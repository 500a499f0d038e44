/*
 * Registers both fields as prefab properties, so each holds a prefab registry index.
 */
#include "game/ship/Drop_Weap_Desc.h"

void Drop_Weap_Desc::RegisterProperties()
{
    AddProperty<&Drop_Weap_Desc::m_weapon, kPropPrefab>("Weapon");
    AddProperty<&Drop_Weap_Desc::m_drop, kPropPrefab>("Drop");
}

TW_REGISTER_COMPONENT(Drop_Weap_Desc);

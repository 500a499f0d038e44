/*
 * Counts frame time toward a reload or the next shot. While a magazine is empty Update runs only
 * the reload timer; on the frame it refills, the same dt also counts toward firing. Fire then
 * creates the projectile and turns it along the weapon's forward direction.
 */
#include "game/ship/GenericWeapon.h"

void GenericWeapon::RegisterProperties()
{
    AddProperty<&GenericWeapon::m_fireRate>("FireRate");
    AddProperty<&GenericWeapon::m_reloadRate>("ReloadRate");
    AddProperty<&GenericWeapon::m_maxRound>("MaxRound");
    AddProperty<&GenericWeapon::m_projectile, kPropPrefab>("Projectile");
}

TW_REGISTER_COMPONENT(GenericWeapon);

void GenericWeapon::Start()
{
    ResolveDefaultPrefab(m_projectile, kDefaultProjectile);
    m_roundsLeft = static_cast<int32_t>(m_maxRound);
}

void GenericWeapon::Update(float dt)
{
    if (m_roundsLeft == 0 && m_maxRound != 0) {
        m_reloadTimer += dt;
        if (m_reloadTimer < m_reloadRate)
            return;
        m_roundsLeft = static_cast<int32_t>(m_maxRound);
        m_reloadTimer = 0.0f;
    }
    m_fireTimer += dt;
    if (m_fireTimer < m_fireRate)
        return;
    // Without a magazine the count runs below 0 and never reaches 0 again; it stops at the
    // lowest value rather than wrap.
    if (m_roundsLeft != INT32_MIN)
        --m_roundsLeft;
    m_fireTimer = 0.0f;
    // The round is already spent, so a projectile that cannot be created still uses one.
    Fire();
}

void GenericWeapon::Fire()
{
    GameObject* shot = Instantiate(m_projectile);
    if (!shot)
        return;
    Transform* own = GetTransform();
    const Vector3 position = own->GetWorldPosition();
    Transform* root = shot->GetTransform();
    root->SetWorldPosition(position);
    root->MarkDirty();
    // The aim point lies one forward vector ahead of the muzzle position.
    root->LookAt(position + own->GetForward(), {0.0f, 1.0f, 0.0f});
}

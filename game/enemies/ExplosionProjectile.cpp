/*
 * Answers a beginning contact by checking the layer, then the shield, then the ship's health
 * component, and ends by disarming itself.
 */
#include "game/enemies/ExplosionProjectile.h"

#include "game/ship/GenericHealth.h"
#include "game/ship/ShipShieldsController.h"

void ExplosionProjectile::RegisterProperties()
{
    AddProperty<&ExplosionProjectile::m_explosionDamage>("ExplosionDamage");
}

TW_REGISTER_COMPONENT(ExplosionProjectile);

void ExplosionProjectile::OnCollisionEnter(Collision3D* other)
{
    // The active test refuses a further contact delivered after the switch-off below.
    if (!other || !IsActive() || other->GetMaskLayer() != kLayerHull)
        return;
    const GameObject* controllerObject = FindObject("ShieldController");
    const ShipShieldsController* shields =
        controllerObject ? controllerObject->GetComponent<ShipShieldsController>() : nullptr;
    if (!shields)
        return;
    if (!shields->CombinedShieldOn())
        if (const GameObject* ship = other->GetGameObject())
            if (GenericHealth* health = ship->GetComponent<GenericHealth>())
                health->TakeDamage(m_explosionDamage);
    // Reached also when the ship has no health component, so that contact uses up the shot too.
    SetActive(false);
}

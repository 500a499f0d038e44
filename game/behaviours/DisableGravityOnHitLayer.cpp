/*
 * Passes contacts to hitlayer::StopBodyOnHit with the gravity flag fixed on and the velocity flag
 * off, so horizontal motion is kept.
 */
#include "game/behaviours/DisableGravityOnHitLayer.h"

void DisableGravityOnHitLayer::RegisterProperties()
{
    AddProperty<&DisableGravityOnHitLayer::m_hitLayer>("HitLayer");
}

TW_REGISTER_COMPONENT(DisableGravityOnHitLayer);

void DisableGravityOnHitLayer::OnCollisionEnter(Collision3D* other)
{
    hitlayer::StopBodyOnHit(GetGameObject(), other, m_hitLayer, true, false, kHitStoppedGravityEvent);
}
